#include "core/testsupport/MessageBoxCapture.h"
#include "evaluable/ActionServices.h"
#include "evaluable/CentroidCreation.h"
#include "evaluable/StatificationException.h"
#include "evaluable/TypedCentroidCreation.h"
#include "evaluable/tests/IntrinsicCallTestSupport.h"
#include "evaluable/tests/TypingTestSupport.h"
#include "reflection/rtti/MetaClassRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace Qelvane::Evaluable::TestSupport {

class CentroidTestMobile final : public IActionMobile {
public:
  IActionCentroid *GetCentroid() const override { return Centroid; }
  const IActionMobile *GetParent() const override { return Parent; }
  Matrix3x4 GetWorldFrame() const override { return World; }
  void SetLocalFrame(const Matrix3x4 &frame) override { Local = frame; }

  IActionCentroid *Centroid = nullptr;
  const IActionMobile *Parent = nullptr;
  Matrix3x4 World{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
  Matrix3x4 Local{};
};

// A collider owning its mobile, and the factory making them; both reflected, as data names them.
class TCentroidTestCollider : public RTTI::TBaseClass, public IProjectileCollider {
  QEL_DECLARE_CLASS(TCentroidTestCollider, RTTI::TBaseClass)
  IActionMobile *GetMobile(void *actionInstance) override {
    AskedFor = actionInstance;
    return &Mobile;
  }
  CentroidTestMobile Mobile;
  void *AskedFor = nullptr;
};

class TCentroidTestColliderFactory : public RTTI::TBaseClass, public IProjectileColliderFactory {
  QEL_DECLARE_CLASS(TCentroidTestColliderFactory, RTTI::TBaseClass)
  refptr<RTTI::TBaseClass> CreateCollider() override {
    auto *collider = new TCentroidTestCollider();
    collider->Mobile.World = World;
    collider->Mobile.Parent = Parent;
    Made.push_back(collider);
    return refptr<RTTI::TBaseClass>(collider);
  }
  Matrix3x4 World{};
  const IActionMobile *Parent = nullptr;
  std::vector<TCentroidTestCollider *> Made;
};

QEL_IMPLEMENT_CLASS(TCentroidTestCollider, 0, nullptr)
QEL_IMPLEMENT_CLASS(TCentroidTestColliderFactory, 0, nullptr)

namespace {

class CentroidTestCentroid final : public IActionCentroid {
public:
  const void *GetReferenceObject() const override { return Reference; }
  float GetPlacementParameter(std::uint32_t index) const override { return Placement[index]; }
  float GetFollowingParameter() const override { return Following; }
  void SetFollowingParameter(float value) override { Following = value; }
  TTimeServer *GetTimeServer() const override { return TimeServer; }

  TActionCentroidKey Key;
  const void *Reference = nullptr;
  float Placement[2] = {};
  float Following = 0.0f;
  TTimeServer *TimeServer = nullptr;
};

class CentroidTestProvider final : public RTTI::TRefCountableThreadSafeWithVirtualDestructor {
public:
  explicit CentroidTestProvider(IActionCentroid *centroid) : Centroid(centroid) {}
  IActionCentroid *Centroid;
};

bool CentroidKeysEqual(const TActionCentroidKey &a, const TActionCentroidKey &b) {
  return a.Mobile == b.Mobile && a.ReferenceObject == b.ReferenceObject &&
         a.TimeServer == b.TimeServer && a.Offset == b.Offset &&
         a.Placement[0] == b.Placement[0] && a.Placement[1] == b.Placement[1] &&
         a.Flags[0] == b.Flags[0] && a.Flags[1] == b.Flags[1] && a.Name == b.Name;
}

class CentroidTestSequencer final : public IActionSequencerServices {
public:
  IActionMobile *FindFirstMobileInChain(void *actionInstance) override {
    return actionInstance == Action ? Owner : nullptr;
  }
  IActionCentroid *GetOrCreateCentroid(const TActionCentroidKey &key) override {
    for (const auto &centroid : Centroids) {
      if (CentroidKeysEqual(centroid->Key, key)) {
        return centroid.get();
      }
    }
    auto centroid = std::make_unique<CentroidTestCentroid>();
    centroid->Key = key;
    centroid->Reference = key.ReferenceObject;
    centroid->Placement[0] = key.Placement[0];
    centroid->Placement[1] = key.Placement[1];
    centroid->TimeServer = key.TimeServer;
    Centroids.push_back(std::move(centroid));
    return Centroids.back().get();
  }
  TThreadSafeRefCountedValue CreateCentroidProvider(IActionCentroid &centroid) override {
    return TThreadSafeRefCountedValue(new CentroidTestProvider(&centroid));
  }

  void *Action = nullptr;
  IActionMobile *Owner = nullptr;
  std::vector<std::unique_ptr<CentroidTestCentroid>> Centroids;
};

IActionCentroid *ProvidedCentroid(const TThreadSafeRefCountedValue &value) {
  auto *provider = dynamic_cast<CentroidTestProvider *>(value.Get());
  return provider != nullptr ? provider->Centroid : nullptr;
}

class CentroidCreationTest : public TypingTest {
protected:
  void SetUp() override {
    TypingTest::SetUp();
    OwnerCentroid.Reference = &ReferenceObject;
    OwnerCentroid.Placement[0] = 1.5f;
    OwnerCentroid.Placement[1] = 2.5f;
    OwnerCentroid.Following = 7.0f;
    OwnerCentroid.TimeServer = reinterpret_cast<TTimeServer *>(std::uintptr_t(0x100));
    Owner.Centroid = &OwnerCentroid;
    Sequencer.Action = &ActionInstance;
    Sequencer.Owner = &Owner;
    SetActionSequencerServices(&Sequencer);
    Context.SetActionInstance(&ActionInstance);
  }
  void TearDown() override {
    Context.SetActionInstance(nullptr);
    SetActionSequencerServices(nullptr);
    TypingTest::TearDown();
  }
  TIntrinsicTestCall *Call(TIntrinsic *intrinsic, std::initializer_list<TEvaluable *> arguments) {
    return Untyped(TIntrinsicTestCall::Make(intrinsic, arguments));
  }
  // The n values of a node of counted results.
  template <class V> std::vector<V> Values(TAbstractTypedEvaluable &node, std::uint32_t n) {
    std::vector<V> out(n);
    node.Evaluate(out.data(), n, nullptr, Context);
    return out;
  }
  // A leaf typing to per-element centroid pointers at "Particle".
  TTypingTestLeaf *CentroidsLeaf(std::vector<IActionCentroid *> centroids) {
    std::vector<TCentroidPointer> pointers;
    for (IActionCentroid *centroid : centroids) {
      pointers.push_back(reinterpret_cast<TCentroidPointer>(centroid));
    }
    auto *leaf = Untyped(new TTypingTestLeaf());
    const TVariability *level = Level(TVariabilities::Particle);
    leaf->Build = [pointers, level] { return new TValuesLeaf<TCentroidPointer>(level, pointers); };
    return leaf;
  }
  TTypingTestLeaf *PositionsLeaf(std::vector<QelVector<float, 3>> positions) {
    auto *leaf = Untyped(new TTypingTestLeaf());
    const TVariability *level = Level(TVariabilities::Particle);
    leaf->Build = [positions, level] {
      return new TValuesLeaf<QelVector<float, 3>>(level, positions);
    };
    return leaf;
  }

  int ReferenceObject = 0;
  int ActionInstance = 0;
  CentroidTestCentroid OwnerCentroid;
  CentroidTestMobile Owner;
  CentroidTestSequencer Sequencer;
};

TEST_F(CentroidCreationTest, CentroidOnTheOwnerMobileIsSharedByEqualKeys) {
  auto *nearest = Untyped(new TCreateCentroidFromNearestMobile());
  TAbstractTypedEvaluable *node = Type(*nearest);
  EXPECT_EQ(node->GetValueType(), 27);
  EXPECT_EQ(node->GetVariability(), Level(TVariabilities::Always));
  const TThreadSafeRefCountedValue first = Values<TThreadSafeRefCountedValue>(*node, 1)[0];
  const TThreadSafeRefCountedValue second = Values<TThreadSafeRefCountedValue>(*node, 1)[0];
  ASSERT_NE(first.Get(), nullptr);
  EXPECT_NE(first.Get(), second.Get()) << "a new provider at every evaluation";
  EXPECT_EQ(ProvidedCentroid(first), ProvidedCentroid(second));
  ASSERT_EQ(Sequencer.Centroids.size(), 1u);
  const TActionCentroidKey &key = Sequencer.Centroids[0]->Key;
  EXPECT_EQ(key.Mobile, &Owner);
  EXPECT_EQ(key.ReferenceObject, &ReferenceObject);
  EXPECT_EQ(key.TimeServer, OwnerCentroid.TimeServer);
  EXPECT_EQ(key.Offset, (QelVector<float, 3>{}));
  EXPECT_EQ(key.Placement[0], 1.5f);
  EXPECT_EQ(key.Placement[1], 2.5f);
  EXPECT_FALSE(key.Flags[0] || key.Flags[1]);
  EXPECT_TRUE(key.Name.empty());
}

TEST_F(CentroidCreationTest, CentroidAtAPositionIsFreeAndCarriesTheFollowingParameter) {
  for (bool useNearest : {false, true}) {
    auto *atPosition = new TCreateCentroidFromPosition();
    atPosition->UseNearestMobile = useNearest;
    TAbstractTypedEvaluable *node = Type(*Call(
        atPosition, {ValueLeaf(QelVector<float, 3>{4.0f, 5.0f, 6.0f}, TVariabilities::Frame)}));
    const TThreadSafeRefCountedValue value = Values<TThreadSafeRefCountedValue>(*node, 1)[0];
    auto *made = static_cast<CentroidTestCentroid *>(ProvidedCentroid(value));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Key.Mobile, nullptr);
    EXPECT_EQ(made->Key.Offset, (QelVector<float, 3>{4.0f, 5.0f, 6.0f}));
    EXPECT_EQ(made->Key.ReferenceObject, &ReferenceObject);
    EXPECT_EQ(made->Following, 7.0f);
  }
  EXPECT_EQ(Sequencer.Centroids.size(), 1u) << "the flag changes nothing";
}

TEST_F(CentroidCreationTest, CloneOverABatchMakesElementIFromCentroidIAndPositionI) {
  CentroidTestCentroid sources[4];
  std::vector<IActionCentroid *> pointers;
  std::vector<QelVector<float, 3>> positions;
  for (int i = 0; i < 4; ++i) {
    sources[i].Reference = &sources[i];
    sources[i].Placement[0] = float(i);
    sources[i].Following = 10.0f + float(i);
    pointers.push_back(&sources[i]);
    positions.push_back({float(i), 0.0f, 1.0f});
  }
  SetBatchSize(4);
  TAbstractTypedEvaluable *node = Type(*Call(new TCloneCentroidAndSetPosition(),
                                             {CentroidsLeaf(pointers), PositionsLeaf(positions)}));
  EXPECT_EQ(node->GetVariability(), Level(TVariabilities::Particle));
  const std::vector<TThreadSafeRefCountedValue> values =
      Values<TThreadSafeRefCountedValue>(*node, 4);
  for (int i = 0; i < 4; ++i) {
    auto *made = static_cast<CentroidTestCentroid *>(ProvidedCentroid(values[i]));
    ASSERT_NE(made, nullptr) << i;
    EXPECT_EQ(made->Key.ReferenceObject, &sources[i]) << i;
    EXPECT_EQ(made->Key.Offset, positions[i]) << i;
    EXPECT_EQ(made->Key.Placement[0], float(i)) << i;
    EXPECT_EQ(made->Following, 10.0f + float(i)) << i;
  }
  EXPECT_THROW(Type(*Call(new TCloneCentroidAndSetPosition(),
                          {PositionsLeaf(positions), PositionsLeaf(positions)})),
               EStatificationException);
}

TEST_F(CentroidCreationTest, ColliderIsPlacedInItsParentsFrame) {
  CentroidTestMobile parent;
  parent.World = Matrix3x4{{{1, 0, 0, 10}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
  refptr<TCentroidTestColliderFactory> factory(new TCentroidTestColliderFactory());
  factory->Parent = &parent;
  factory->World = Matrix3x4{{{0, -1, 0, 3}, {1, 0, 0, 3}, {0, 0, 1, 3}}};
  auto *collider = new TCreateColliderAtPosition();
  collider->ProjectileColliderFactory = refptr<RTTI::TBaseClass>(factory.Get());
  TAbstractTypedEvaluable *node = Type(*Call(
      collider, {ValueLeaf(QelVector<float, 3>{12.0f, 5.0f, 0.0f}, TVariabilities::Frame)}));
  EXPECT_EQ(node->GetValueType(), 9);
  EXPECT_EQ(node->GetVariability(), Level(TVariabilities::Always));
  const refptr<RTTI::TBaseClass> made = Values<refptr<RTTI::TBaseClass>>(*node, 1)[0];
  ASSERT_EQ(factory->Made.size(), 1u);
  EXPECT_EQ(made.Get(), factory->Made[0]);
  EXPECT_EQ(factory->Made[0]->AskedFor, &ActionInstance);
  const Matrix3x4 expected{{{0, -1, 0, 2}, {1, 0, 0, 5}, {0, 0, 1, 0}}};
  EXPECT_EQ(factory->Made[0]->Mobile.Local, expected);
}

TEST(CentroidCreationFrames, LocalFrameUndoesARotatedParent) {
  // The parent turned a quarter about z: its x axis is the world's y.
  const Matrix3x4 parent{{{0, -1, 0, 10}, {1, 0, 0, 0}, {0, 0, 1, 0}}};
  const Matrix3x4 identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
  const Matrix3x4 local = ComputeColliderLocalFrame(identity, {10.0f, 5.0f, 0.0f}, &parent);
  EXPECT_NEAR(local.m[0][3], 5.0f, 1e-6f);
  EXPECT_NEAR(local.m[1][3], 0.0f, 1e-6f);
  EXPECT_NEAR(local.m[2][3], 0.0f, 1e-6f);
  EXPECT_NEAR(local.m[0][1], 1.0f, 1e-6f) << "the parent's rotation undone";
  const Matrix3x4 unparented = ComputeColliderLocalFrame(identity, {1.0f, 2.0f, 3.0f}, nullptr);
  EXPECT_EQ(unparented.m[1][3], 2.0f);
}

TEST_F(CentroidCreationTest, MissingActionMobileOrServicesGiveNullWithOneReport) {
  Qelvane::TestSupport::MessageBoxCapture capture({1, 1, 1, 1, 1, 1});
  TAbstractTypedEvaluable *nearest = Type(*Untyped(new TCreateCentroidFromNearestMobile()));
  Context.SetActionInstance(nullptr);
  EXPECT_EQ(Values<TThreadSafeRefCountedValue>(*nearest, 1)[0].Get(), nullptr);
  EXPECT_EQ(Values<TThreadSafeRefCountedValue>(*nearest, 1)[0].Get(), nullptr);
  EXPECT_EQ(capture.Count(), 1u);
  Context.SetActionInstance(&ActionInstance);
  Sequencer.Owner = nullptr;
  EXPECT_EQ(Values<TThreadSafeRefCountedValue>(*nearest, 1)[0].Get(), nullptr);
  EXPECT_EQ(Values<TThreadSafeRefCountedValue>(*nearest, 1)[0].Get(), nullptr);
  EXPECT_EQ(capture.Count(), 2u);
  SetActionSequencerServices(nullptr);
  EXPECT_EQ(Values<TThreadSafeRefCountedValue>(*nearest, 1)[0].Get(), nullptr);
  EXPECT_EQ(capture.Count(), 3u);
  auto *collider = new TCreateColliderAtPosition();
  TAbstractTypedEvaluable *node = Type(*Call(
      collider, {ValueLeaf(QelVector<float, 3>{1.0f, 2.0f, 3.0f}, TVariabilities::Frame)}));
  EXPECT_EQ(Values<refptr<RTTI::TBaseClass>>(*node, 1)[0].Get(), nullptr);
  EXPECT_EQ(capture.Count(), 4u);
}

TEST_F(CentroidCreationTest, ClassesAreRegisteredUnderTheirIntrinsicBases) {
  RTTI::TMetaClassRegistry *registry = RTTI::TMetaClassRegistry::GetInstance();
  const struct {
    const char *name;
    RTTI::TMetaClass *parent;
  } classes[] = {{"TCreateCentroidFromPosition", TUnaryIntrinsic::StaticMetaClass()},
                 {"TCreateCentroidFromNearestMobile", TEvaluable::StaticMetaClass()},
                 {"TCloneCentroidAndSetPosition", TBinaryIntrinsic::StaticMetaClass()},
                 {"TCreateColliderAtPosition", TUnaryIntrinsic::StaticMetaClass()}};
  for (const auto &entry : classes) {
    RTTI::TMetaClass *metaClass = registry->GetMetaClass(entry.name);
    ASSERT_NE(metaClass, nullptr) << entry.name;
    EXPECT_EQ(metaClass->GetParent(), entry.parent) << entry.name;
  }
  EXPECT_NE(TCreateColliderAtPosition::StaticMetaClass()->FindProperty("ProjectileColliderFactory"),
            nullptr);
  EXPECT_NE(TCreateCentroidFromPosition::StaticMetaClass()->FindProperty("UseNearestMobile"),
            nullptr);
}

} // namespace
} // namespace Qelvane::Evaluable::TestSupport
