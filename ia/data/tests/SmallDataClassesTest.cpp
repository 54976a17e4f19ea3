// The small value classes of the simulation data: criteria ordering and saved form, grids of
// bytes and unsigned values, protected positions shared by building groups, and the module name
// bags of the start-up.
#include "core/files/MemoryStream.h"
#include "ia/data/ByteArray.h"
#include "ia/data/ClusterInitIAModuleNameBag.h"
#include "ia/data/Criterium.h"
#include "ia/data/IAModuleNameBag.h"
#include "ia/data/ProtectedPosition.h"
#include "ia/data/UnsignedArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

TCriterium MakeCriterium(float value, float secondary, float override = -1.0f,
                         bool preferred = false) {
  TCriterium criterium;
  criterium.Value = value;
  criterium.Secondary = secondary;
  criterium.Override = override;
  criterium.Preferred = preferred;
  return criterium;
}

TEST(Criterium, CompareFollowsPreferredThenToleranceThenSecondary) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char *what;
    TCriterium a;
    TCriterium b;
    int expected;
  } cases[] = {
      {"within 15: secondaries 3 < 5", MakeCriterium(100, 3), MakeCriterium(110, 5), -1},
      {"within 15: secondaries 5 > 3", MakeCriterium(100, 5), MakeCriterium(110, 3), 1},
      {"exactly 15 apart is still equal", MakeCriterium(100, 4), MakeCriterium(115, 4), 0},
      {"20 apart: values decide", MakeCriterium(100, 9), MakeCriterium(120, 1), -1},
      {"20 apart, reversed", MakeCriterium(120, 1), MakeCriterium(100, 9), 1},
      {"override 50 beats value 10", MakeCriterium(10, 0, 50), MakeCriterium(30, 0), 1},
      {"override 0 leaves value 10", MakeCriterium(10, 0, 0), MakeCriterium(30, 0), -1},
      {"preferred beats any value", MakeCriterium(0, 0, -1, true), MakeCriterium(1e6f, 9), 1},
      {"not preferred loses", MakeCriterium(1e6f, 9), MakeCriterium(0, 0, -1, true), -1},
      {"NaN value gives -1", MakeCriterium(nan, 0), MakeCriterium(10, 0), -1},
      {"NaN on the other side gives -1", MakeCriterium(10, 0), MakeCriterium(nan, 0), -1},
      {"NaN secondary gives -1", MakeCriterium(10, 1), MakeCriterium(10, nan), -1},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.a.Compare(c.b), c.expected) << c.what;
  }
  const TCriterium fresh;
  EXPECT_EQ(fresh.Override, -1.0f);
  EXPECT_FALSE(fresh.Preferred);
}

TEST(Criterium, SavesThirteenBytesAndReadsThemBack) {
  const TCriterium saved = MakeCriterium(1.5f, -2.0f, 50.0f, true);
  TMemoryStream stream;
  saved.FillState(stream);
  ASSERT_EQ(stream.GetSize(), 13u);
  const auto *bytes = static_cast<const std::uint8_t *>(stream.GetData());
  const std::uint8_t expected[13] = {0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00,
                                     0xC0, 0x00, 0x00, 0x48, 0x42, 0x01};
  EXPECT_EQ(std::memcmp(bytes, expected, 13), 0);
  stream.SetPosition(0);
  TCriterium loaded;
  ASSERT_TRUE(loaded.LoadState(stream));
  EXPECT_EQ(loaded.Value, 1.5f);
  EXPECT_EQ(loaded.Secondary, -2.0f);
  EXPECT_EQ(loaded.Override, 50.0f);
  EXPECT_TRUE(loaded.Preferred);
  // Twelve bytes are not a criterion: nothing changes.
  TMemoryStream shortStream;
  shortStream.Write(expected, 12);
  shortStream.SetPosition(0);
  TCriterium untouched;
  EXPECT_FALSE(untouched.LoadState(shortStream));
  EXPECT_EQ(untouched.Value, 0.0f);
  EXPECT_EQ(untouched.Override, -1.0f);
}

TEST(GridArrays, CellsAreStoredRowAfterRow) {
  TUnsignedArray numbers(3, 2);
  std::int32_t width = 0;
  std::int32_t height = 0;
  numbers.GetSize(width, height);
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 2);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(numbers.GetCells()[i], 0u) << "new unsigned arrays are zero";
  }
  numbers.Set(2, 1, 77);
  numbers.Set(TArrayPoint{1, 0}, 5);
  EXPECT_EQ(numbers.GetCells()[5], 77u);
  EXPECT_EQ(numbers.GetCells()[1], 5u);
  const IUnsignedArray &seen = numbers;
  EXPECT_EQ(seen.Get(2, 1), 77u);
  EXPECT_EQ(seen.Get(TArrayPoint{1, 0}), 5u);

  TByteArray bytes(3, 2, 7);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(bytes.GetCells()[i], 7);
  }
  bytes.Set(2, 1, 9);
  EXPECT_EQ(bytes.GetCells()[5], 9) << "cell (2, 1) is the last byte";
  EXPECT_EQ(static_cast<const IByteArray &>(bytes).Get(TArrayPoint{2, 1}), 9);

  TByteArray empty(-3, 4);
  empty.GetSize(width, height);
  EXPECT_EQ(width * height, 0);
  EXPECT_THROW(TUnsignedArray(1 << 20, 1 << 20), std::bad_alloc);
}

// A building group as the position sees it: drops the position from its own list, then lets the
// position go.
class ProtectedPositionGroup final : public IProtectingGroup {
public:
  ProtectedPositionGroup(std::string name, std::vector<std::string> &log)
      : Name(std::move(name)), Log(log) {}
  void Hold(TProtectedPosition *position) {
    Positions.push_back(position);
    position->AddGroup(this);
  }
  void RemovePosition(TProtectedPosition &position) override {
    Log.push_back(Name + " removes, holding " + std::to_string(position.GetGroups().size()));
    std::erase(Positions, &position);
    position.DestroyByGroup(this);
  }
  std::string Name;
  std::vector<std::string> &Log;
  std::vector<TProtectedPosition *> Positions;
};

class DestructionWatchedPosition final : public TProtectedPosition {
public:
  explicit DestructionWatchedPosition(int &destroyed) : Destroyed(destroyed) {}
  ~DestructionWatchedPosition() override { ++Destroyed; }
  int &Destroyed;
};

// Three building groups sharing one log.
class ProtectedPositionTest : public ::testing::Test {
protected:
  std::vector<std::string> log;
  ProtectedPositionGroup a{"a", log};
  ProtectedPositionGroup b{"b", log};
  ProtectedPositionGroup c{"c", log};
  int destroyed = 0;
};

TEST_F(ProtectedPositionTest, SharedByThreeGroupsItDiesWithTheLastRelease) {
  auto *position = new DestructionWatchedPosition(destroyed);
  a.Hold(position);
  b.Hold(position);
  c.Hold(position);
  EXPECT_TRUE(position->ReleaseFromGroups());
  // Every group of the copy saw a living position; the last one destroyed it.
  EXPECT_EQ(log, (std::vector<std::string>{"a removes, holding 3", "b removes, holding 2",
                                           "c removes, holding 1"}));
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(a.Positions.empty() && b.Positions.empty() && c.Positions.empty());
}

TEST_F(ProtectedPositionTest, GroupsAreRemovedByMovingTheLastAndAreNotSaved) {
  TProtectedPosition position;
  EXPECT_EQ(position.GetTag(), 0);
  EXPECT_FALSE(position.ReleaseFromGroups()) << "without groups nobody takes it";
  position.Init(1.0f, 2.0f, 3.0f, 42);
  position.AddGroup(&a);
  position.AddGroup(&b);
  position.AddGroup(&c);
  position.RemoveGroup(&a);
  ASSERT_EQ(position.GetGroups().size(), 2u);
  EXPECT_EQ(position.GetGroups()[0], &c);
  EXPECT_EQ(position.GetGroups()[1], &b);
  position.RemoveGroup(&a);
  EXPECT_EQ(position.GetGroups().size(), 2u);

  TMemoryStream stream;
  position.FillState(stream);
  EXPECT_EQ(stream.GetSize(), 16u);
  stream.SetPosition(0);
  TProtectedPosition loaded;
  ASSERT_TRUE(loaded.LoadState(stream));
  EXPECT_EQ(loaded.GetTag(), 42);
  EXPECT_EQ(loaded.GetX(), 1.0f);
  EXPECT_EQ(loaded.GetY(), 2.0f);
  EXPECT_EQ(loaded.GetZ(), 3.0f);
  EXPECT_TRUE(loaded.GetGroups().empty());
  position.RemoveGroup(&b);
  position.RemoveGroup(&c);
}

TEST_F(ProtectedPositionTest, OneGroupDroppingASharedPositionOutsideAReleaseKeepsIt) {
  auto *position = new DestructionWatchedPosition(destroyed);
  a.Hold(position);
  b.Hold(position);
  a.RemovePosition(*position);
  EXPECT_EQ(destroyed, 0) << "b still holds it";
  b.RemovePosition(*position);
  EXPECT_EQ(destroyed, 1);
}

TEST(ModuleNameBag, TwoUsersOfTheStepMakeTheBagsOnceAndTheLastOneDeletesThem) {
  ASSERT_EQ(TIAModuleNameBag::GetInstance(), nullptr);
  refptr<TClusterInitIAModuleNameBag> step(static_cast<TClusterInitIAModuleNameBag *>(
      TClusterInitIAModuleNameBag::StaticMetaClass()->CreateInstance()));
  step->Run();
  TIAModuleNameBag *bag = TIAModuleNameBag::GetInstance();
  ASSERT_NE(bag, nullptr);
  ASSERT_NE(TIAModuleNameBagKordane::GetInstance(), nullptr);
  EXPECT_EQ(bag->Visibility, TModuleNameToken("Visibility"));
  EXPECT_EQ(std::string(bag->Visibility.c_str()), "Visibility");
  step->Run();
  EXPECT_EQ(TIAModuleNameBag::GetInstance(), bag) << "the second user finds the same bag";
  step->CleanUp();
  EXPECT_EQ(TIAModuleNameBag::GetInstance(), bag) << "one user still holds the step";
  step->CleanUp();
  EXPECT_EQ(TIAModuleNameBag::GetInstance(), nullptr);
  EXPECT_EQ(TIAModuleNameBagKordane::GetInstance(), nullptr);
}

} // namespace
} // namespace Qelvane::IA
