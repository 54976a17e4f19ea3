// What the bindings build on: finished items reaching the scripts, the script classes of saveable
// objects and their cache, the object loader of saved states, and the marker statistics.
#include "ia/data/AbstractSaveable.h"
#include "ia/data/SaveableDatabase.h"
#include "ia/orders/ItemFinishedHook.h"
#include "ia/orders/NetworkActionWorld.h"
#include "ia/orders/NetworkActionsSide.h"
#include "python/InterpreterObjects.h"
#include "python/MarkerStats.h"
#include "python/ObjectLoader.h"
#include "python/SaveableWrapperTypes.h"
#include "python/ScriptCalls.h"
#include "python/SubClassCache.h"
#include "python/tests/ScriptTestSupport.h"

namespace Qelvane::Python::Test {
namespace {

// Stand-ins of saveable classes and of their script classes.
class NetworkableStandIn : public IA::TAbstractSaveable {
public:
  const char *GetDebugName() const override { return "NetworkableStandIn"; }
};
class GhostStandIn : public NetworkableStandIn {};
class OtherSaveable : public IA::TAbstractSaveable {};

void *AsNetworkable(IA::TAbstractSaveable *object) {
  return dynamic_cast<NetworkableStandIn *>(object);
}
void *AsGhost(IA::TAbstractSaveable *object) {
  return dynamic_cast<GhostStandIn *>(object);
}

struct StandInWrapper {
  PyObject_HEAD void *Native;
};

PyObject *StandInAddress(PyObject *self, PyObject *) {
  return PyLong_FromVoidPtr(reinterpret_cast<StandInWrapper *>(self)->Native);
}

PyMethodDef g_StandInMethods[] = {{"address", AsMethod(&StandInAddress), METH_NOARGS, nullptr},
                                  {nullptr, nullptr, 0, nullptr}};
PyType_Slot g_StandInSlots[] = {{Py_tp_methods, g_StandInMethods}, {0, nullptr}};
PyType_Spec g_NetworkableSpec = {"bindings.TNetworkable", sizeof(StandInWrapper), 0,
                                 Py_TPFLAGS_DEFAULT, g_StandInSlots};
PyType_Spec g_GhostSpec = {"bindings.TUniteGhost", sizeof(StandInWrapper), 0, Py_TPFLAGS_DEFAULT,
                           g_StandInSlots};
PyObject *g_NetworkableType = nullptr;
PyObject *g_GhostType = nullptr;

PyObject *MakeStandIn(void *native, PyTypeObject *type) {
  auto *wrapper = PyObject_New(StandInWrapper, type);
  if (wrapper != nullptr) {
    wrapper->Native = native;
  }
  return reinterpret_cast<PyObject *>(wrapper);
}

class BindingSupportTest : public ImporterTest {
protected:
  void SetUp() override {
    ImporterTest::SetUp();
    Networkable = GetOrCreateType(&g_NetworkableType, g_NetworkableSpec, nullptr);
    Ghost = GetOrCreateType(&g_GhostType, g_GhostSpec, nullptr);
    RegisterSaveableWrapperType(ESaveableWrapperClass::Networkable, &AsNetworkable, Networkable);
    RegisterSaveableWrapperType(ESaveableWrapperClass::UniteGhost, &AsGhost, Ghost);
    SetNativeWrapperFactory(&MakeStandIn);
  }
  void TearDown() override {
    SetNativeWrapperFactory(nullptr);
    ImporterTest::TearDown();
  }

  PyTypeObject *Networkable = nullptr;
  PyTypeObject *Ghost = nullptr;
};

TEST_F(BindingSupportTest, TheLastMatchingClassGivesTheScriptClass) {
  NetworkableStandIn networkable;
  GhostStandIn ghost;
  OtherSaveable other;
  void *native = nullptr;
  EXPECT_EQ(ResolveSaveableWrapperType(&ghost, &native), Ghost);
  EXPECT_EQ(native, static_cast<void *>(&ghost));
  EXPECT_EQ(ResolveSaveableWrapperType(&networkable, &native), Networkable);
  native = &other;
  EXPECT_EQ(ResolveSaveableWrapperType(&other, &native), nullptr);
  EXPECT_EQ(native, static_cast<void *>(&other));
}

TEST_F(BindingSupportTest, AFinishedItemReachesTheScriptWithItsSide) {
  GhostStandIn side;
  NotifyItemFinished(5, &side);
  EXPECT_EQ(EvalText("[(item, type(s).__name__) for item, s in "
                     "__import__('base.actions.helpers').actions.helpers.finished]"),
            "[(5, 'TUniteGhost')]");
  EXPECT_EQ(EvalText("__import__('base.actions.helpers').actions.helpers.finished[0][1].address()"),
            std::to_string(reinterpret_cast<std::uintptr_t>(&side)));
  Run("__import__('base.actions.helpers').actions.helpers.finished.clear()");
}

// A world whose database knows one side.
class ItemWorld final : public IA::INetworkActionWorld {
public:
  const IA::TSaveableDatabase *GetNetworkableDatabase() const override { return &Database; }
  std::int32_t GetCurrentPhaseKind() const override { return 0; }
  void PlayerSurrender(IA::TTeam *, std::uint8_t) override {}
  void SetOptionPlayer(IA::TTeam &, std::int32_t) override {}
  void CountUnitCommand(IA::TTeam &) override {}
  void PostKillGameplayMessage(const IA::TIAKillGameplayMessage &) override {}
  IA::INetworkActionReceivers *GetReceivers() override { return nullptr; }

  IA::TSaveableDatabase Database;
};

TEST_F(BindingSupportTest, TheFinishedItemCommandGoesToTheScriptsWhileTheHostRuns) {
  ItemWorld world;
  NetworkableStandIn side;
  side.SetObjectId(41);
  ASSERT_TRUE(world.Database.Register(&side));
  ASSERT_NE(IA::GetItemFinishedHook(), nullptr);
  IA::TNetworkActionItemFinished(9, &side).Execute(world);
  IA::TNetworkActionItemFinished(10, nullptr).Execute(world);
  EXPECT_EQ(EvalText("[(item, type(s).__name__) for item, s in "
                     "__import__('base.actions.helpers').actions.helpers.finished]"),
            "[(9, 'TNetworkable'), (10, 'NoneType')]");
  Run("__import__('base.actions.helpers').actions.helpers.finished.clear()");
  world.Database.Remove(&side);
}

TEST_F(BindingSupportTest, TheSubClassCacheRemembersTypeAndAdjustment) {
  struct First {
    virtual ~First() = default;
    int A = 0;
  };
  struct Second {
    virtual ~Second() = default;
    int B = 0;
  };
  struct Both : First, Second {};
  Both object;
  void *native = &object;
  EXPECT_EQ(LookupSubClassCache(&native), nullptr);
  EXPECT_EQ(native, static_cast<void *>(&object));
  Second *adjusted = &object;
  StoreSubClassCache(&object, adjusted, Ghost);
  Both another;
  native = &another;
  EXPECT_EQ(LookupSubClassCache(&native), Ghost);
  EXPECT_EQ(native, static_cast<void *>(static_cast<Second *>(&another)));
}

TEST_F(BindingSupportTest, TheObjectLoaderCallsOnlyWhatSavesMayMake) {
  RegisterLoadableClass(Networkable);
  Run("import signals\n"
      "def make(*arguments): return ('made',) + arguments\n");
  PyObject *make = Eval("make");
  RegisterLoaderFunction(make);
  struct Case {
    const char *type;
    const char *arguments;
    const char *expected;
  };
  const Case cases[] = {
      // A class of the game's scripts, called with its arguments.
      {"signals.Listener", "('a', [])", "Listener"},
      {"signals.Listener", "['a', []]", "ValueError: ['a', []]"},
      // Classes saves may not make, and what is no class.
      {"dict", "()", "ValueError: <class 'dict'>"},
      {"__import__('os').system", "('true',)", "ValueError: <built-in function system>"},
  };
  for (const Case &test : cases) {
    PyObject *type = Eval(test.type);
    PyObject *arguments = Eval(test.arguments);
    PyObject *made = ObjectLoader(type, arguments);
    const std::string text = made != nullptr ? Py_TYPE(made)->tp_name : TakeErrorText();
    EXPECT_EQ(text, test.expected) << test.type;
    Py_XDECREF(made);
    Py_XDECREF(arguments);
    Py_XDECREF(type);
  }
  struct FormCase {
    const char *form;
    const char *expected;
  };
  const FormCase forms[] = {
      {"None", "None"},
      {"(make, (1, 2))", "('made', 1, 2)"},
      {"(eval, ('1',))", "ValueError: (<built-in function eval>, ('1',))"},
      {"(make, 1)", "ValueError: (<function make at"},
      {"[make, ()]", "ValueError: [<function make at"},
  };
  for (const FormCase &test : forms) {
    PyObject *form = Eval(test.form);
    PyObject *made = ObjectLoader(form);
    const std::string text = made != nullptr ? Text(made) : TakeErrorText();
    EXPECT_EQ(text.substr(0, std::string(test.expected).size()), test.expected) << test.form;
    Py_XDECREF(made);
    Py_XDECREF(form);
  }
  Py_DECREF(make);
}

TEST(MarkerStats, SamplesFramesAndTheMarkerLimit) {
  auto &stats = *TQelSipPythonMarkerStats::GetInstance();
  TQelSipPythonMarkerStats::TMarkerRecord *record = stats.RegisterMarker(7, 70);
  ASSERT_NE(record, nullptr);
  TQelSipPythonMarkerStats::AddSample(*record, 1500, 500);
  EXPECT_EQ(record->SampleCount, 1u);
  EXPECT_EQ(record->TotalTime, 1u);
  EXPECT_EQ(record->TotalOwnTime, 1u);
  EXPECT_EQ(record->LongestSample, 1500);
  EXPECT_EQ(record->LongestSampleChildren, 500u);
  EXPECT_EQ(record->ShortestSample, 1500);
  // Children above the inclusive time: the larger one counts, own time is none.
  TQelSipPythonMarkerStats::AddSample(*record, 800, 2600);
  EXPECT_EQ(record->TotalTime, 3u);
  EXPECT_EQ(record->TotalOwnTime, 1u);
  EXPECT_EQ(record->ShortestSample, 800);
  EXPECT_EQ(record->FrameCalls, 2u);
  stats.EndFrame();
  EXPECT_EQ(record->HighestFrameCalls, 2u);
  EXPECT_EQ(record->HighestFrameTime, 3u);
  EXPECT_EQ(record->HighestFrameOwnTime, 1u);
  EXPECT_EQ(record->FrameCalls, 0u);
  EXPECT_EQ(record->FrameTime, 0u);
  // The 4097th marker is refused.
  while (stats.GetMarkerCount() < TQelSipPythonMarkerStats::kMarkerCapacity) {
    ASSERT_NE(stats.RegisterMarker(stats.GetMarkerCount(), 0), nullptr);
  }
  EXPECT_EQ(stats.RegisterMarker(1, 1), nullptr);
  EXPECT_EQ(stats.GetMarkerKey(0), 7u);
  EXPECT_EQ(stats.GetMarkerValue(0), 70u);
}

} // namespace
} // namespace Qelvane::Python::Test
