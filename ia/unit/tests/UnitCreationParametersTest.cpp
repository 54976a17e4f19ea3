// The creation context of a new unit and its tagged creation parameters: defaults, deep copies,
// the look-up by key, replacement of an entry and the payload kind of each tag.
#include "ia/unit/UnitCreationParameters.h"
#include "core/runtime/Exception.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Qelvane::IA {
namespace {

TEST(UnitCreationContext, StartsEmptyWithNoHandleAndCopiesItsArrays) {
  TModularUnitDynamicParameters context;
  EXPECT_FALSE(context.Handle.IsValid());
  EXPECT_EQ(context.CreationKind, 0);
  EXPECT_EQ(context.Team, nullptr);
  EXPECT_EQ(context.SavedState, nullptr);
  EXPECT_FALSE(context.ClearFlags);
  EXPECT_EQ(context.PlacementPosition[0], 0.0f);

  context.Words[0].push_back(7);
  context.Words[1].push_back(8);
  context.Handles.push_back(TModularUnitId(1, 0));
  context.CreationKind = TModularUnitDynamicParameters::kKindModularUnitFromSave;
  TModularUnitDynamicParameters copy(context);
  context.Words[0][0] = 70;
  context.Handles[0] = TModularUnitId(2, 0);
  EXPECT_EQ(copy.Words[0][0], 7u);
  EXPECT_EQ(copy.Words[1][0], 8u);
  EXPECT_EQ(copy.Handles[0], TModularUnitId(1, 0));
  EXPECT_TRUE(copy.IsRestoring());
  copy.Clear();
  EXPECT_TRUE(copy.Words[0].empty() && copy.Words[1].empty() && copy.Handles.empty());
  EXPECT_EQ(context.Handles.size(), 1u);
}

TEST(UnitCreationContext, HeadingIsTheArcTangentOfTheFirstOverTheSecond) {
  TModularUnitDynamicParameters context;
  context.Direction[0] = 1.0f;
  context.Direction[1] = 0.0f;
  EXPECT_FLOAT_EQ(context.GetHeading(), 1.5707964f);
  context.Direction[0] = 0.0f;
  context.Direction[1] = -1.0f;
  EXPECT_FLOAT_EQ(context.GetHeading(), 3.1415927f);
}

TEST(UnitCreationParameters, ModuleKeysBeatTheWholeUnitKeyAndOtherReadersTakeOnlyIt) {
  TUnitCreationParameters params;
  params.Set(58, 15, 100);
  params.Set(58, TUnitCreationParameters::kAnyModule, 200);
  struct TCase {
    std::int32_t Key;
    std::int32_t Expected;
  };
  for (const TCase &c :
       {TCase{15, 100}, TCase{3, 200}, TCase{0, 200}, TCase{-1, 200}, TCase{16, 200}}) {
    std::int32_t value = 0;
    EXPECT_TRUE(params.Get(58, c.Key, value)) << c.Key;
    EXPECT_EQ(value, c.Expected) << c.Key;
  }
  // Only a module key: readers of other keys find nothing and keep their value.
  TUnitCreationParameters moduleOnly;
  moduleOnly.Set(9, 1, 0);
  std::int32_t value = 55;
  EXPECT_FALSE(moduleOnly.Get(9, 0, value));
  EXPECT_FALSE(moduleOnly.Get(9, 2, value));
  EXPECT_FALSE(moduleOnly.Get(10, 1, value));
  EXPECT_EQ(value, 55);
  EXPECT_TRUE(moduleOnly.Get(9, 1, value));
  EXPECT_EQ(value, 0);
}

TEST(UnitCreationParameters, TheFirstOfEqualEntriesWins) {
  TUnitCreationParameters params;
  params.Set(2, TUnitCreationParameters::kAnyModule, 1);
  params.Set(2, 4, 2);
  params.Set(2, 5, 3);
  std::int32_t value = 0;
  ASSERT_TRUE(params.Get(2, 6, value));
  EXPECT_EQ(value, 1);
  ASSERT_TRUE(params.Get(2, 5, value));
  EXPECT_EQ(value, 3);
}

TEST(UnitCreationParameters, SettingATagAndKeyAgainReplacesTheValue) {
  TUnitCreationParameters params;
  params.SetTargetPosition(15, {{1.0f, 2.0f, 3.0f}});
  params.SetTargetPosition(15, {{4.0f, 5.0f, 6.0f}});
  params.SetTargetPosition(-1, {{7.0f, 8.0f, 9.0f}});
  EXPECT_EQ(params.GetCount(), 2u);
  TCreationFloat3 position;
  ASSERT_TRUE(params.Get(TUnitCreationParameters::kTagTargetPosition, 15, position));
  EXPECT_EQ(position, (TCreationFloat3{{4.0f, 5.0f, 6.0f}}));
}

TEST(UnitCreationParameters, GroupSettersRoundTrip) {
  TUnitCreationParameters params;
  params.SetOrderType(15, 6);
  params.SetMembers(15, evector<std::int32_t>{3, 4});
  params.SetTargets(15, evector<std::int32_t>{9});
  params.SetOrderParams(15, TOrderParams(1, 0, 0, 0, 1, 5, 1, 2, 0, 0, 0));
  params.SetWaitForAll(15, true);
  std::int32_t orderType = 0;
  evector<std::int32_t> members;
  evector<std::int32_t> targets;
  TOrderParams orderParams;
  bool waitForAll = false;
  EXPECT_TRUE(params.Get(TUnitCreationParameters::kTagOrderType, 15, orderType));
  EXPECT_TRUE(params.Get(TUnitCreationParameters::kTagMembers, 15, members));
  EXPECT_TRUE(params.Get(TUnitCreationParameters::kTagTargets, 15, targets));
  EXPECT_TRUE(params.Get(TUnitCreationParameters::kTagOrderParams, 15, orderParams));
  EXPECT_TRUE(params.Get(TUnitCreationParameters::kTagWaitForAll, 15, waitForAll));
  EXPECT_EQ(orderType, 6);
  EXPECT_EQ(members, (evector<std::int32_t>{3, 4}));
  EXPECT_EQ(targets, (evector<std::int32_t>{9}));
  EXPECT_EQ(orderParams, TOrderParams(1, 0, 0, 0, 1, 5, 1, 2, 0, 0, 0));
  EXPECT_TRUE(waitForAll);
}

TEST(UnitCreationParameters, WordsCarryIntegersFloatsAndObjects) {
  TUnitCreationParameters params;
  const int object = 0;
  params.Set(34, -1, &object);
  params.Set(8, -1, 2.5f);
  params.Set(23, -1, 300); // a byte tag keeps the low byte
  const int *read = nullptr;
  float real = 0.0f;
  std::int32_t byte = 0;
  EXPECT_TRUE(params.Get(34, -1, read));
  EXPECT_EQ(read, &object);
  EXPECT_TRUE(params.Get(8, -1, real));
  EXPECT_EQ(real, 2.5f);
  EXPECT_TRUE(params.Get(23, -1, byte));
  EXPECT_EQ(byte, 44);
  // A value of another kind than the tag's is refused.
  EXPECT_THROW(params.Set(1, -1, 5), EException);
  EXPECT_THROW(params.Set(38, -1, TCreationFloat3{}), EException);
  EXPECT_THROW(params.Set(0, -1, 5), EException);
  EXPECT_THROW(params.Set(66, -1, 5), EException);
  TCreationFloat3 wrongKind;
  EXPECT_FALSE(params.Get(8, -1, wrongKind));
}

TEST(UnitCreationParameters, PayloadKindsOfTheTags) {
  using EPayload = TUnitCreationParameters::EPayload;
  struct TCase {
    std::int32_t Tag;
    EPayload Kind;
  };
  const TCase cases[] = {
      {1, EPayload::Float3},         {27, EPayload::Float3},    {61, EPayload::Float3},
      {2, EPayload::Word},           {13, EPayload::Word},      {35, EPayload::Word},
      {58, EPayload::Word},          {65, EPayload::Word},      {14, EPayload::Load},
      {22, EPayload::Handle},        {45, EPayload::Handle},    {23, EPayload::Byte},
      {57, EPayload::Byte},          {64, EPayload::Byte},      {28, EPayload::Context},
      {29, EPayload::NestedList},    {36, EPayload::WordArray}, {60, EPayload::WordArray},
      {38, EPayload::String},        {39, EPayload::String},    {62, EPayload::OrderParams},
      {63, EPayload::HandleRecords}, {0, EPayload::None},       {66, EPayload::None},
  };
  for (const TCase &c : cases) {
    EXPECT_EQ(TUnitCreationParameters::GetPayloadKind(c.Tag), c.Kind) << c.Tag;
  }
}

TEST(UnitCreationParameters, NestedListsAndContextsAreCopiedInDepth) {
  TUnitCreationParameters inner;
  inner.Set(59, -1, evector<std::int32_t>{1, 2, 3});
  inner.Set(38, -1, TQelString<char>("depot"));
  TUnitCreationParameters innermost;
  innermost.Set(2, 7, 77);
  inner.Set(29, -1, innermost);

  TModularUnitDynamicParameters context;
  context.Handles.push_back(TModularUnitId(4, 1));
  context.CreationKind = 17;

  TUnitCreationParameters outer;
  outer.Set(29, -1, inner);
  outer.Set(28, -1, context);
  TCreationLoad load;
  load[2] = {30, 1, true};
  outer.Set(14, -1, load);
  outer.Set(
      63, -1,
      evector<TCreationHandleRecord>{{TModularUnitId(1, 0), TModularUnitId(2, 0), {3, 4, 5}}});

  TUnitCreationParameters copy(outer);
  // Changing the original's nested values leaves the copy's alone.
  TUnitCreationParameters changed;
  changed.Set(59, -1, evector<std::int32_t>{9});
  outer.Set(29, -1, changed);
  context.Handles[0] = TModularUnitId(5, 1);
  outer.Set(28, -1, context);
  outer.Clear();
  EXPECT_EQ(outer.GetCount(), 0u);

  TUnitCreationParameters nested;
  ASSERT_TRUE(copy.Get(29, -1, nested));
  evector<std::int32_t> members;
  ASSERT_TRUE(nested.Get(59, -1, members));
  EXPECT_EQ(members, (evector<std::int32_t>{1, 2, 3}));
  TQelString<char> name;
  ASSERT_TRUE(nested.Get(38, -1, name));
  EXPECT_EQ(name, TQelString<char>("depot"));
  TUnitCreationParameters deepest;
  ASSERT_TRUE(nested.Get(29, -1, deepest));
  std::int32_t value = 0;
  ASSERT_TRUE(deepest.Get(2, 7, value));
  EXPECT_EQ(value, 77);

  TModularUnitDynamicParameters copiedContext;
  ASSERT_TRUE(copy.Get(28, 3, copiedContext));
  EXPECT_EQ(copiedContext.CreationKind, 17);
  ASSERT_EQ(copiedContext.Handles.size(), 1u);
  EXPECT_EQ(copiedContext.Handles[0], TModularUnitId(4, 1));
  TCreationLoad copiedLoad;
  ASSERT_TRUE(copy.Get(14, -1, copiedLoad));
  EXPECT_EQ(copiedLoad[2], (TCreationLoadLine{30, 1, true}));
  evector<TCreationHandleRecord> records;
  ASSERT_TRUE(copy.Get(63, -1, records));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Values[2], 5);

  // Assignment and growth move entries without losing nested values.
  TUnitCreationParameters grown;
  for (std::int32_t key = 1; key <= 15; ++key) {
    grown.Set(29, key, inner);
  }
  TUnitCreationParameters assigned;
  assigned = grown;
  ASSERT_TRUE(assigned.Get(29, 15, nested));
  ASSERT_TRUE(nested.Get(59, -1, members));
  EXPECT_EQ(members.size(), 3u);
}

} // namespace
} // namespace Qelvane::IA
