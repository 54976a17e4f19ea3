#include "python/tests/ScriptTestSupport.h"

#include "core/commandbuffers/SoftwareCommandBufferSystem.h"
#include "core/files/FileSystemComponentRealDisk.h"
#include "core/files/FileSystemComponentUnion.h"
#include "core/files/VirtualFileSystem.h"
#include "core/runtime/CoreStartup.h"
#include "core/testsupport/TemporaryFolder.h"
#include "python/ScriptInterpreter.h"
#include "python/ScriptModules.h"
#include "python/VirtualFileSystemImporter.h"
#include "reflection/rtti/MetaClassRegistration.h"
#include "reflection/rtti/ReflectionModule.h"

#include <marshal.h>
#include <zlib.h>

#include <filesystem>

#include <memory>

namespace Qelvane::Python::Test {

namespace {

std::unique_ptr<TScriptInterpreter> g_Host;
// The folder of the written root: its "Compiled" folder is searched by "ZZ" after the fixtures,
// its "Sources" folder is "ScriptsC".
std::unique_ptr<TestSupport::TemporaryFolder> g_Written;

class ScriptTestEnvironment final : public ::testing::Environment {
public:
  void SetUp() override {
    QelCoreStartup();
    StartSoftwareCommandBufferSystem(false);
    RTTI::RegisterReflectionModule();
    RTTI::RegisterClassesOfList(RTTI::TMetaClassRegistration::DefaultList);
    g_Written = std::make_unique<TestSupport::TemporaryFolder>();
    g_Written->WriteFile("Compiled/.keep", "");
    g_Written->WriteFile("Sources/.keep", "");
    auto *files = new TVirtualFileSystem();
    auto *generated = new TFileSystemComponentUnion();
    generated->Add(new TFileSystemComponentRealDisk(QEL_PYTHON_FIXTURES_DIR, false));
    generated->Add(new TFileSystemComponentRealDisk(g_Written->PathOf("Compiled").c_str(), false));
    files->Mount(TVirtualFileSystem::GetZZAlias(), generated);
    files->Mount(TMountAliasToken("ScriptsA"),
                 new TFileSystemComponentRealDisk(QEL_PYTHON_TEST_SCRIPTS_DIR, false));
    files->Mount(TMountAliasToken("ScriptsB"),
                 new TFileSystemComponentRealDisk(QEL_PYTHON_TEST_SCRIPTS_DIR, false));
    files->Mount(TMountAliasToken("ScriptsC"),
                 new TFileSystemComponentRealDisk(g_Written->PathOf("Sources").c_str(), false));
  }
  void TearDown() override {
    g_Host.reset();
    delete TVirtualFileSystem::GetInstance();
    RTTI::UnregisterReflectionModule();
    StopSoftwareCommandBufferSystem();
    QelCoreCleanup();
    g_Written.reset();
  }
};

[[maybe_unused]] ::testing::Environment *const g_ScriptEnvironment =
    ::testing::AddGlobalTestEnvironment(new ScriptTestEnvironment());

} // namespace

void EnsureScriptHost() {
  if (g_Host) {
    return;
  }
  g_Host = std::make_unique<TScriptInterpreter>();
  TScopedInterpreterLock lock;
  ASSERT_TRUE(InitialiseScriptModules());
}

TScriptInterpreter &ScriptHost() {
  EnsureScriptHost();
  return *g_Host;
}

TFileName FixtureRootA() {
  return TFileName("ScriptsA:\\RootA");
}
TFileName FixtureRootB() {
  return TFileName("ScriptsB:\\RootB");
}
TFileName WrittenRoot() {
  return TFileName("ScriptsC:\\RootC");
}

void WriteCompiledFile(const std::string &relative, const std::string &bytes) {
  ASSERT_TRUE(g_Written->WriteFile("Compiled/GenPython/100000/RootC/" + relative, bytes));
}

void WriteSourceFile(const std::string &relative, const std::string &bytes) {
  ASSERT_TRUE(g_Written->WriteFile("Sources/RootC/" + relative, bytes));
}

void RemoveCompiledFile(const std::string &relative) {
  std::filesystem::remove(g_Written->PathOf("Compiled/GenPython/100000/RootC/" + relative));
}

std::uint32_t InterpreterMagic() {
  return static_cast<std::uint32_t>(PyImport_GetMagicNumber());
}

std::string MarshalledCode(const std::string &source, const char *fileName) {
  PyObject *code = Py_CompileStringExFlags(source.c_str(), fileName, Py_file_input, nullptr, 2);
  PyObject *bytes =
      code != nullptr ? PyMarshal_WriteObjectToString(code, Py_MARSHAL_VERSION) : nullptr;
  std::string result;
  if (bytes != nullptr) {
    result.assign(PyBytes_AS_STRING(bytes), static_cast<std::size_t>(PyBytes_GET_SIZE(bytes)));
  } else {
    ADD_FAILURE() << "cannot compile: " << TakeErrorText();
  }
  Py_XDECREF(bytes);
  Py_XDECREF(code);
  return result;
}

std::string Compressed(const std::string &bytes) {
  uLongf length = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(length, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef *>(out.data()), &length,
                      reinterpret_cast<const Bytef *>(bytes.data()),
                      static_cast<uLong>(bytes.size()), 2),
            Z_OK);
  out.resize(length);
  return out;
}

std::string CompiledFile(std::uint32_t magic, std::uint32_t declaredSize,
                         const std::string &payload, const char *tag) {
  std::string file(tag, 4);
  for (std::uint32_t word : {magic, declaredSize}) {
    for (int shift = 24; shift >= 0; shift -= 8) {
      file.push_back(static_cast<char>((word >> shift) & 0xFF));
    }
  }
  file.append(16, '\0');
  return file + payload;
}

std::string CompiledSource(const std::string &source, const char *fileName) {
  const std::string code = MarshalledCode(source, fileName);
  return CompiledFile(InterpreterMagic(), static_cast<std::uint32_t>(code.size()),
                      Compressed(code));
}

std::string Text(PyObject *object) {
  if (object == nullptr) {
    return "<null>";
  }
  PyObject *text = PyObject_Str(object);
  const char *utf8 = text != nullptr ? PyUnicode_AsUTF8(text) : nullptr;
  std::string result = utf8 != nullptr ? utf8 : "<unprintable>";
  Py_XDECREF(text);
  PyErr_Clear();
  return result;
}

std::string TakeErrorText() {
  if (PyErr_Occurred() == nullptr) {
    return "";
  }
  PyObject *type = nullptr;
  PyObject *value = nullptr;
  PyObject *traceback = nullptr;
  PyErr_Fetch(&type, &value, &traceback);
  PyErr_NormalizeException(&type, &value, &traceback);
  std::string text = reinterpret_cast<PyTypeObject *>(type)->tp_name;
  const std::string message = Text(value);
  text += ": " + message;
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
  return text;
}

void ScriptTest::SetUp() {
  EnsureScriptHost();
  Lock = new TScopedInterpreterLock();
  Namespace = PyDict_New();
  PyDict_SetItemString(Namespace, "__builtins__", PyEval_GetBuiltins());
}

void ScriptTest::TearDown() {
  EXPECT_EQ(TakeErrorText(), "") << "a script error was left pending";
  Py_CLEAR(Namespace);
  delete Lock;
}

void ScriptTest::Run(const std::string &code) {
  PyObject *result = PyRun_String(code.c_str(), Py_file_input, Namespace, Namespace);
  if (result == nullptr) {
    ADD_FAILURE() << "script failed: " << TakeErrorText() << "\n" << code;
  }
  Py_XDECREF(result);
}

std::string ScriptTest::RunFailing(const std::string &code) {
  PyObject *result = PyRun_String(code.c_str(), Py_file_input, Namespace, Namespace);
  if (result != nullptr) {
    Py_DECREF(result);
    ADD_FAILURE() << "script did not fail:\n" << code;
    return "";
  }
  return TakeErrorText();
}

PyObject *ScriptTest::Eval(const std::string &expression) {
  return PyRun_String(expression.c_str(), Py_eval_input, Namespace, Namespace);
}

std::string ScriptTest::EvalText(const std::string &expression) {
  PyObject *value = Eval(expression);
  if (value == nullptr) {
    return TakeErrorText();
  }
  const std::string text = Text(value);
  Py_DECREF(value);
  return text;
}

void ScriptTest::Bind(const char *name, PyObject *object) {
  PyDict_SetItemString(Namespace, name, object);
}

void ImporterTest::SetUp() {
  ScriptTest::SetUp();
  const TFileName roots[] = {FixtureRootA(), FixtureRootB()};
  Importer = CreateVirtualFileSystemImporter(roots, 2);
  ASSERT_NE(Importer, nullptr) << TakeErrorText();
  ASSERT_TRUE(InsertIntoMetaPath(Importer)) << TakeErrorText();
  Bind("importer", Importer);
}

void ImporterTest::TearDown() {
  PyObject *result = PyObject_CallMethod(Importer, "unload_everything", nullptr);
  Py_XDECREF(result);
  PyObject *removed = PyObject_CallMethod(PySys_GetObject("meta_path"), "remove", "O", Importer);
  Py_XDECREF(removed);
  Py_CLEAR(Importer);
  ScriptTest::TearDown();
}

} // namespace Qelvane::Python::Test
