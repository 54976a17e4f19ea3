// The script host: the interpreter's configuration, the module snapshot, a second start, the
// memory adapter and the interpreter lock.
#include "core/runtime/Exception.h"
#include "core/testsupport/ChildProcessRunner.h"
#include "python/InterpreterMemory.h"
#include "python/ManagerModule.h"
#include "python/ScriptInterpreter.h"
#include "python/Signal.h"
#include "python/tests/ScriptTestSupport.h"

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace Qelvane::Python::Test {
namespace {

using HostTest = ScriptTest;

TEST_F(HostTest, RunsIsolatedOptimisedWithoutSiteOrSignalHandlers) {
  Run("import sys");
  EXPECT_EQ(EvalText("sys.version_info[:2] == (3, 11)"), "True");
  EXPECT_EQ(InterpreterMagic(), 0x0A0D0DA7u);
  EXPECT_EQ(EvalText("sys.flags.optimize"), "2");
  EXPECT_EQ(EvalText("sys.flags.ignore_environment"), "1");
  EXPECT_EQ(EvalText("'site' in sys.modules"), "False");
  EXPECT_EQ(PyOS_getsig(SIGINT), SIG_DFL);
  const TScriptInterpreter::TSettings settings = TScriptInterpreter::DefaultSettings();
  EXPECT_EQ(EvalText("sys.path"),
            "['" + settings.StandardLibrary + "', '" + settings.ExtensionModules + "']");
  // Set and dictionary orders of strings are the same on every run.
  EXPECT_EQ(EvalText("sys.flags.hash_randomization"), "0");
  // "_signal" is the engine's: the operating system's signals stay out of the scripts' reach.
  EXPECT_EQ(EvalText("__import__('_signal').Signal.__name__"), "Signal");
  EXPECT_NE(RunFailing("import signal"), "");
}

TEST_F(HostTest, BuiltInModulesInitialiseOnceAndAnswerTheSameModuleAgain) {
  Run("import sys");
  PyObject *manager = InitialiseManagerModule();
  PyObject *again = InitialiseManagerModule();
  EXPECT_EQ(manager, again);
  PyObject *signals = InitialiseSignalModule();
  PyObject *signalsAgain = InitialiseSignalModule();
  EXPECT_EQ(signals, signalsAgain);
  EXPECT_EQ(EvalText("vector is __import__('builtins').vector"), "True");
  EXPECT_EQ(EvalText("sys.excepthook is __import__('_manager').excepthook"), "True");
  Py_XDECREF(signalsAgain);
  Py_XDECREF(signals);
  Py_XDECREF(again);
  Py_XDECREF(manager);
}

TEST_F(HostTest, RestoringTheSnapshotDropsWhatWasImportedSince) {
  ASSERT_TRUE(ScriptHost().HasModuleSnapshot());
  Run("import sys, json\nbefore = set(sys.modules) - {'json', 'json.decoder', 'json.scanner',"
      " 'json.encoder', '_json'}");
  ScriptHost().RestoreModuleSnapshot();
  EXPECT_EQ(EvalText("'json' in sys.modules"), "False");
  // Everything loaded at start is back.
  Run("import sys\nstarted = set(sys.modules)");
  EXPECT_EQ(EvalText("'builtins' in started and 'sys' in started and 'encodings' in started"),
            "True");
}

TEST(HostRestart, TheInterpreterStartsAgainAfterItEnded) {
  const auto exit = TestSupport::RunTestBodyInChild([] {
    for (int run = 0; run < 2; ++run) {
      TScriptInterpreter host;
      TScopedInterpreterLock lock;
      PyObject *globals = PyDict_New();
      PyObject *value = PyRun_String("sum(range(10))", Py_eval_input, globals, globals);
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(PyLong_AsLong(value), 45);
      Py_DECREF(value);
      Py_DECREF(globals);
    }
    EXPECT_FALSE(TScriptInterpreter::IsRunning());
  });
  EXPECT_EQ(exit.exitCode, TestSupport::kChildBodyReturned);
}

TEST(HostRestart, AnInterpreterWithoutItsStandardLibraryDoesNotStart) {
  const auto exit = TestSupport::RunTestBodyInChild([] {
    const TScriptInterpreter::TSettings missing{"/nonexistent/lib", "/nonexistent/dynload"};
    try {
      TScriptInterpreter host(missing);
      ADD_FAILURE() << "the interpreter started without its standard library";
    } catch (const EException &failure) {
      EXPECT_EQ(std::string(failure.what()).rfind("The script interpreter cannot start: ", 0), 0u)
          << failure.what();
    }
    EXPECT_FALSE(TScriptInterpreter::IsRunning());
  });
  EXPECT_EQ(exit.exitCode, TestSupport::kChildBodyReturned);
}

// A heap over the engine heap that counts its calls and fails on request.
class CountingHeap final : public TInterpreterHeap {
public:
  void *Allocate(std::size_t size) override {
    ++Allocations;
    if (ThrowOnAllocate) {
      throw std::bad_alloc();
    }
    return GetEngineInterpreterHeap().Allocate(size);
  }
  void *AllocateZeroed(std::size_t count, std::size_t size) override {
    ++Allocations;
    return GetEngineInterpreterHeap().AllocateZeroed(count, size);
  }
  void *Resize(void *block, std::size_t size) override {
    ++Resizes;
    LastResize = size;
    if (ThrowOnResize) {
      throw std::bad_alloc();
    }
    return GetEngineInterpreterHeap().Resize(block, size);
  }
  void Free(void *block) override { GetEngineInterpreterHeap().Free(block); }

  std::atomic<int> Allocations{0};
  std::atomic<int> Resizes{0};
  std::size_t LastResize = 0;
  bool ThrowOnAllocate = false;
  bool ThrowOnResize = false;
};

TEST(InterpreterMemory, TheAdapterGivesTheInterpreterWhatItExpects) {
  CountingHeap heap;
  void *first = InterpreterAllocate(heap, 0);
  void *second = InterpreterAllocate(heap, 0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  // A resize to 0 bytes asks 1 and keeps a block.
  first = InterpreterResize(heap, first, 0);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(heap.LastResize, 1u);
  // Failures are null blocks; the old block stays valid.
  void *kept = InterpreterAllocate(heap, 8);
  ASSERT_NE(kept, nullptr);
  std::memset(kept, 0x5A, 8);
  heap.ThrowOnResize = true;
  EXPECT_EQ(InterpreterResize(heap, kept, 64), nullptr);
  EXPECT_EQ(*static_cast<unsigned char *>(kept), 0x5A);
  heap.ThrowOnAllocate = true;
  EXPECT_EQ(InterpreterAllocate(heap, 16), nullptr);
  auto *zeroed = static_cast<unsigned char *>(InterpreterAllocateZeroed(heap, 4, 8));
  ASSERT_NE(zeroed, nullptr);
  EXPECT_EQ(zeroed[0] | zeroed[31], 0);
  InterpreterFree(heap, zeroed);
  InterpreterFree(heap, first);
  InterpreterFree(heap, second);
  InterpreterFree(heap, kept);
  EXPECT_EQ(heap.Allocations, 5);
}

TEST_F(HostTest, AResizeThatThrowsReachesScriptsAsMemoryError) {
  CountingHeap heap;
  TInterpreterHeap &previous = ReplaceGeneralDomainHeap(heap);
  Run("grown = []\nfor i in range(64): grown.append(i)");
  EXPECT_GT(heap.Resizes, 0);
  heap.ThrowOnResize = true;
  const std::string error = RunFailing("for i in range(100000): grown.append(i)");
  heap.ThrowOnResize = false;
  ReplaceGeneralDomainHeap(previous);
  EXPECT_EQ(error, "MemoryError: ");
}

TEST(InterpreterLock, TwoThreadsCountTogetherUnderTheLock) {
  EnsureScriptHost();
  PyObject *counter = nullptr;
  {
    TScopedInterpreterLock lock;
    counter = PyDict_New();
    PyObject *ran = PyRun_String("count = 0", Py_file_input, counter, counter);
    ASSERT_NE(ran, nullptr);
    Py_DECREF(ran);
  }
  constexpr int kEntries = 1000;
  const auto count = [counter] {
    for (int i = 0; i < kEntries; ++i) {
      TScopedInterpreterLock lock;
      PyObject *ran = PyRun_String("count += 1", Py_file_input, counter, counter);
      Py_XDECREF(ran);
    }
  };
  std::thread first(count);
  std::thread second(count);
  first.join();
  second.join();
  TScopedInterpreterLock lock;
  EXPECT_EQ(PyLong_AsLong(PyDict_GetItemString(counter, "count")), 2 * kEntries);
  Py_DECREF(counter);
}

} // namespace
} // namespace Qelvane::Python::Test
