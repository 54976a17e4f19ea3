// Script signals: connections held weakly, the shapes of the connections field, emission over a
// snapshot, the lock, the texts, and pickling in the (method name, instance) form.
#include "python/Signal.h"
#include "python/tests/ScriptTestSupport.h"

namespace Qelvane::Python::Test {
namespace {

class SignalTest : public ImporterTest {
protected:
  void SetUp() override {
    ImporterTest::SetUp();
    Run("import gc, pickle, _signal\n"
        "from signals import Listener\n"
        "log = []\n"
        "a, b, c = Listener('a', log), Listener('b', log), Listener('c', log)\n"
        "s = _signal.Signal()\n");
  }

  // The shape of the native connections field: "null", "entry" or "list of N".
  std::string Shape(const char *name) {
    PyObject *object = Eval(name);
    TSignal *native = NativeSignalOf(object);
    Py_XDECREF(object);
    if (native == nullptr) {
      return "no signal";
    }
    PyObject *slots = native->GetSlots();
    if (slots == nullptr) {
      return "null";
    }
    return PyList_CheckExact(slots) ? "list of " + std::to_string(PyList_GET_SIZE(slots))
                                    : std::string("entry");
  }
};

TEST_F(SignalTest, ConnectsBoundMethodsOnceEachAndCallsThemInOrder) {
  Run("s.connect(a.hear)\ns.connect(b.hear)\ns(1, 'x')");
  EXPECT_EQ(EvalText("log"), "[('a', (1, 'x')), ('b', (1, 'x'))]");
  EXPECT_EQ(EvalText("repr(s) == 'Signal([WeakMethodRef(%r, %r), WeakMethodRef(%r, %r)])' % "
                     "(Listener.hear, a, Listener.hear, b)"),
            "True");
  EXPECT_EQ(EvalText("s.is_connected(a.hear), s.is_connected(c.hear)"), "(True, False)");
  struct Case {
    const char *statement;
    const char *error;
  };
  const Case cases[] = {
      {"s.connect(a.hear)", "AssertionError: Already connected to slot!"},
      {"s.connect(Listener.hear)", "AssertionError: You can only connect bound methods!"},
      {"s.connect(len)", "AssertionError: You can only connect bound methods!"},
      {"s.connect([].append)", "AssertionError: You can only connect bound methods!"},
      {"s.is_connected(42)", "AssertionError: You can only connect bound methods!"},
      {"s.disconnect(c.hear)", "AssertionError: Not connected to slot!"},
      {"s.connect(c._Listener__hidden)",
       "AssertionError: cannot connect private method '__hidden'"},
  };
  for (const Case &test : cases) {
    EXPECT_EQ(RunFailing(test.statement), test.error) << test.statement;
  }
  // A failed connect adds nothing.
  EXPECT_EQ(Shape("s"), "list of 2");
}

TEST_F(SignalTest, TheFieldTakesTheShapesOfItsConnections) {
  EXPECT_EQ(Shape("s"), "null");
  Run("s.connect(a.hear)");
  EXPECT_EQ(Shape("s"), "entry");
  Run("s.connect(b.hear)\ns.connect(c.hear)");
  EXPECT_EQ(Shape("s"), "list of 3");
  Run("s.disconnect(b.hear)");
  EXPECT_EQ(Shape("s"), "list of 2");
  Run("s.disconnect(c.hear)");
  EXPECT_EQ(Shape("s"), "entry");
  Run("s.disconnect(a.hear)");
  EXPECT_EQ(Shape("s"), "null");
  EXPECT_EQ(EvalText("repr(s)"), "Signal([])");
}

TEST_F(SignalTest, DeadAndFalseInstancesAreDroppedByTheNextWalk) {
  Run("class Empty(list):\n"
      "    def hear(self, *arguments): log.append('empty')\n"
      "e = Empty()\n"
      "s.connect(a.hear)\ns.connect(e.hear)\ns.connect(b.hear)\n"
      "del b\ngc.collect()\ns()");
  EXPECT_EQ(EvalText("log"), "[('a', ())]");
  EXPECT_EQ(Shape("s"), "entry");
  // Disconnecting a method of a false instance that is not connected is silent.
  Run("s.disconnect(e.hear)\ndel a\ngc.collect()");
  EXPECT_EQ(EvalText("repr(s)"), "Signal([])");
  EXPECT_EQ(Shape("s"), "null");
}

TEST_F(SignalTest, SlotsChangingTheSignalDoNotChangeTheEmissionInProgress) {
  Run("class Changer(Listener):\n"
      "    def hear(self, *arguments):\n"
      "        Listener.hear(self, *arguments)\n"
      "        s.disconnect(b.hear)\n"
      "        s.connect(c.hear)\n"
      "d = Changer('d', log)\n"
      "s.connect(d.hear)\ns.connect(b.hear)\ns()");
  EXPECT_EQ(EvalText("[name for name, _ in log]"), "['d', 'b']");
  EXPECT_EQ(EvalText("s.is_connected(b.hear), s.is_connected(c.hear)"), "(False, True)");
}

TEST_F(SignalTest, ARaisingSlotStopsTheEmission) {
  Run("class Raiser(Listener):\n"
      "    def hear(self, *arguments): raise KeyError('stop')\n"
      "r = Raiser('r', log)\n"
      "s.connect(a.hear)\ns.connect(r.hear)\ns.connect(b.hear)");
  EXPECT_EQ(RunFailing("s(0)"), "KeyError: 'stop'");
  EXPECT_EQ(EvalText("log"), "[('a', (0,))]");
}

TEST_F(SignalTest, ALockedSignalRefusesConnectionsButNotDisconnections) {
  Run("s.connect(a.hear)\ns.lock()");
  EXPECT_EQ(RunFailing("s.connect(b.hear)"),
            "AssertionError: You cannot connect to a locked slot!");
  Run("s.disconnect(a.hear)");
  EXPECT_EQ(EvalText("s.__getstate__()"), "([], True)");
}

TEST_F(SignalTest, PicklesAsMethodNamesAndInstancesAndRestoresLocked) {
  Run("class Quiet(Listener):\n"
      "    __no_reduce_in_signal__ = True\n"
      "q = Quiet('q', log)\n"
      "s.connect(a.hear)\ns.connect(b.hear)\ns.connect(q._Listener__hidden)\ns.lock()");
  EXPECT_EQ(EvalText("s.__getstate__() == ([('hear', a), ('hear', b)], True)"), "True");
  EXPECT_EQ(EvalText("s.__reduce__() == (_signal.Signal, (), s.__getstate__())"), "True");
  Run("restored, ra, rb = pickle.loads(pickle.dumps([s, a, b]))\nrestored('again')");
  // The restored instances share their own restored log.
  EXPECT_EQ(EvalText("ra.log is rb.log, ra.log"), "(True, [('a', ('again',)), ('b', ('again',))])");
  EXPECT_EQ(EvalText("restored.__getstate__() == ([('hear', ra), ('hear', rb)], True)"), "True");
  EXPECT_EQ(RunFailing("restored.connect(c.hear)"),
            "AssertionError: You cannot connect to a locked slot!");
}

TEST_F(SignalTest, RefusesMalformedStates) {
  struct Case {
    const char *state;
    const char *error;
  };
  const Case cases[] = {
      {"[]", "RuntimeError: invalid state: []"},
      {"([], False, 1)", "RuntimeError: invalid state: ([], False, 1)"},
      {"((), False)", "RuntimeError: invalid state: ((), False)"},
      {"([('hear',)], False)", "ValueError: ('hear',)"},
      {"([['hear', a]], False)", "ValueError: ['hear', a]"},
      {"([('missing', a)], False)", "AttributeError: 'Listener' object has no attribute 'missing'"},
      {"([('hear', 3)], False)", "AttributeError: 'int' object has no attribute 'hear'"},
      {"([('name', a)], False)", "AssertionError: You can only connect bound methods!"},
  };
  for (const Case &test : cases) {
    const std::string error =
        RunFailing("_signal.Signal().__setstate__(" + std::string(test.state) + ")");
    if (std::string(test.error).find(" a]") != std::string::npos) {
      EXPECT_EQ(error.substr(0, 19), "ValueError: ['hear'") << test.state;
    } else {
      EXPECT_EQ(error, test.error) << test.state;
    }
  }
}

TEST_F(SignalTest, AScriptObjectOutlivingItsNativeSignalSaysSo) {
  PyObject *object = Eval("s");
  delete NativeSignalOf(object);
  const std::string error = RunFailing("s.connect(a.hear)");
  EXPECT_EQ(error.substr(0, 29), "RuntimeError: <TSignal object");
  EXPECT_NE(error.find(">: underlying C/C++ object has been deleted"), std::string::npos);
  Py_DECREF(object);
}

} // namespace
} // namespace Qelvane::Python::Test
