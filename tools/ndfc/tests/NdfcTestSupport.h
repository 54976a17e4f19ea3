// What the compiler tests share: a fresh NDF object database per test, compiling sources in
// process, loading the binary the way the engine loads a transaction, and writing objects back as
// NDF text with the engine's text writer.
#pragma once

#include "core/files/MemoryStream.h"
#include "core/runtime/FileName.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "reflection/ndf/LoadNdfBin.h"
#include "reflection/ndf/NDFTextSaverHelper.h"
#include "reflection/ndf/NDFTextSaverScopes.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/rtti/BaseClass.h"
#include "reflection/tests/NdfDatabaseFixture.h"
#include "tools/ndfc/NdfTextCompiler.h"
#include "tools/ndfc/tests/NdfcTestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Qelvane::NdfcTest {

struct NdfcCompiled {
  bool Succeeded = false;
  std::string Binary;
  std::string Catalogue;
  std::vector<std::string> Errors;
};

// A named (or, with an empty name, unnamed) root written as text.
struct NdfcTextRoot {
  std::string Name;
  RTTI::TBaseClass *Object;
};

// A fresh NDF object database for each test (the reflection tests' fixture).
class NdfcFixture : public RTTI::ReflectionTest::NdfDatabaseFixture {
public:
  // Compiles the sources (path, text) of a transaction under the name space.
  static NdfcCompiled Compile(const std::vector<std::pair<std::string, std::string>> &sources,
                              const std::string &nameSpace = "$/Test",
                              const std::vector<Ndfc::TNdfCatalogueEntry> &imports = {}) {
    Ndfc::TNdfTextCompiler compiler(Ndfc::TNdfTransactionOptions{"Test", nameSpace, false});
    for (const Ndfc::TNdfCatalogueEntry &entry : imports) {
      compiler.AddImport(entry);
    }
    for (const auto &[path, text] : sources) {
      compiler.AddSource(path, text);
    }
    NdfcCompiled result;
    result.Succeeded = compiler.Compile();
    result.Binary = compiler.GetBinary();
    result.Catalogue = compiler.GetCatalogue();
    result.Errors = compiler.GetDiagnostics().GetMessages();
    return result;
  }

protected:
  // One source named "test.ndf".
  static NdfcCompiled CompileText(const std::string &text, const std::string &nameSpace = "$/Test") {
    return Compile({{"test.ndf", text}}, nameSpace);
  }

  // The binary's top-level objects, loaded as the engine loads a transaction (no message box).
  static evector<refptr<RTTI::TBaseClass>> Load(const std::string &binary) {
    refptr<TMemoryStream> stream(new TMemoryStream());
    stream->Write(binary.data(), static_cast<std::uint32_t>(binary.size()));
    stream->SetPosition(0);
    evector<refptr<RTTI::TBaseClass>> objects;
    TestSupport::MessageBoxCapture boxes;
    EXPECT_TRUE(LoadNdfBinStream(objects, *stream, TFileName::FromPath("Test.cpp.PlovarNDFBin")));
    EXPECT_EQ(boxes.Count(), 0u);
    return objects;
  }

  // Compiles text that must compile and loads its objects.
  static evector<refptr<RTTI::TBaseClass>> CompileAndLoad(const std::string &text) {
    const NdfcCompiled compiled = CompileText(text);
    EXPECT_TRUE(compiled.Succeeded) << (compiled.Errors.empty() ? "" : compiled.Errors[0]);
    return compiled.Succeeded ? Load(compiled.Binary) : evector<refptr<RTTI::TBaseClass>>();
  }

  // The roots as NDF text: "Name is Class (...)" for named ones, "Class (...)" for the others.
  static std::string WriteRoots(const std::vector<NdfcTextRoot> &roots) {
    refptr<TMemoryStream> target(new TMemoryStream());
    {
      TNDFTextSaverHelper writer(target.Get());
      for (const NdfcTextRoot &root : roots) {
        writer << NewLine;
        if (!root.Name.empty()) {
          writer << IsClause(root.Name.c_str());
        }
        writer.WriteObject(*root.Object);
        writer << NewLine;
      }
    }
    return std::string(static_cast<const char *>(target->GetData()), target->GetSize());
  }

  template <class T> static refptr<T> New() {
    return refptr<T>(static_cast<T *>(T::CreateInstanceOfClass()));
  }
};

} // namespace Qelvane::NdfcTest
