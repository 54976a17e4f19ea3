// Game-design conditions, variables and operators: notifications, wake-ups (nested ones
// included), listener death, comparisons, the visit-once hooks and the pickled state.
#include "python/tests/GDStandIn.h"
#include "python/tests/ScriptTestSupport.h"

#include <memory>

namespace Qelvane::Python::Test {
namespace {

using namespace IA;

class GameDesignTest : public ScriptTest {
protected:
  void SetUp() override {
    ScriptTest::SetUp();
    InstallGDStandIns(Namespace);
  }

  std::unique_ptr<LoggingConditionListener> ConditionListener(const char *name) {
    auto listener = std::make_unique<LoggingConditionListener>();
    listener->Name = name;
    listener->Log = &Log;
    return listener;
  }
  std::unique_ptr<LoggingVariableListener> VariableListener(const char *name) {
    auto listener = std::make_unique<LoggingVariableListener>();
    listener->Name = name;
    listener->Log = &Log;
    return listener;
  }

  std::vector<std::string> Log;
};

using Strings = std::vector<std::string>;

TEST_F(GameDesignTest, AConditionTellsEachOccurrenceOfItsListenersOnceItChanges) {
  TGDCondition condition;
  auto a = ConditionListener("a");
  auto b = ConditionListener("b");
  condition.insert_listener(a.get());
  condition.insert_listener(b.get());
  condition.insert_listener(a.get());
  condition.SetState(false);
  EXPECT_TRUE(Log.empty());
  condition.SetState(true);
  EXPECT_EQ(Log, (Strings{"a:true", "b:true", "a:true"}));
  condition.remove_listener(a.get());
  condition.remove_listener(b.get());
  condition.remove_listener(b.get());
  Log.clear();
  condition.SetState(false);
  EXPECT_EQ(Log, (Strings{"a:false"}));
}

// Set by the listeners that act on another during a notice.
LoggingConditionListener *g_OtherConditionListener = nullptr;
LoggingVariableListener *g_OtherVariableListener = nullptr;

TEST_F(GameDesignTest, ARemovedListenerIsStillToldButADeadOneIsNot) {
  TGDCondition condition;
  auto remover = ConditionListener("remover");
  auto removed = ConditionListener("removed");
  remover->Action = [](LoggingConditionListener &, TGDCondition &condition) {
    condition.remove_listener(g_OtherConditionListener);
  };
  g_OtherConditionListener = removed.get();
  condition.insert_listener(remover.get());
  condition.insert_listener(removed.get());
  condition.SetState(true);
  // The notification walks a copy: the removed listener is still told.
  EXPECT_EQ(Log, (Strings{"remover:true", "removed:true"}));
  EXPECT_EQ(condition.GetListeners().size(), 1u);

  // A listener that dies during the notification is skipped and leaves the condition.
  auto killer = ConditionListener("killer");
  auto victim = new LoggingConditionListener();
  victim->Name = "victim";
  victim->Log = &Log;
  killer->Action = [](LoggingConditionListener &, TGDCondition &) {
    delete g_OtherConditionListener;
    g_OtherConditionListener = nullptr;
  };
  g_OtherConditionListener = victim;
  TGDCondition second;
  second.insert_listener(killer.get());
  second.insert_listener(victim);
  second.insert_listener(victim);
  Log.clear();
  second.SetState(true);
  EXPECT_EQ(Log, (Strings{"killer:true"}));
  EXPECT_EQ(second.GetListeners().size(), 1u);
}

TEST_F(GameDesignTest, AListenerDyingBeforeItsSubjectsLeavesThemAll) {
  auto condition = std::make_unique<TGDCondition>();
  auto variable = std::make_unique<TGDVariableInteger>();
  auto both = std::make_unique<TGDConditionVariable>();
  condition->insert_listener(both.get());
  variable->insert_listener(both.get());
  both.reset();
  EXPECT_TRUE(condition->GetListeners().empty());
  EXPECT_TRUE(variable->GetListeners().empty());
  condition->SetState(true);
  variable->SetValue(3);
  // Subjects dying first leave their listeners' bookkeeping too.
  auto listener = VariableListener("late");
  variable->insert_listener(listener.get());
  variable.reset();
  listener.reset();
}

TEST_F(GameDesignTest, AVariableWakesEachListenerOnceWhenItsValueChanges) {
  TGDVariableInteger variable;
  auto a = VariableListener("a");
  auto b = VariableListener("b");
  variable.insert_listener(a.get());
  variable.insert_listener(a.get());
  variable.insert_listener(b.get());
  variable.SetValue(0);
  EXPECT_TRUE(Log.empty());
  variable.SetValue(5);
  EXPECT_EQ(Log, (Strings{"a:5", "b:5"}));
  EXPECT_EQ(variable.GetListeners().size(), 2u);
}

TEST_F(GameDesignTest, RemovedAndDeadListenersAreSkippedByTheWakeUpInProgress) {
  TGDVariableInteger variable;
  auto remover = VariableListener("remover");
  auto removed = VariableListener("removed");
  remover->Action = [](LoggingVariableListener &, TGDVariableInteger &variable) {
    variable.remove_listener(g_OtherVariableListener);
  };
  g_OtherVariableListener = removed.get();
  variable.insert_listener(remover.get());
  variable.insert_listener(removed.get());
  variable.SetValue(1);
  EXPECT_EQ(Log, (Strings{"remover:1"}));

  auto killer = VariableListener("killer");
  auto *victim = new LoggingVariableListener();
  victim->Name = "victim";
  victim->Log = &Log;
  killer->Action = [](LoggingVariableListener &, TGDVariableInteger &) {
    delete g_OtherVariableListener;
  };
  g_OtherVariableListener = victim;
  TGDVariableInteger second;
  second.insert_listener(killer.get());
  second.insert_listener(victim);
  Log.clear();
  second.SetValue(2);
  EXPECT_EQ(Log, (Strings{"killer:2"}));
  EXPECT_EQ(second.GetListeners().size(), 1u);
}

TEST_F(GameDesignTest, ANestedWakeUpReplacesThePassInProgress) {
  TGDVariableInteger variable;
  auto changer = VariableListener("changer");
  auto b = VariableListener("b");
  auto c = VariableListener("c");
  changer->Action = [](LoggingVariableListener &, TGDVariableInteger &variable) {
    variable.SetValue(6);
  };
  variable.insert_listener(changer.get());
  variable.insert_listener(b.get());
  variable.insert_listener(c.get());
  variable.SetValue(5);
  // The nested pass tells everyone of the new value; the outer pass then ends.
  EXPECT_EQ(Log, (Strings{"changer:5", "changer:6", "b:6", "c:6"}));
}

TEST_F(GameDesignTest, SetValueWakesThroughTheVirtualWakeUp) {
  struct Counting : TGDVariableInteger {
    void wakeup_listeners() override { ++WakeUps; }
    int WakeUps = 0;
  } variable;
  auto a = VariableListener("a");
  variable.insert_listener(a.get());
  variable.SetValue(2);
  variable.SetValue(2);
  EXPECT_EQ(variable.WakeUps, 1);
  EXPECT_TRUE(Log.empty());
}

TEST_F(GameDesignTest, CompareThreeByEveryCode) {
  // Codes 0 to 6: equal, different, >=, <=, >, <, any other.
  const bool withoutVariable[] = {true, false, true, true, false, false, true};
  const bool withFour[] = {false, true, false, true, false, true, true};
  TGDVariableInteger four;
  four.SetValue(4);
  for (std::int32_t code = 0; code <= 6; ++code) {
    TGDOperatorIntegerCompare compare(code, 3, nullptr);
    EXPECT_EQ(compare.Compare(3), withoutVariable[code]) << code;
    compare.SetVariable(&four);
    EXPECT_EQ(compare.GetValue(), 4);
    EXPECT_EQ(compare.Compare(3), withFour[code]) << code;
  }
  // Comparisons are signed.
  TGDOperatorIntegerCompare less(TGDOperatorIntegerCompare::Less, 1, nullptr);
  EXPECT_TRUE(less.Compare(-2147483647 - 1));
}

TEST_F(GameDesignTest, TheVisitOnceHooksRunOncePerVisitSet) {
  struct Hooked : TGDCondition {
    void post_init_before_unit_spawn(PyObject *, PyObject *) override { ++Before; }
    void post_init_after_world_creation(PyObject *, PyObject *) override { ++After; }
    int Before = 0;
    int After = 0;
  } condition;
  PyObject *standIn = NewGDStandIn("compare");
  condition.SetScriptObject(standIn);
  PyObject *visited = PySet_New(nullptr);
  EXPECT_TRUE(condition.call_post_init_before_unit_spawn(Py_None, visited));
  EXPECT_TRUE(condition.call_post_init_before_unit_spawn(Py_None, visited));
  EXPECT_EQ(condition.Before, 1);
  EXPECT_EQ(PySet_GET_SIZE(visited), 1);
  PyObject *other = PySet_New(nullptr);
  EXPECT_TRUE(condition.call_post_init_after_world_creation_IFN(Py_None, other));
  EXPECT_TRUE(condition.call_post_init_before_unit_spawn(Py_None, other));
  EXPECT_EQ(condition.After, 1);
  EXPECT_EQ(condition.Before, 1);
  EXPECT_FALSE(condition.call_post_init_before_unit_spawn(Py_None, Py_None));
  EXPECT_EQ(TakeErrorText(), "TypeError: the visited objects must be a set");
  Py_DECREF(other);
  Py_DECREF(visited);
  condition.SetScriptObject(nullptr);
  Py_DECREF(standIn);
}

TEST_F(GameDesignTest, TheStateIsTrueOnlyForTrueAndRestoresSilently) {
  Run("c = gd('condition')\nlistener = gd('condition_listener')");
  auto *condition = dynamic_cast<TGDCondition *>(NativeOfStandIn(Eval("c")));
  Py_DECREF(condition->GetScriptObject());
  auto *listener = dynamic_cast<LoggingConditionListener *>(NativeOfStandIn(Eval("listener")));
  Py_DECREF(listener->GetScriptObject());
  listener->Log = &Log;
  listener->Name = "l";
  Run("c.SetPyState({'cpp_listeners': [listener], 'cpp_state': 1})");
  EXPECT_FALSE(condition->GetState());
  Run("c.SetPyState({'cpp_state': True})");
  EXPECT_TRUE(condition->GetState());
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(EvalText("c.GetPyState() == {'cpp_listeners': [listener], 'cpp_state': True}"), "True");
}

TEST_F(GameDesignTest, AStateRoundTripRestoresEveryPart) {
  Run("v = gd('variable')\nc = gd('condition')\nop = gd('compare')\nl = gd('variable_listener')\n"
      "c.label = 'door'\nv.note = [1, 2]\nop.tag = 'x'\n"
      "c.SetPyState({'cpp_state': True, 'cpp_listeners': [c]})\n"
      "v.SetPyState({'cpp_value': 12, 'cpp_listeners': [c, l]})\n"
      "op.SetPyState({'cpp_Variable': v, 'cpp_Value': 3, 'cpp_OperatorType': 4})\n");
  EXPECT_EQ(EvalText("sorted(c.GetPyState().items(), key=str)"),
            "[('cpp_listeners', [<gdtest.GDStandIn object at " + EvalText("hex(id(c))") +
                ">]), ('cpp_state', True), ('label', 'door')]");
  EXPECT_EQ(
      EvalText("v.GetPyState() == {'note': [1, 2], 'cpp_listeners': [c, l], 'cpp_value': 12}"),
      "True");
  EXPECT_EQ(EvalText("op.GetPyState() == {'tag': 'x', 'cpp_Variable': v, 'cpp_Value': 3, "
                     "'cpp_OperatorType': 4}"),
            "True");
  // Fresh objects take the states; pickling makes fresh objects from them.
  Run("v2, c2, op2, l2 = gd('variable'), gd('condition'), gd('compare'), gd('variable_listener')\n"
      "states = [x.GetPyState() for x in (v, c, op)]\n"
      "mapping = {id(v): v2, id(c): c2, id(l): l2}\n"
      "def moved(state):\n"
      "    return {k: ([mapping[id(x)] for x in s] if k == 'cpp_listeners' else\n"
      "                mapping.get(id(s), s)) for k, s in state.items()}\n"
      "for target, state in zip((v2, c2, op2), states): target.SetPyState(moved(state))\n");
  EXPECT_EQ(
      EvalText(
          "v2.note, v2.GetPyState()['cpp_value'], v2.GetPyState()['cpp_listeners'] == [c2, l2]"),
      "([1, 2], 12, True)");
  EXPECT_EQ(
      EvalText("c2.label, c2.GetPyState()['cpp_state'], op2.GetPyState()['cpp_Variable'] is v2"),
      "('door', True, True)");
  auto *compare = dynamic_cast<TGDOperatorIntegerCompare *>(NativeOfStandIn(Eval("op2")));
  Py_DECREF(compare->GetScriptObject());
  EXPECT_EQ(compare->OperatorType, 4);
  EXPECT_EQ(compare->GetValue(), 12);
  EXPECT_TRUE(compare->Compare(13));
  Run("import pickle\nr = pickle.loads(pickle.dumps([v, c, op, l]))\n"
      "rv, rc, rop, rl = r");
  EXPECT_EQ(EvalText("rv.note, rc.label, rop.tag, rv.GetPyState()['cpp_value']"),
            "([1, 2], 'door', 'x', 12)");
  EXPECT_EQ(EvalText("rv.GetPyState()['cpp_listeners'] == [rc, rl], "
                     "rop.GetPyState()['cpp_Variable'] is rv, rc.GetPyState()['cpp_state']"),
            "(True, True, True)");
}

TEST_F(GameDesignTest, AMalformedStateKeepsWhatItCouldNotRead) {
  Run("c = gd('condition')\nl = gd('condition_listener')\nv = gd('variable')\nop = gd('compare')\n"
      "c.SetPyState({'cpp_listeners': [l]})");
  struct Case {
    const char *statement;
    const char *error;
  };
  const Case cases[] = {
      {"c.SetPyState({'cpp_listeners': [l, 3], 'seen': 1})",
       "ValueError: expected an 'TGDConditionListener' got an 'int'"},
      {"c.SetPyState({'cpp_listeners': [v]})",
       "ValueError: expected an 'TGDConditionListener' got an 'gdtest.GDStandIn'"},
      {"v.SetPyState({'cpp_listeners': (l,)})",
       "ValueError: expected an 'TGDVariableListener' got an 'gdtest.GDStandIn'"},
      {"c.SetPyState({'cpp_listeners': 5})", "TypeError: the listeners must be iterable"},
      {"op.SetPyState({'cpp_Variable': c})",
       "ValueError: expected an 'TGDVariableInteger' got an 'gdtest.GDStandIn'"},
      {"op.SetPyState({'cpp_Value': 'three'})",
       "TypeError: 'str' object cannot be interpreted as an integer"},
      {"op.SetPyState({'cpp_Value': 2 ** 40})",
       "OverflowError: signed integer is greater than maximum"},
      {"v.SetPyState({'cpp_value': None})",
       "TypeError: 'NoneType' object cannot be interpreted as an integer"},
      {"c.SetPyState([('cpp_state', True)])", "TypeError: the state must be a dictionary"},
      {"c.SetPyState({1: 2})", "TypeError: attribute name must be string, not 'int'"},
  };
  for (const Case &test : cases) {
    EXPECT_EQ(RunFailing(test.statement), test.error) << test.statement;
  }
  // The listeners kept their content; plain keys applied before the failure stay.
  EXPECT_EQ(EvalText("c.GetPyState()['cpp_listeners'] == [l], c.seen"), "(True, 1)");
}

} // namespace
} // namespace Qelvane::Python::Test
