#pragma once
// Support of the script runtime tests. The test environment starts the core, the reflection and a
// file system whose "ZZ" alias is the folder of the compiled fixtures (the build compiles
// tests/scripts with xyzc) and whose "ScriptsA" and "ScriptsB" aliases reach the fixtures'
// sources; the script host starts on first use and ends with the environment. ScriptTest holds
// the interpreter lock for each test and runs script text in a namespace of its own.
#include "core/runtime/FileName.h"
#include "python/InterpreterLock.h"
#include "python/PythonApi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace Qelvane::Python {
class TScriptInterpreter;
}

namespace Qelvane::Python::Test {

// Starts the script host and readies the script modules, once per test binary; later calls
// return at once.
void EnsureScriptHost();
// The test binary's host (started when needed).
TScriptInterpreter &ScriptHost();

// The two fixture roots, "ScriptsA:\RootA" and "ScriptsB:\RootB".
TFileName FixtureRootA();
TFileName FixtureRootB();
// A third root, "ScriptsC:\RootC", whose compiled files and sources the tests write themselves.
TFileName WrittenRoot();

// Writes a compiled file of the written root: "ZZ:GenPython\100000\RootC\<relative>".
void WriteCompiledFile(const std::string &relative, const std::string &bytes);
// Writes a source file of the written root: "ScriptsC:\RootC\<relative>".
void WriteSourceFile(const std::string &relative, const std::string &bytes);
// Removes a compiled file of the written root.
void RemoveCompiledFile(const std::string &relative);

// The interpreter's bytecode magic as the compiled files store it.
std::uint32_t InterpreterMagic();
// The marshalled code of the source, compiled at optimisation level 2 under the file name.
std::string MarshalledCode(const std::string &source, const char *fileName);
// zlib-compressed bytes (zlib header, default window).
std::string Compressed(const std::string &bytes);
// A compiled file: "XYZ0", the magic and the declared size (big-endian), 16 zero bytes, then
// the payload as given.
std::string CompiledFile(std::uint32_t magic, std::uint32_t declaredSize,
                         const std::string &payload, const char *tag = "XYZ0");
// The compiled file of a source, as xyzc writes it.
std::string CompiledSource(const std::string &source,
                           const char *fileName = "ScriptsC:\\RootC\\x.py");

// The text of the pending script error, "Type: message" ("" without one); the error is cleared.
std::string TakeErrorText();

// str() of the object as UTF-8 ("<null>" for null).
std::string Text(PyObject *object);

class ScriptTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Runs statements in the test's namespace; fails the test with the error text when they raise.
  void Run(const std::string &code);
  // Runs statements expected to raise; answers the error text ("Type: message").
  std::string RunFailing(const std::string &code);
  // The value of an expression (a new reference), or null with the error left pending.
  PyObject *Eval(const std::string &expression);
  // The expression's value as text (str()); the error text when it raises.
  std::string EvalText(const std::string &expression);
  // Binds a name of the test's namespace to the object (a borrowed reference).
  void Bind(const char *name, PyObject *object);

  PyObject *Namespace = nullptr;

private:
  TScopedInterpreterLock *Lock = nullptr;
};

// The compiled-script importer over the two fixture roots, in sys.meta_path for one test.
class ImporterTest : public ScriptTest {
protected:
  void SetUp() override;
  void TearDown() override;

  PyObject *Importer = nullptr;
};

} // namespace Qelvane::Python::Test
