// The escape target (keeping a unit away from another one) and how targets are saved by kind:
// the escape point, the end of the escape, the saved form and the refusal of unknown kinds.
#include "ia/groups/PathRequest.h"
#include "ia/groups/TargetFactory.h"
#include "ia/modular/TargetEscapeUnit.h"
#include "ia/save/SavedBytes.h"
#include "ia/unit/tests/BaseUniteTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace Qelvane::IA {
namespace {

using UnitTest::FakePosition;

class TargetEscapeUnitTest : public UnitTest::UnitWorld {
protected:
  TBaseUnite &UnitAt(const Vector3 &position) {
    TBaseUnite &unit = MakeUnit();
    auto *module = new FakePosition();
    module->Position = position;
    unit.SetPositionModule(module, true);
    return unit;
  }
  static TPathMover MoverAt(const Vector3 &position) {
    TPathMover mover;
    mover.Position = position;
    return mover;
  }
};

std::string EscapeTargetBytes(const TTarget *target) {
  return SaveToBytes([&](TSaveWriter &writer) { SaveTarget(target, writer); });
}

std::unique_ptr<TTarget> EscapeLoadTarget(const std::string &bytes, bool &failed) {
  TBytesSaveReader reader(bytes);
  std::unique_ptr<TTarget> target = LoadTarget(reader.Get());
  failed = reader.Get().HasFailed();
  return target;
}

TEST_F(TargetEscapeUnitTest, TheEscapePointLiesTheDistanceAwayFromTheOtherUnit) {
  TBaseUnite &enemy = UnitAt({100, 100, 0});
  TTargetEscapeUnit target(&enemy, 500.0f);
  EXPECT_EQ(target.GetTargetKind(), 1);
  // Straight out from the enemy through the unit: (3, 4) is the direction (0.6, 0.8).
  EXPECT_EQ(target.EscapePointFrom({130, 140, 0}), (Vector3{430, 540, 0}));
  // Standing on the enemy gives the zero direction: the unit stays.
  EXPECT_EQ(target.EscapePointFrom({100, 100, 0}), (Vector3{100, 100, 0}));
  // Without a world the path is the straight segment to the escape point, in the layer mode.
  target.ComputePath(MoverAt({130, 140, 0}));
  ASSERT_EQ(target.GetPath().GetSegmentCount(), 1u);
  EXPECT_EQ(target.GetPath().GetSegment(0).End, (Vector2{430, 540}));
  EXPECT_EQ(target.GetRequestedMode(), kPathSearchLayer);
  EXPECT_FALSE(target.NeedsNewPath(0.0f, MoverAt({130, 140, 0})));
}

TEST_F(TargetEscapeUnitTest, TheEscapeIsOverOnceTheOtherUnitIsGone) {
  TBaseUnite &enemy = UnitAt({100, 100, 0});
  TTargetEscapeUnit target(&enemy, 500.0f);
  enemy.Kill();
  EXPECT_EQ(target.GetEscapedUnit(), nullptr);
  EXPECT_TRUE(target.NeedsNewPath(0.0f, MoverAt({130, 140, 0})));
  EXPECT_EQ(target.EscapePointFrom({130, 140, 7}), (Vector3{130, 140, 7}));
  target.ComputePath(MoverAt({130, 140, 0}));
  EXPECT_EQ(target.GetPath().GetSegment(0).End, (Vector2{130, 140}));
}

TEST_F(TargetEscapeUnitTest, ASavedEscapeTargetIsItsPathDataThenTheUnitAndTheDistance) {
  TBaseUnite &enemy = UnitAt({100, 100, 0});
  TTargetEscapeUnit target(&enemy, 250.0f);
  target.ComputePath(MoverAt({130, 140, 0}));
  const std::string pathData = SaveToBytes(
      [&](TSaveWriter &writer) { target.TTargetWithPath::FillState(writer); });
  const std::string bytes = EscapeTargetBytes(&target);
  ASSERT_EQ(bytes.size(), 4 + pathData.size() + 8);
  std::int32_t code = 0;
  std::int32_t id = 0;
  float distance = 0.0f;
  std::memcpy(&code, bytes.data(), 4);
  std::memcpy(&id, bytes.data() + 4 + pathData.size(), 4);
  std::memcpy(&distance, bytes.data() + 4 + pathData.size() + 4, 4);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(bytes.substr(4, pathData.size()), pathData);
  EXPECT_EQ(id, enemy.GetObjectId());
  EXPECT_NE(id, 0);
  EXPECT_EQ(distance, 250.0f);

  bool failed = true;
  const std::unique_ptr<TTarget> loaded = EscapeLoadTarget(bytes, failed);
  EXPECT_FALSE(failed);
  ASSERT_NE(loaded, nullptr);
  const auto *escape = dynamic_cast<const TTargetEscapeUnit *>(loaded.get());
  ASSERT_NE(escape, nullptr);
  EXPECT_EQ(escape->GetEscapedUnit(), &enemy);
  EXPECT_EQ(escape->GetDistance(), 250.0f);
  EXPECT_EQ(EscapeTargetBytes(loaded.get()), bytes);

  // A unit gone since the save reads as none: the escape is over, the load is not refused.
  enemy.Kill();
  const std::unique_ptr<TTarget> orphan = EscapeLoadTarget(bytes, failed);
  EXPECT_FALSE(failed);
  ASSERT_NE(orphan, nullptr);
  EXPECT_EQ(static_cast<const TTargetEscapeUnit *>(orphan.get())->GetEscapedUnit(), nullptr);
}

TEST(TargetKinds, NoTargetIsFourZeroBytesAndUnknownKindsFailTheLoad) {
  const std::string none = EscapeTargetBytes(nullptr);
  EXPECT_EQ(none, std::string(4, '\0'));
  bool failed = true;
  EXPECT_EQ(EscapeLoadTarget(none, failed), nullptr);
  EXPECT_FALSE(failed);
  // Kinds without a class: the bytes after the code are that target's, so nothing can follow.
  for (std::int32_t code : {3, 6, -1, 0x7FFFFFFF}) {
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &code, 4);
    bytes += std::string(64, '\x01');
    EXPECT_EQ(EscapeLoadTarget(bytes, failed), nullptr) << code;
    EXPECT_TRUE(failed) << code;
  }
  EXPECT_NE(CreateTarget(1), nullptr);
  EXPECT_NE(CreateTarget(2), nullptr);
  EXPECT_NE(CreateTarget(4), nullptr);
  EXPECT_EQ(CreateTarget(3), nullptr);
}

TEST(TargetEscapeUnitRobustness, CutAndMutatedRecordsLoadWholeOrFailTheReader) {
  TTargetEscapeUnit escape(nullptr, 300.0f);
  TPathMover mover;
  mover.Position = {10, 20, 0};
  escape.ComputePath(mover);
  const std::string saved = EscapeTargetBytes(&escape);
  bool failed = false;
  for (std::size_t size = 0; size < saved.size(); ++size) {
    const std::unique_ptr<TTarget> cut = EscapeLoadTarget(saved.substr(0, size), failed);
    EXPECT_EQ(cut, nullptr) << size;
    EXPECT_TRUE(failed) << size;
  }
  for (std::size_t at = 0; at < saved.size(); ++at) {
    for (char value : {'\x00', '\xFF', '\x80', '\x03'}) {
      std::string mutated = saved;
      mutated[at] = value;
      const std::unique_ptr<TTarget> loaded = EscapeLoadTarget(mutated, failed);
      EXPECT_EQ(loaded == nullptr, failed || mutated.substr(0, 4) == std::string(4, '\0')) << at;
      if (loaded != nullptr) {
        (void)loaded->GetDestination();
        EXPECT_FALSE(EscapeTargetBytes(loaded.get()).empty());
      }
    }
  }
}

} // namespace
} // namespace Qelvane::IA
