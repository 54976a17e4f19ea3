// Compiles the NDF text sources of one build transaction into its generated NDF binary. Objects
// are made by their meta-classes' creators and filled through their property descriptors, exactly
// as the loader would fill them, so a value the engine would refuse at run time is refused here,
// at build time, with its file, line and column. Post-load hooks never run.
//
// Names: an export "Name is Class (...)" whose name starts with "$/" is absolute, any other gets
// the transaction's name space in front ("$/" when it has none). References resolve first to the
// transaction's own exports (forward ones included: every named object exists before any is
// filled), then to the exports of earlier transactions given by their name catalogues: those get a
// placeholder of the catalogued class in the NDF object database, so the binary writer writes an
// import that the loader links to the earlier transaction's object. The transaction's own objects
// never enter the database; their names reach the binary's export list with the roots.
//
// Output: the binary of every root in declaration order (exported and unnamed alike), one chunk,
// the same bytes for the same sources; and the catalogue of the exports for later transactions.
// Any error leaves both empty.
#pragma once

#include "core/memory/RefPtr.h"
#include "tools/ndfc/NdfDiagnostics.h"
#include "tools/ndfc/NdfNameCatalogue.h"
#include "tools/ndfc/NdfTextSyntax.h"
#include "tools/ndfc/NdfValueBuilder.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Qelvane {
class TNdfDatabase;
namespace RTTI {
class IAbstractProperty;
class TBaseClass;
class TMetaClass;
} // namespace RTTI
} // namespace Qelvane

namespace Qelvane::Ndfc {

struct TNdfTransactionOptions {
  // The transaction's base name (names its generated files).
  std::string BaseName;
  // Prefix of the export names that do not start with "$/", such as "$/Gameplay".
  std::string NameSpace;
  // Deflate the binary's body.
  bool Compress = false;
};

class TNdfTextCompiler final : private INdfObjectSource {
public:
  explicit TNdfTextCompiler(TNdfTransactionOptions options);
  ~TNdfTextCompiler() override;
  TNdfTextCompiler(const TNdfTextCompiler &) = delete;
  TNdfTextCompiler &operator=(const TNdfTextCompiler &) = delete;

  // Makes an export of an earlier transaction known (full database name and class).
  void AddImport(const TNdfCatalogueEntry &entry);
  // Adds a source file's text; path is the name errors are reported with.
  void AddSource(std::string path, std::string text);
  // Reads and compiles every source; true when no error was found, the binary and the
  // catalogue then ready. Call once.
  bool Compile();

  const std::string &GetBinary() const { return Binary; }
  const std::string &GetCatalogue() const { return Catalogue; }
  TNdfDiagnostics &GetDiagnostics() { return Diagnostics; }
  // The full database name of an export or reference name.
  std::string FullName(const std::string &name) const;

private:
  struct TExport {
    refptr<RTTI::TBaseClass> Object;
    std::string ClassName;
    std::string File;
    TSourcePosition Position;
  };
  struct TRoot {
    refptr<RTTI::TBaseClass> Object;
    std::string Name;
    const TNdfTextFile *File;
    const TNdfTextDeclaration *Declaration;
  };

  refptr<RTTI::TBaseClass> ResolveName(const std::string &file,
                                       const TNdfTextValue &name) override;
  refptr<RTTI::TBaseClass> MakeInlineObject(const std::string &file,
                                            const TNdfTextObject &object) override;
  // A new object of the class, or null after reporting why there is none.
  refptr<RTTI::TBaseClass> CreateObject(const std::string &file, const TNdfTextObject &object);
  void Fill(const std::string &file, RTTI::TBaseClass &target, const TNdfTextObject &object);
  refptr<RTTI::TBaseClass> Placeholder(const std::string &file, const TNdfTextValue &name,
                                       const std::string &fullName,
                                       const std::string &className);
  // "; did you mean 'X'?" for an unknown database name, naming the nearest export or import.
  std::string NameHint(const std::string &written, const std::string &fullName) const;
  void WriteOutput();
  // Puts the references of every object made back to their defaults, so that reference cycles
  // among them do not keep them alive once the compiler lets them go.
  void UnlinkObjects();

  TNdfTransactionOptions Options;
  TNdfDiagnostics Diagnostics;
  TNdfValueBuilder Builder;
  std::vector<std::pair<std::string, std::string>> Sources;
  std::vector<std::unique_ptr<TNdfTextFile>> Files;
  std::map<std::string, TExport> Exports;
  std::vector<TRoot> Roots;
  std::map<std::string, std::string> Imports;
  std::map<std::string, refptr<RTTI::TBaseClass>> Placeholders;
  // Every object made from the sources, named, unnamed or inline.
  std::vector<refptr<RTTI::TBaseClass>> Created;
  // The properties the sources set, by object: written even when they hold their default.
  std::vector<std::pair<const RTTI::TBaseClass *, const RTTI::IAbstractProperty *>> SetProperties;
  // The database the placeholders go to when the process has none of its own.
  std::unique_ptr<TNdfDatabase> OwnDatabase;
  std::string Binary;
  std::string Catalogue;
};

} // namespace Qelvane::Ndfc
