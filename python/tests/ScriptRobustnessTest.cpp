// Outside bytes reaching the script runtime: mutated compiled files (truncations, bit flips, the
// size and magic fields) and malformed signal and game-design states fail with script errors;
// nothing crashes or reads outside the file (run under AddressSanitizer).
#include "python/VirtualFileSystemImporter.h"
#include "python/tests/GDStandIn.h"
#include "python/tests/ScriptTestSupport.h"

namespace Qelvane::Python::Test {
namespace {

class ScriptRobustnessTest : public ScriptTest {
protected:
  void SetUp() override {
    ScriptTest::SetUp();
    const TFileName roots[] = {WrittenRoot()};
    Importer = CreateVirtualFileSystemImporter(roots, 1);
    ASSERT_NE(Importer, nullptr);
    Bind("written", Importer);
    Run("import sys, _signal\n");
  }
  void TearDown() override {
    RemoveCompiledFile("mutant.xyz");
    Py_CLEAR(Importer);
    ScriptTest::TearDown();
  }

  // Loads the bytes as a module: true when it loaded, false for a script error; a crash or a
  // failure without an error fails the test.
  bool LoadsAsModule(const std::string &bytes) {
    WriteCompiledFile("mutant.xyz", bytes);
    PyObject *module = PyObject_CallMethod(Importer, "load_module", "s", "mutant");
    const bool loaded = module != nullptr;
    Py_XDECREF(module);
    if (!loaded) {
      EXPECT_NE(TakeErrorText(), "") << "a failure without a script error";
    }
    PyDict_DelItemString(PyImport_GetModuleDict(), "mutant");
    PyErr_Clear();
    return loaded;
  }

  PyObject *Importer = nullptr;
};

TEST_F(ScriptRobustnessTest, MutatedCompiledFilesFailAsScriptErrors) {
  const std::string valid = CompiledSource("def f(x):\n    return [x * i for i in range(9)]\n"
                                           "value = f(3)\ntext = 'compiled' * 4\n");
  ASSERT_TRUE(LoadsAsModule(valid));
  for (std::size_t length = 0; length < valid.size(); ++length) {
    EXPECT_FALSE(LoadsAsModule(valid.substr(0, length))) << "truncated to " << length;
  }
  for (std::size_t position = 0; position < valid.size(); ++position) {
    // Every bit of the header, one bit of each payload byte.
    const int bits = position < 28 ? 8 : 1;
    for (int bit = 0; bit < bits; ++bit) {
      std::string flipped = valid;
      flipped[position] = static_cast<char>(flipped[position] ^ (1 << ((bit + position) % 8)));
      LoadsAsModule(flipped);
    }
  }
  const std::string payload = valid.substr(28);
  for (std::uint32_t size : {0u, 1u, 27u, 28u, 0x7FFFFFFFu, 0xFFFFFFFFu, 64u << 20, 1u << 20}) {
    LoadsAsModule(CompiledFile(InterpreterMagic(), size, payload));
  }
  for (std::uint32_t magic : {0u, 0xFFFFFFFFu, InterpreterMagic() + 1, 0x0A0DF2B3u}) {
    EXPECT_FALSE(LoadsAsModule(CompiledFile(magic, 100, payload)));
  }
  // A payload of valid zlib over bytes that are no marshalled code.
  for (const char *bytes :
       {"", "\xff", "c", "i\x01", "(\x05\x00\x00\x00", "\xe3\xff\xff\xff\x7f"}) {
    const std::string raw(bytes);
    LoadsAsModule(
        CompiledFile(InterpreterMagic(), static_cast<std::uint32_t>(raw.size()), Compressed(raw)));
  }
}

TEST_F(ScriptRobustnessTest, MalformedSignalStatesFailAsScriptErrors) {
  Run("class Holder:\n    def m(self): pass\nh = Holder()\n");
  const char *states[] = {
      "None",
      "()",
      "([],)",
      "([], 1, 2)",
      "({}, 0)",
      "([None], 0)",
      "([()], 0)",
      "([(1, 2, 3)], 0)",
      "([(None, h)], 0)",
      "([('m', None)], 0)",
      "([(b'm', h)], 0)",
      "([('m', h), ('m', h)], 0)",
      "([('__class__', h)], 0)",
      "([('m', h)], h)",
      "([('m', h)] * 3, [1])",
      "(list(range(5)), 0)",
  };
  for (const char *state : states) {
    PyObject *result = Eval("_signal.Signal().__setstate__(" + std::string(state) + ")");
    if (result == nullptr) {
      EXPECT_NE(TakeErrorText(), "") << state;
    }
    Py_XDECREF(result);
  }
  Run("s = _signal.Signal()\ns.__setstate__(([('m', h)], 1))\nassert s.__getstate__() == "
      "([('m', h)], True)");
}

TEST_F(ScriptRobustnessTest, MalformedGameDesignStatesFailAsScriptErrors) {
  InstallGDStandIns(Namespace);
  Run("objects = [gd(k) for k in ('condition', 'variable', 'compare')]\n"
      "listener = gd('variable_listener')\n");
  const char *states[] = {
      "None",
      "[]",
      "{'cpp_listeners': None}",
      "{'cpp_listeners': 'abc'}",
      "{'cpp_listeners': [listener, None]}",
      "{'cpp_listeners': {listener: 1}}",
      "{'cpp_state': [], 'cpp_value': 1.5}",
      "{'cpp_value': 2 ** 100}",
      "{'cpp_Value': -2 ** 31}",
      "{'cpp_OperatorType': '1'}",
      "{'cpp_Variable': listener}",
      "{'cpp_Variable': 7}",
      "{'cpp_': 1, 'cpp': 2, 'x': 3}",
      "{(1, 2): 3}",
      "{'__class__': int}",
      "{'cpp_listeners': iter([listener])}",
  };
  for (const char *state : states) {
    for (int index = 0; index < 3; ++index) {
      PyObject *result = Eval("objects[" + std::to_string(index) + "].SetPyState(" + state + ")");
      if (result == nullptr) {
        EXPECT_NE(TakeErrorText(), "") << state;
      }
      Py_XDECREF(result);
    }
  }
  Run("for o in objects: o.GetPyState()");
}

} // namespace
} // namespace Qelvane::Python::Test
