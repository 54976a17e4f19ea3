// The compiled-script importer over two roots compiled by xyzc and hand-made files of a third,
// and the start-up step that installs it.
#include "core/testsupport/DebugOutputCapture.h"
#include "python/ClusterAddPythonPath.h"
#include "python/PythonGenerationHelper.h"
#include "python/VirtualFileSystemImporter.h"
#include "python/tests/ScriptTestSupport.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/MetaClassRegistry.h"

namespace Qelvane::Python::Test {
namespace {

TEST_F(ImporterTest, LooksNamesUpUnderTheRootsInOrder) {
  struct Case {
    const char *expression;
    const char *expected;
  };
  const Case cases[] = {
      // A package wins over a module of the same name.
      {"__import__('pkg').kind", "package"},
      // The first root wins; a name only the second holds is found there.
      {"__import__('both').root", "RootA"},
      {"__import__('only_b').root", "RootB"},
      // One underscore and a third character is a built-in module's name; two are looked up.
      {"__import__('_x').found", "True"},
      {"__import__('__abc').found", "True"},
      {"importer.find_module('_abc')", "None"},
      {"importer.find_spec('_abc', None)", "None"},
      // Names and paths that no file name can hold are found nowhere.
      {"importer.find_spec('caf\\u00e9', None)", "None"},
      {"importer.find_module('x', ['bad|root'])", "None"},
      // A package's sub-modules are looked up under its own root only.
      {"__import__('pkg.sub').sub.name", "pkg.sub of RootA"},
      {"__import__('pkg').__path__", "['scriptsa:\\\\roota\\\\']"},
      {"importer.find_module('pkg.sub2', __import__('pkg').__path__)", "None"},
      {"importer.find_module('only_b', ['scriptsb:\\\\rootb']) is importer", "True"},
      // What the scripts see: the lower-cased real path, extension "xpy".
      {"__import__('Tools.Util').Util.__file__", "scriptsa:\\roota\\tools\\util.xpy"},
      {"__import__('Tools.Util').Util.twice(21)", "42"},
      {"importer.get_realpath('both')", "scriptsa:\\roota\\both.xpy"},
      {"__import__('both').__loader__ is importer", "True"},
  };
  for (const Case &test : cases) {
    EXPECT_EQ(EvalText(test.expression), test.expected) << test.expression;
  }
}

TEST_F(ImporterTest, RefusesBadPathsAndUnknownNames) {
  struct Case {
    const char *statement;
    const char *error;
  };
  const Case cases[] = {
      {"importer.find_module('x', ['a', 'b'])", "ImportError: invalid __path__ value"},
      {"importer.find_module('x', 'scriptsa:\\\\roota')", "ImportError: invalid __path__ value"},
      {"importer.find_spec('x', [b'scriptsa:'])", "ImportError: invalid __path__ value"},
      {"importer.get_source('both')", "ImportError: No module named both"},
      {"importer.load_module('missing')", "ImportError: No module named missing"},
      {"importer.get_realpath('missing')", "ImportError: No module named missing"},
      {"import pkg.sub2", "ModuleNotFoundError: No module named 'pkg.sub2'"},
      // A name beyond the lookup buffer is not looked up; the text keeps 200 characters.
      {"importer.load_module('a' * 263)", "ImportError: No module named "},
  };
  for (const Case &test : cases) {
    const std::string error = RunFailing(test.statement);
    EXPECT_EQ(error.substr(0, std::string(test.error).size()), test.error) << test.statement;
  }
  EXPECT_EQ(RunFailing("importer.load_module('a' * 263)"),
            "ImportError: No module named " + std::string(200, 'a'));
  EXPECT_EQ(EvalText("importer.find_spec('a' * 263, None)"), "None");
}

TEST_F(ImporterTest, ImportsSubModulesWithoutImportWarnings) {
  Run("import warnings\n"
      "with warnings.catch_warnings():\n"
      "    warnings.simplefilter('error', ImportWarning)\n"
      "    import pkg.sub\n"
      "    from pkg import sub\n");
  EXPECT_EQ(EvalText("pkg.sub.__spec__.parent"), "pkg");
}

TEST_F(ImporterTest, LoadModuleLoadsAndAFailingBodyLeavesNoModule) {
  EXPECT_EQ(EvalText("importer.load_module('both').__file__"), "scriptsa:\\roota\\both.xpy");
  EXPECT_EQ(EvalText("__import__('sys').modules['both'].root"), "RootA");
  EXPECT_EQ(RunFailing("import raising"), "RuntimeError: the body fails");
  EXPECT_EQ(RunFailing("importer.load_module('raising')"), "RuntimeError: the body fails");
  EXPECT_EQ(EvalText("'raising' in __import__('sys').modules"), "False");
}

TEST_F(ImporterTest, UnloadEverythingEmptiesAndForgetsItsModules) {
  Run("import sys, json, both, pkg.sub, Tools.Util\n"
      "kept = [sys.modules[name] for name in ('both', 'pkg', 'pkg.sub', 'Tools', 'Tools.Util')]\n"
      "importer.unload_everything()");
  EXPECT_EQ(EvalText("[m for m in sys.modules.values() if getattr(m, '__loader__', None) is "
                     "importer]"),
            "[]");
  EXPECT_EQ(EvalText("[len(vars(m)) for m in kept]"), "[0, 0, 0, 0, 0]");
  EXPECT_EQ(EvalText("'json' in sys.modules"), "True");
}

TEST_F(ImporterTest, ChecksTheHeaderAndTheCompressedPayload) {
  const std::string code = MarshalledCode("value = 7\n", "ScriptsC:\\RootC\\x.py");
  const std::string payload = Compressed(code);
  const auto size = static_cast<std::uint32_t>(code.size());
  const std::uint32_t magic = InterpreterMagic();
  const std::uint32_t swapped = __builtin_bswap32(magic);
  const std::string generated = "ZZ:\\GenPython\\100000\\RootC\\";
  struct Case {
    const char *name;
    std::string bytes;
    std::string expected;
  };
  const Case cases[] = {
      {"small", CompiledFile(magic, size, payload).substr(0, 27),
       "ImportError: File is too small: "},
      {"tag", CompiledFile(magic, size, payload, "XYZ1"), "ImportError: File has invalid cookie: "},
      {"little", CompiledFile(swapped, size, payload), "ImportError: File has invalid cookie: "},
      {"short", CompiledFile(magic, size - 1, payload),
       "ImportError: error (-5) while decompressing file: "},
      // Faults mended: a declared size no inflation can reach, and a payload of no code.
      {"huge", CompiledFile(magic, 0xFFFFFFF0u, payload),
       "ImportError: error (-3) while decompressing file: "},
      {"ratio", CompiledFile(magic, 1033 * static_cast<std::uint32_t>(payload.size()), payload),
       "ImportError: error (-3) while decompressing file: "},
      {"nocode", CompiledFile(magic, 5, Compressed(std::string("i\x07\0\0\0", 5))),
       "ImportError: File has invalid code: "},
      // A declared size beyond what the stream inflates to: only inflated bytes are read.
      {"long", CompiledFile(magic, size + 100, payload), ""},
  };
  WriteCompiledFile("valid.xyz", CompiledFile(magic, size, payload));
  const TFileName written[] = {WrittenRoot()};
  PyObject *writtenImporter = CreateVirtualFileSystemImporter(written, 1);
  ASSERT_NE(writtenImporter, nullptr);
  Bind("written", writtenImporter);
  EXPECT_EQ(EvalText("written.load_module('valid').value"), "7");
  for (const Case &test : cases) {
    WriteCompiledFile(std::string(test.name) + ".xyz", test.bytes);
    const std::string statement = "written.load_module('" + std::string(test.name) + "')";
    if (test.expected.empty()) {
      Run(statement);
    } else {
      EXPECT_EQ(RunFailing(statement), test.expected + generated + test.name + ".xyz") << test.name;
    }
    RemoveCompiledFile(std::string(test.name) + ".xyz");
  }
  Run("import sys\nfor name in ('valid', 'long'): sys.modules.pop(name, None)");
  Py_DECREF(writtenImporter);
}

TEST(GenerationHelper, NamesCompiledFilesUnderTheGenerationFolder) {
  EnsureScriptHost();
  const TPythonGenerationHelper *helper = TPythonGenerationHelper::GetInstance();
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->GetGenerationFolder().ToString().ToStdString(), "ZZ:\\GenPython\\100000");
  const TFileName generated =
      helper->GetGeneratedFileName(TFileName("ScriptsA:\\RootA\\named\\helper.xpy"));
  EXPECT_EQ(generated.ToString().ToStdString(), "ZZ:\\GenPython\\100000\\RootA\\named\\helper.xyz");
  EXPECT_EQ(generated.GetExtension().ToString().ToStdString(), ".xyz");
}

using AddPythonPathTest = ScriptTest;

TEST_F(AddPythonPathTest, DataNamesTheStepAndItsDirectoryList) {
  RTTI::TMetaClass *metaClass =
      RTTI::TMetaClassRegistry::GetInstance()->FindMetaClass("TClusterAddPythonPath");
  ASSERT_NE(metaClass, nullptr);
  EXPECT_FALSE(metaClass->IsAbstract());
  EXPECT_NE(metaClass->FindProperty("DirectoryList"), nullptr);
}

TEST_F(AddPythonPathTest, RunMakesScriptsImportableAndCleanUpUnloadsThem) {
  refptr<TClusterAddPythonPath> step(new TClusterAddPythonPath());
  step->DirectoryList.push_back(FixtureRootA());
  step->Run();
  ASSERT_NE(step->GetImporter(), nullptr);
  Bind("importer", step->GetImporter());
  Run("import sys\nmodule = __import__('both')\nposition = sys.meta_path.index(importer)");
  EXPECT_EQ(EvalText("type(sys.meta_path[position + 1]).__name__"), "type");
  EXPECT_EQ(EvalText("sys.meta_path[position + 1].__name__"), "PathFinder");
  Py_INCREF(step->GetImporter());
  PyObject *importer = step->GetImporter();
  step->CleanUp();
  EXPECT_EQ(step->GetImporter(), nullptr);
  EXPECT_EQ(EvalText("'both' in sys.modules"), "False");
  EXPECT_EQ(EvalText("importer in sys.meta_path"), "False");
  EXPECT_EQ(EvalText("vars(module)"), "{}");
  EXPECT_EQ(RunFailing("import only_b"), "ModuleNotFoundError: No module named 'only_b'");
  Py_DECREF(importer);
}

TEST_F(AddPythonPathTest, AnImporterThatCannotBeInsertedLeavesTheMetaPathAlone) {
  TestSupport::DebugOutputCapture output;
  Run("import sys\nsaved = sys.meta_path\nsys.meta_path = tuple(saved)");
  refptr<TClusterAddPythonPath> step(new TClusterAddPythonPath());
  step->DirectoryList.push_back(FixtureRootA());
  step->Run();
  EXPECT_EQ(step->GetImporter(), nullptr);
  EXPECT_EQ(EvalText("sys.meta_path == tuple(saved)"), "True");
  step->CleanUp();
  Run("sys.meta_path = saved");
  EXPECT_NE(output.Text().find("RuntimeError: sys.meta_path is not a list"), std::string::npos);
}

} // namespace
} // namespace Qelvane::Python::Test
