#include "core/testsupport/MessageBoxCapture.h"
#include "evaluable/EnvironmentRetrieval.h"
#include "evaluable/EnvironmentServices.h"
#include "evaluable/PerformanceRelativeManager.h"
#include "evaluable/tests/TypingTestSupport.h"
#include "reflection/rtti/MetaClassRegistry.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace Qelvane::Evaluable::TestSupport {

// A world whose scene answers a fixed hit (or none), recording the ray it was asked to cast.
class TEnvironmentTestWorld : public RTTI::TBaseClass, public ISceneRayCaster {
  QEL_DECLARE_CLASS(TEnvironmentTestWorld, RTTI::TBaseClass)
  bool CastRay(const QelVector<float, 3> &origin, const QelVector<float, 3> &direction,
               float maxDistance, QelVector<float, 3> &hit) override {
    Origin = origin;
    Direction = direction;
    MaxDistance = maxDistance;
    if (Hits) {
      hit = HitPoint;
    }
    return Hits;
  }
  bool Hits = false;
  QelVector<float, 3> HitPoint{};
  QelVector<float, 3> Origin{};
  QelVector<float, 3> Direction{};
  float MaxDistance = 0.0f;
};

// A camera snapshot for effects with set values.
class TEnvironmentTestCamera : public RTTI::TBaseClass, public IFxCameraData {
  QEL_DECLARE_CLASS(TEnvironmentTestCamera, RTTI::TBaseClass)
  QelVector<float, 3> GetCameraPosition() const override { return Position; }
  QelVector<float, 3> GetCameraDirection() const override { return Direction; }
  QelVector<float, 3> Position{};
  QelVector<float, 3> Direction{};
};

QEL_IMPLEMENT_CLASS(TEnvironmentTestWorld, 0, nullptr)
QEL_IMPLEMENT_CLASS(TEnvironmentTestCamera, 0, nullptr)

namespace {

using TEnvironmentVector = QelVector<float, 3>;

class EnvironmentTestToolBox final : public IDynamicRenderToolBox {
public:
  bool ComputePickRay(QelVector<float, 3> &origin, QelVector<float, 3> &direction) override {
    origin = {1.0f, 2.0f, 3.0f};
    direction = {0.0f, 0.0f, -1.0f};
    return false;
  }
};

class EnvironmentTestHandler final : public IVisualDebugInfoHandler {
public:
  IDynamicRenderToolBox *GetDebugRenderToolBox() override { return ToolBox; }
  IDynamicRenderToolBox *ToolBox = nullptr;
};

class EnvironmentTestVisibility final : public IVisibilityRangeManager {
public:
  float GetAltitudeRatio(const TTimeServer *timeServer) const override {
    const auto found = Ratios.find(timeServer);
    return found != Ratios.end() ? found->second : 1.0f;
  }
  std::map<const TTimeServer *, float> Ratios;
};

TTimeServer *const EnvironmentSliceTimeServer = reinterpret_cast<TTimeServer *>(std::uintptr_t(0x40));
TTimeServer *EnvironmentTestSliceHook(const TEvaluationContext &) {
  return EnvironmentSliceTimeServer;
}

class EnvironmentRetrievalTest : public TypingTest {
protected:
  void TearDown() override {
    SetVisualDebugInfoHandler(nullptr);
    SetVisibilityRangeManager(nullptr);
    SetParticleSliceTimeServerHook(nullptr);
    TypingTest::TearDown();
  }
  // The value of the data object's executable leaf in the context.
  template <class T> T Read(TEvaluable &leaf, const TEvaluationContext &context) {
    TAbstractTypedEvaluable *node = Keep(leaf.CreateTypedEvaluable(*Cache, &context, nullptr));
    T out{};
    node->Evaluate(&out, 1, nullptr, context);
    return out;
  }
  template <class T> T Read(TEvaluable &leaf) { return Read<T>(leaf, Context); }
  TEnvironmentVector ReadVector(TEvaluable &leaf) { return Read<TEnvironmentVector>(leaf); }
};

TEST(PerformanceRelativeManager, FallsAtOnceClimbsByEightPercentAndSnaps) {
  TPerformanceRelativeManager manager;
  EXPECT_EQ(TPerformanceRelativeManager::GetInstance(), &manager);
  EXPECT_EQ(manager.GetLevel(), 1.0f);
  manager.Update(0.5f);
  EXPECT_EQ(manager.GetLevel(), 0.5f);
  manager.Update(1.0f);
  EXPECT_FLOAT_EQ(manager.GetLevel(), 0.54f);
  manager.Update(1.0f);
  EXPECT_FLOAT_EQ(manager.GetLevel(), 0.5768f);
  float previous = manager.GetLevel();
  int steps = 0;
  while (manager.GetLevel() < 1.0f && steps < 200) {
    manager.Update(1.0f);
    EXPECT_TRUE(manager.GetLevel() == 1.0f || manager.GetLevel() <= 0.99f + 0.08f * 0.01f);
    EXPECT_GT(manager.GetLevel(), previous);
    previous = manager.GetLevel();
    ++steps;
  }
  EXPECT_EQ(manager.GetLevel(), 1.0f);
  manager.Update(0.005f);
  EXPECT_EQ(manager.GetLevel(), 0.0f);
  manager.Update(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(manager.GetLevel(), 0.0f);
}

TEST_F(EnvironmentRetrievalTest, MouseRayIsCastFromTheToolBoxAndMissGivesZero) {
  EnvironmentTestToolBox toolBox;
  EnvironmentTestHandler handler;
  handler.ToolBox = &toolBox;
  SetVisualDebugInfoHandler(&handler);
  refptr<TEnvironmentTestWorld> world(new TEnvironmentTestWorld());
  auto *mouse = Untyped(new TGetMousePosition());
  mouse->World = refptr<RTTI::TBaseClass>(world.Get());
  world->Hits = true;
  world->HitPoint = {10.0f, 20.0f, 0.5f};
  EXPECT_EQ(ReadVector(*mouse), (TEnvironmentVector{10.0f, 20.0f, 0.5f}));
  EXPECT_EQ(world->Origin, (TEnvironmentVector{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(world->Direction, (TEnvironmentVector{0.0f, 0.0f, -1.0f}));
  EXPECT_EQ(world->MaxDistance, 3.4028235e38f);
  world->Hits = false;
  EXPECT_EQ(ReadVector(*mouse), (TEnvironmentVector{}));
}

TEST_F(EnvironmentRetrievalTest, MissingToolBoxWorldOrCameraGiveZeroWithOneReportEach) {
  Qelvane::TestSupport::MessageBoxCapture capture({1, 1, 1, 1, 1, 1});
  auto *mouse = Untyped(new TGetMousePosition());
  EXPECT_EQ(ReadVector(*mouse), (TEnvironmentVector{}));
  EXPECT_EQ(ReadVector(*mouse), (TEnvironmentVector{}));
  EnvironmentTestHandler handler;
  SetVisualDebugInfoHandler(&handler);
  EXPECT_EQ(ReadVector(*mouse), (TEnvironmentVector{}));
  const std::size_t toolBoxReports = capture.Count();
  EXPECT_EQ(toolBoxReports, 1u);
  EnvironmentTestToolBox toolBox;
  handler.ToolBox = &toolBox;
  EXPECT_EQ(ReadVector(*mouse), (TEnvironmentVector{}));
  EXPECT_EQ(ReadVector(*mouse), (TEnvironmentVector{}));
  EXPECT_EQ(capture.Count(), toolBoxReports + 1);
  auto *position = Untyped(new TGetCameraPosition());
  auto *direction = Untyped(new TGetCameraDirection());
  EXPECT_EQ(ReadVector(*position), (TEnvironmentVector{}));
  EXPECT_EQ(ReadVector(*position), (TEnvironmentVector{}));
  EXPECT_EQ(ReadVector(*direction), (TEnvironmentVector{}));
  EXPECT_EQ(capture.Count(), toolBoxReports + 3);
}

TEST_F(EnvironmentRetrievalTest, CameraLeavesCopyTheSnapshot) {
  refptr<TEnvironmentTestCamera> camera(new TEnvironmentTestCamera());
  camera->Position = {100.0f, 50.0f, 25.0f};
  camera->Direction = {0.0f, 1.0f, 0.0f};
  auto *position = Untyped(new TGetCameraPosition());
  auto *direction = Untyped(new TGetCameraDirection());
  position->Camera = refptr<RTTI::TBaseClass>(camera.Get());
  direction->Camera = refptr<RTTI::TBaseClass>(camera.Get());
  EXPECT_EQ(ReadVector(*position), camera->Position);
  EXPECT_EQ(ReadVector(*direction), camera->Direction);
  camera->Position = {1.0f, 1.0f, 1.0f};
  EXPECT_EQ(ReadVector(*position), camera->Position);
}

TEST_F(EnvironmentRetrievalTest, VisibilityRatioOfTheContextOrSliceTimeServer) {
  auto *ratio = Untyped(new TGetVisibilityRangeAltitudeRelative());
  EXPECT_EQ(Read<float>(*ratio, TEvaluationContext(nullptr)), 1.0f);
  EnvironmentTestVisibility visibility;
  TTimeServer *const own = reinterpret_cast<TTimeServer *>(std::uintptr_t(0x80));
  visibility.Ratios = {{own, 0.25f}, {EnvironmentSliceTimeServer, 0.75f}};
  SetVisibilityRangeManager(&visibility);
  EXPECT_EQ(Read<float>(*ratio, TEvaluationContext(own)), 0.25f);
  EXPECT_EQ(Read<float>(*ratio, TEvaluationContext(nullptr)), 1.0f);
  SetParticleSliceTimeServerHook(&EnvironmentTestSliceHook);
  EXPECT_EQ(Read<float>(*ratio, TEvaluationContext(nullptr)), 0.75f);
  EXPECT_EQ(Read<float>(*ratio, TEvaluationContext(own)), 0.25f);
}

TEST_F(EnvironmentRetrievalTest, PerformanceLeafReadsTheManagersLevel) {
  auto *performance = Untyped(new TGetPerformanceRelative());
  TPerformanceRelativeManager manager;
  EXPECT_EQ(Read<float>(*performance), 1.0f);
  manager.Update(0.5f);
  EXPECT_EQ(Read<float>(*performance), 0.5f);
}

TEST_F(EnvironmentRetrievalTest, LeavesTypeAtTheirFixedTypeAndVariability) {
  const struct {
    TEvaluable *leaf;
    std::int32_t code;
    TVariabilities::ELevel level;
  } cases[] = {{Untyped(new TGetMousePosition()), 11, TVariabilities::Frame},
               {Untyped(new TGetCameraPosition()), 11, TVariabilities::Frame},
               {Untyped(new TGetCameraDirection()), 11, TVariabilities::Frame},
               {Untyped(new TGetVisibilityRangeAltitudeRelative()), 5, TVariabilities::Fx},
               {Untyped(new TGetPerformanceRelative()), 5, TVariabilities::Frame},
               {Untyped(new TIsInFinal()), 0, TVariabilities::Constant}};
  for (const auto &entry : cases) {
    TAbstractTypedEvaluable *node = Keep(entry.leaf->CreateTypedEvaluable(*Cache, &Context, nullptr));
    EXPECT_EQ(node->GetValueType(), entry.code);
    EXPECT_EQ(node->GetVariability(), Level(entry.level));
  }
}

TEST_F(EnvironmentRetrievalTest, IsInFinalTypesToAConstantTrue) {
  auto *final = Untyped(new TIsInFinal());
  TAbstractTypedEvaluable *typed = Type(*final);
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->GetVariability(), Level(TVariabilities::Constant));
  EXPECT_EQ(typed->GetValueType(), 0);
  bool value = false;
  typed->EvaluateInto(value, Context);
  EXPECT_TRUE(value);
  EXPECT_EQ(Type(*final), typed);
}

TEST_F(EnvironmentRetrievalTest, ClassesAndTheirBasesAreRegisteredByName) {
  RTTI::TMetaClassRegistry *registry = RTTI::TMetaClassRegistry::GetInstance();
  ASSERT_NE(registry, nullptr);
  const struct {
    const char *name;
    const char *base;
  } classes[] = {{"TGetMousePosition", "TBaseEvaluableForEnvironmentRetrieval_dummy1"},
                 {"TGetCameraPosition", "TBaseEvaluableForEnvironmentRetrieval_dummy2"},
                 {"TGetVisibilityRangeAltitudeRelative",
                  "TBaseEvaluableForEnvironmentRetrieval_dummy3"},
                 {"TGetCameraDirection", "TBaseEvaluableForEnvironmentRetrieval_dummy4"},
                 {"TGetPerformanceRelative", "TBaseEvaluableForEnvironmentRetrieval_dummy5"},
                 {"TIsInFinal", "TBaseEvaluableForEnvironmentRetrieval_dummy6"}};
  for (const auto &entry : classes) {
    RTTI::TMetaClass *metaClass = registry->GetMetaClass(entry.name);
    RTTI::TMetaClass *base = registry->GetMetaClass(entry.base);
    ASSERT_NE(metaClass, nullptr) << entry.name;
    ASSERT_NE(base, nullptr) << entry.base;
    EXPECT_EQ(metaClass->GetParent(), base) << entry.name;
    EXPECT_EQ(base->GetParent(), TEvaluable::StaticMetaClass()) << entry.base;
    EXPECT_TRUE(base->IsAbstract()) << entry.base;
    EXPECT_FALSE(metaClass->IsAbstract()) << entry.name;
    refptr<RTTI::TBaseClass> made(metaClass->CreateInstance());
    ASSERT_NE(made.Get(), nullptr) << entry.name;
    EXPECT_EQ(made->GetMetaClass(), metaClass) << entry.name;
  }
  EXPECT_NE(TGetMousePosition::StaticMetaClass()->FindProperty("World"), nullptr);
  EXPECT_NE(TGetCameraDirection::StaticMetaClass()->FindProperty("Camera"), nullptr);
}

} // namespace
} // namespace Qelvane::Evaluable::TestSupport
