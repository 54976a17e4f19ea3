#include "ia/movement/MouvementHandler_Barycentre.h"

#include "core3d/world/ZQueryBatchForIA.h"
#include "ia/unit/BaseUniteList.h"
#include "ia/unit/tests/SideMembersFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace Qelvane::IA {
namespace {

// Units of one side at given points, some of them revealed to the other side.
struct BarycentreFixture : UnitTest::SideMembersFixture {
  TMouvementHandler_Barycentre Handler{nullptr};
  std::unique_ptr<TZQueryBatchForIA> Batch = std::make_unique<TZQueryBatchForIA>();

  // The keyframe of one step; false when none was added.
  bool Step(TMovementKeyframe &out) {
    TMovementKeyframeList keyframes;
    Handler.StepMovement(keyframes, *Batch);
    if (keyframes.GetCount() == 0) {
      return false;
    }
    out = keyframes[0];
    return true;
  }
};

TEST_F(BarycentreFixture, StandsAtTheMeanOfTheMembersTheSideCanSee) {
  AddMember({0, 0, 0}, true);
  AddMember({10, 20, 0}, true);
  AddMember({500, 500, 0}, false);
  Handler.SetMembers(&Members, &Enemy);
  TMovementKeyframe keyframe;
  ASSERT_TRUE(Step(keyframe));
  EXPECT_EQ(keyframe.Position, (Vector3{5, 10, 0}));
  EXPECT_EQ(keyframe.Kind, TMovementKeyframe::kKindPlaced) << "first count: a jump";
  EXPECT_EQ(keyframe.Mask, TMovementKeyframe::kHasPosition);
  ASSERT_TRUE(Step(keyframe));
  EXPECT_EQ(keyframe.Kind, TMovementKeyframe::kKindFollow);
  EXPECT_EQ(Handler.GetLastMemberCount(), 2);

  // Without a side every member counts.
  Handler.SetMembers(&Members, nullptr);
  EXPECT_EQ(Handler.GetLastMemberCount(), 0);
  ASSERT_TRUE(Step(keyframe));
  EXPECT_EQ(keyframe.Position, (Vector3{170, 520.0f / 3.0f, 0}));
}

TEST_F(BarycentreFixture, AMemberLeavingMakesTheNextKeyframeAJump) {
  AddMember({0, 0, 0}, true);
  TBaseUnite &leaving = AddMember({30, 0, 0}, true);
  Handler.SetMembers(&Members, &Enemy);
  TMovementKeyframe keyframe;
  Step(keyframe);
  Step(keyframe);
  Members.Remove(&leaving);
  ASSERT_TRUE(Step(keyframe));
  EXPECT_EQ(keyframe.Kind, TMovementKeyframe::kKindPlaced);
  EXPECT_EQ(keyframe.Position, (Vector3{0, 0, 0}));
}

TEST_F(BarycentreFixture, AllMembersHiddenOrNoneMeansNoMove) {
  TBaseUnite &a = AddMember({0, 0, 0}, true);
  TBaseUnite &b = AddMember({10, 0, 0}, true);
  Handler.SetMembers(&Members, &Enemy);
  TMovementKeyframe keyframe;
  ASSERT_TRUE(Step(keyframe));
  a.ClearStatusFlag(107);
  b.ClearStatusFlag(107);
  EXPECT_FALSE(Step(keyframe));
  EXPECT_EQ(Handler.GetLastMemberCount(), 2) << "kept";
  TBaseUniteList empty;
  Handler.SetMembers(&empty, nullptr);
  EXPECT_FALSE(Step(keyframe));
  Handler.ClearMembers();
  EXPECT_FALSE(Step(keyframe));
}

} // namespace
} // namespace Qelvane::IA
