// The generated member rows of the compiled expressions: the registration list's order and keys,
// the parameter orders, shapes, gathering instances, random flags and size classes, checked
// against the counts and examples the engine's registration data publishes (never against the
// generator's own arithmetic).
#include "evaluable/codegen/CodegenMemberTable.h"
#include "evaluable/codegen/CodegenExampleMembers.h"
#include "evaluable/codegen/tests/CodegenDifferentialHarness.h"
#include "evaluable/EvaluatorRandomGenerator.h"
#include "evaluable/GlobalEvaluableCache.h"
#include "evaluable/tests/TypingTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cmath>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace Qelvane::Evaluable::CodegenMemberTableTesting {
namespace {

using CodegenTesting::ReferenceWordHash;

constexpr std::uint32_t One = TCodegenMemberRow::ShapeOneValue;
constexpr std::uint32_t PerElement = TCodegenMemberRow::ShapeAllSinglePerElement;

std::string KeyText(const TGeneratedDigest &key) {
  std::string text;
  for (std::uint8_t byte : key.Bytes) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", byte);
    text += digits;
  }
  return text;
}

const TCodegenMemberRow &Member(const std::string &key) {
  for (const TCodegenMemberRow *row : GetCodegenMembers()) {
    if (KeyText(row->Key) == key) {
      return *row;
    }
  }
  ADD_FAILURE() << "no member " << key;
  static const TCodegenMemberRow none{};
  return none;
}

std::vector<std::uint32_t> Order(const TCodegenMemberRow &row) {
  auto order = row.GetParameterOrder();
  return {order.begin(), order.end()};
}

TEST(CodegenMemberTableTest, RegistrationListHas461DistinctKeysInItsRuns) {
  auto members = GetCodegenMembers();
  ASSERT_EQ(members.size(), 461u);
  std::set<std::string> keys;
  std::vector<std::uint32_t> runs;
  std::string previous;
  for (const TCodegenMemberRow *row : members) {
    const std::string key = KeyText(row->Key);
    EXPECT_TRUE(keys.insert(key).second) << key;
    EXPECT_EQ(std::string(row->Name), "CodeGen" + key);
    EXPECT_EQ(TEvaluableOverloadRegistry::ParseGeneratedName(row->Name), row->Key);
    if (!runs.empty() && key > previous) {
      ++runs.back();
    } else {
      runs.push_back(1);
    }
    previous = key;
  }
  EXPECT_EQ(runs, (std::vector<std::uint32_t>{404, 2, 2, 13, 20, 3, 11, 1, 5}));
  EXPECT_EQ(KeyText(members[0]->Key), "0022741df095b584b4dd9c919fba8090");
  EXPECT_EQ(KeyText(members[403]->Key), "feb9528d656565ae8b85e95c2c3e9905");
  EXPECT_EQ(KeyText(members[404]->Key), "19c5788191323292f3744107cf7722eb");
  EXPECT_EQ(KeyText(members[460]->Key), "dde1006c8d1164b13d75e74f0612e8ec");
}

TEST(CodegenMemberTableTest, OrderTablesArePermutationsAnd276AreNotTheIdentity) {
  std::uint32_t reordered = 0;
  for (const TCodegenMemberRow *row : GetCodegenMembers()) {
    auto order = Order(*row);
    std::vector<bool> seen(order.size());
    for (std::uint32_t entry : order) {
      ASSERT_LT(entry, order.size()) << row->Name;
      EXPECT_FALSE(seen[entry]) << row->Name;
      seen[entry] = true;
    }
    for (std::uint32_t i = 0; i < order.size(); ++i) {
      if (order[i] != i) {
        ++reordered;
        break;
      }
    }
  }
  EXPECT_EQ(reordered, 276u);
  EXPECT_EQ(Order(Member("004595bdccf9738fd1329ab52aceb346")),
            (std::vector<std::uint32_t>{2, 1, 0}));
  EXPECT_EQ(Order(Member("041357fbd231b55f67c4426b5f55f107")),
            (std::vector<std::uint32_t>{1, 3, 0, 2}));
  EXPECT_EQ(Order(Member("b594096b390df3dec23494784e8df751")),
            (std::vector<std::uint32_t>{3, 6, 7, 8, 9, 10, 13, 14, 15, 16, 17, 18, 19, 20, 5, 12,
                                        0, 2, 1, 4, 11}));
  EXPECT_EQ(Order(Member("dde1006c8d1164b13d75e74f0612e8ec")),
            (std::vector<std::uint32_t>{1, 2, 3, 4, 0}));
  EXPECT_EQ(Order(Member("0022741df095b584b4dd9c919fba8090")),
            (std::vector<std::uint32_t>{0, 1, 2}));
}

TEST(CodegenMemberTableTest, ShapesFollowTheKLists) {
  std::map<std::uint32_t, std::uint32_t> byShape;
  std::uint32_t withoutShape = 0;
  for (const TCodegenMemberRow *row : GetCodegenMembers()) {
    if (row->ParameterCount < 2) {
      ++withoutShape;
      continue;
    }
    ++byShape[row->Shape];
  }
  EXPECT_EQ(withoutShape, 23u);
  const std::map<std::uint32_t, std::uint32_t> published{
      {0, 24}, {1, 61}, {2, 71}, {3, 42}, {4, 30}, {5, 21},        {6, 15},
      {7, 9},  {8, 4},  {9, 5},  {16, 1}, {PerElement, 40}, {One, 115}};
  EXPECT_EQ(byShape, published);
  EXPECT_EQ(Member("0022741df095b584b4dd9c919fba8090").Shape, 2u);
  EXPECT_EQ(Member("b594096b390df3dec23494784e8df751").Shape, 16u);
  EXPECT_EQ(Member("56c1839f0cb074c871a6ea0e59d30557").Shape, TCodegenMemberRow::NoShape);
  // One-parameter members: per element, drawing per element, or one value.
  EXPECT_EQ(Member("1aeca5a83c243d1e6f2bfed7bd1ae797").Shape, PerElement);
}

TEST(CodegenMemberTableTest, RandomFlagsAndFamiliesMatchTheCounts) {
  // (result type, N) -> (members, random members).
  std::map<std::pair<std::int32_t, std::uint32_t>, std::pair<std::uint32_t, std::uint32_t>> cells;
  std::uint32_t random = 0;
  for (const TCodegenMemberRow *row : GetCodegenMembers()) {
    auto &cell = cells[{row->ResultType, row->ParameterCount}];
    ++cell.first;
    cell.second += row->Random;
    random += row->Random;
  }
  EXPECT_EQ(random, 152u);
  EXPECT_EQ(cells.size(), 48u);
  using TCell = std::tuple<std::int32_t, std::uint32_t, std::uint32_t, std::uint32_t>;
  for (auto [type, count, members, randomMembers] : {
           TCell{CodegenTypeFloat, 0, 1, 1},       TCell{CodegenTypeFloat3, 0, 1, 1},
           TCell{CodegenTypeFloat, 2, 36, 17},     TCell{CodegenTypeFloat, 3, 61, 17},
           TCell{CodegenTypeFloat3, 4, 28, 14},    TCell{CodegenTypeBool, 3, 18, 2},
           TCell{CodegenTypeInt, 7, 3, 1},         TCell{CodegenTypeUnsignedInt, 1, 2, 1},
           TCell{CodegenTypeFloat2, 4, 1, 0},      TCell{CodegenTypeInt2, 2, 1, 0},
           TCell{CodegenTypeFloat, 14, 1, 0},      TCell{CodegenTypeFloat3, 21, 1, 1}}) {
    auto cell = cells[{type, count}];
    EXPECT_EQ(cell.first, members) << type << " " << count;
    EXPECT_EQ(cell.second, randomMembers) << type << " " << count;
  }
  EXPECT_TRUE(Member("0022741df095b584b4dd9c919fba8090").Random);
  EXPECT_TRUE(Member("d9279855f6183584351e75cd67d18858").Random);
  EXPECT_FALSE(Member("004595bdccf9738fd1329ab52aceb346").Random);
}

TEST(CodegenMemberTableTest, SizeClassesByArity) {
  std::uint32_t perClass[TCodegenMemberRow::SizeClassCount] = {};
  std::map<std::uint32_t, std::uint32_t> measuredByArity;
  for (const TCodegenMemberRow *row : GetCodegenMembers()) {
    ASSERT_LT(row->ReferenceSizeClass, TCodegenMemberRow::SizeClassCount);
    ++perClass[row->ReferenceSizeClass];
    // This build's class: the smallest that holds the node, so never above the reference one,
    // and the same for every member of one arity.
    EXPECT_LE(row->Record->SizeClass, row->ReferenceSizeClass) << row->Name;
    auto [at, inserted] = measuredByArity.emplace(row->ParameterCount, row->Record->SizeClass);
    EXPECT_EQ(at->second, row->Record->SizeClass) << row->Name;
  }
  EXPECT_EQ(std::vector<std::uint32_t>(perClass, perClass + 5),
            (std::vector<std::uint32_t>{215, 203, 37, 5, 1}));
  std::uint32_t previous = 0;
  for (auto [arity, sizeClass] : measuredByArity) {
    EXPECT_GE(sizeClass, previous) << arity;
    previous = sizeClass;
  }
  EXPECT_EQ(Member("56c1839f0cb074c871a6ea0e59d30557").ReferenceSizeClass, 0u);
  EXPECT_EQ(Member("d9279855f6183584351e75cd67d18858").Record->SizeClass, 0u);
  EXPECT_EQ(Member("b594096b390df3dec23494784e8df751").ReferenceSizeClass, 4u);
  EXPECT_EQ(Member("b594096b390df3dec23494784e8df751").Record->SizeClass, 4u);
}

TEST(CodegenMemberTableTest, GatheringInstancesAreThePublished150AndSix) {
  auto gatherings = GetCodegenGatherings();
  ASSERT_EQ(gatherings.size(), 156u);
  std::uint32_t zero = 0, split = 0, perElement = 0, one = 0, oneParameter = 0;
  std::set<std::tuple<std::uint32_t, std::uint32_t, std::vector<std::int32_t>>> distinct;
  for (const TCodegenGatheringRow &row : gatherings) {
    std::vector<std::int32_t> types(row.ParameterTypes, row.ParameterTypes + row.ParameterCount);
    EXPECT_TRUE(distinct.insert({row.ParameterCount, row.Shape, types}).second);
    if (row.ParameterCount == 1) {
      ++oneParameter;
    } else if (row.Shape == 0) {
      ++zero;
    } else if (row.Shape == PerElement) {
      ++perElement;
    } else if (row.Shape == One) {
      ++one;
    } else {
      EXPECT_LT(row.Shape, row.ParameterCount);
      ++split;
    }
  }
  EXPECT_EQ(std::make_tuple(zero, split, perElement, one, oneParameter),
            std::make_tuple(9u, 97u, 8u, 36u, 6u));
  const std::vector<std::int32_t> iiiuff{CodegenTypeInt,         CodegenTypeInt,
                                         CodegenTypeInt,         CodegenTypeUnsignedInt,
                                         CodegenTypeFloat,       CodegenTypeFloat};
  EXPECT_TRUE(distinct.count({6, One, iiiuff}));
  // Every member's gathering is its own arity, shape and types.
  for (const TCodegenMemberRow *row : GetCodegenMembers()) {
    if (row->ParameterCount == 0) {
      EXPECT_EQ(row->Gathering, TCodegenMemberRow::NoGathering);
      continue;
    }
    ASSERT_LT(row->Gathering, gatherings.size()) << row->Name;
    const TCodegenGatheringRow &gathering = gatherings[row->Gathering];
    EXPECT_EQ(gathering.ParameterCount, row->ParameterCount) << row->Name;
    EXPECT_EQ(gathering.Shape, row->Shape) << row->Name;
    for (std::uint32_t i = 0; i < row->ParameterCount; ++i) {
      EXPECT_EQ(gathering.ParameterTypes[i], row->ParameterTypes[i]) << row->Name;
    }
  }
}

TEST(CodegenMemberTableTest, WorkedExampleRows) {
  const TCodegenMemberRow &worked = Member("0022741df095b584b4dd9c919fba8090");
  EXPECT_EQ(worked.ResultType, CodegenTypeFloat);
  EXPECT_EQ(std::vector<std::int32_t>(worked.GetParameterTypes().begin(),
                                      worked.GetParameterTypes().end()),
            (std::vector<std::int32_t>{CodegenTypeFloat, CodegenTypeFloat, CodegenTypeFloat}));
  const TCodegenMemberRow &widest = Member("b594096b390df3dec23494784e8df751");
  EXPECT_EQ(widest.ResultType, CodegenTypeFloat3);
  ASSERT_EQ(widest.ParameterCount, 21u);
  for (std::uint32_t i = 0; i < 21; ++i) {
    const bool vector = i == 14 || i == 15 || i >= 18;
    EXPECT_EQ(widest.ParameterTypes[i], vector ? CodegenTypeFloat3 : CodegenTypeFloat) << i;
  }
  const TCodegenMemberRow &parameterless = Member("56c1839f0cb074c871a6ea0e59d30557");
  EXPECT_EQ(parameterless.ParameterCount, 0u);
  EXPECT_EQ(parameterless.ParameterTypes, nullptr);
  EXPECT_EQ(parameterless.ResultType, CodegenTypeFloat);
}

TEST(CodegenMemberTableTest, RecordsAgreeWithTheirRows) {
  std::uint32_t withBody = 0;
  for (const TCodegenMemberRow *row : GetCodegenMembers()) {
    const TCodegenMemberRecord &record = *row->Record;
    EXPECT_STREQ(record.Name, row->Name);
    EXPECT_EQ(record.ResultType, row->ResultType) << row->Name;
    ASSERT_EQ(record.ParameterCount, row->ParameterCount) << row->Name;
    for (std::uint32_t i = 0; i < row->ParameterCount; ++i) {
      EXPECT_EQ(record.ParameterTypes[i], row->ParameterTypes[i]) << row->Name << " p" << i;
      EXPECT_EQ(record.Order[i], row->ParameterOrder[i]) << row->Name;
    }
    // The parameterless members gather nothing, drawing per element.
    EXPECT_EQ(record.Shape, row->ParameterCount == 0 ? CodegenShapePerElementDraws : row->Shape);
    EXPECT_EQ(record.Random, row->Random) << row->Name;
    EXPECT_EQ(record.BlockSize, CodegenBlockSizes[record.SizeClass]) << row->Name;
    const bool body = record.Factory != &CreateCodegenMemberWithoutBody;
    withBody += body;
    // The checks of a compiled body start from its tree.
    EXPECT_TRUE(row->Tree != nullptr || !body) << row->Name;
  }
  // Every registered expression has its compiled member.
  EXPECT_EQ(withBody, GetCodegenMembers().size());
}

// The hand-written examples the node tests build describe the same members as the table.
template <class E> void ExpectSameMember() {
  const TCodegenMemberRecord expected = CodegenMemberRecord<E>();
  const TCodegenMemberRecord &actual = *Member(E::Key).Record;
  EXPECT_STREQ(actual.Name, expected.Name);
  EXPECT_EQ(actual.ResultType, expected.ResultType) << E::Key;
  EXPECT_EQ(actual.Shape, expected.Shape) << E::Key;
  EXPECT_EQ(actual.Random, expected.Random) << E::Key;
  EXPECT_EQ(actual.SizeClass, expected.SizeClass) << E::Key;
  ASSERT_EQ(actual.ParameterCount, expected.ParameterCount) << E::Key;
  for (std::uint32_t i = 0; i < actual.ParameterCount; ++i) {
    EXPECT_EQ(actual.ParameterTypes[i], expected.ParameterTypes[i]) << E::Key;
    EXPECT_EQ(actual.Order[i], expected.Order[i]) << E::Key;
  }
  EXPECT_NE(actual.Factory, &CreateCodegenMemberWithoutBody) << E::Key;
}

TEST(CodegenMemberTableTest, HandWrittenExamplesMatchTheirRows) {
  using namespace CodegenExamples;
  ExpectSameMember<TEvaluatorCodeGen_0022741df095b584b4dd9c919fba8090>();
  ExpectSameMember<TEvaluatorCodeGen_56c1839f0cb074c871a6ea0e59d30557>();
  ExpectSameMember<TEvaluatorCodeGen_d9279855f6183584351e75cd67d18858>();
  ExpectSameMember<TEvaluatorCodeGen_041357fbd231b55f67c4426b5f55f107>();
  ExpectSameMember<TEvaluatorCodeGen_6fbe142876642467cb99a79ef6b488a3>();
  ExpectSameMember<TEvaluatorCodeGen_eec8e18dc830d672176c2538227d226c>();
  ExpectSameMember<TEvaluatorCodeGen_36e6eae6c5e7fd75711c0bac2cfa0543>();
  ExpectSameMember<TEvaluatorCodeGen_bd4b2cbc879c6bbaf586e3ad0fabcf96>();
  ExpectSameMember<TEvaluatorCodeGen_b594096b390df3dec23494784e8df751>();
}

TGeneratedDigest DigestOf(const char *key) {
  return TEvaluableOverloadRegistry::ParseGeneratedName((std::string("CodeGen") + key).c_str());
}

// The member table entered in a registry, and the nodes it builds.
class CodegenMemberRegistrationTest : public TestSupport::TypingTest {
protected:
  void SetUp() override {
    TypingTest::SetUp();
    RegisterCodegenMemberTable(*Registry);
  }
  // The registry's node for the key on the leaves, standing in for a fresh interpreted node. The
  // cache owns every node it hands out, with its twin; the test owns the stand-in otherwise.
  TAbstractTypedEvaluable *Build(const TGeneratedDigest &digest,
                                 std::vector<TAbstractTypedEvaluable *> leaves) {
    auto *root = new TestSupport::TValuesLeaf<float>(Level(TVariabilities::Frame), {0.0f});
    TAbstractTypedEvaluable *node = Registry->CreateGenerated(
        *root, digest, leaves.data(), std::uint32_t(leaves.size()), *Cache, nullptr);
    if (node == nullptr) {
      Keep(root);
    }
    return node;
  }
  std::array<std::uint32_t, 4> Words() {
    std::array<std::uint32_t, 4> words;
    GetEvaluatorRandomGenerator(Context).GetWords(words.data());
    return words;
  }
};

// The draws of the two forms (single-element: the word times 2^-32 rounded to float; 4-wide: the
// low 23 bits as a fraction).
float SingleDraw(std::uint32_t word) { return float(double(word) * 0x1p-32); }
float WideDraw(std::uint32_t word) {
  return std::bit_cast<float>((word & 0x7FFFFFu) | 0x3F800000u) - 1.0f;
}

TEST_F(CodegenMemberRegistrationTest, WorkedExampleBuildsAndEvaluatesBothForms) {
  const TGeneratedDigest key = DigestOf("0022741df095b584b4dd9c919fba8090");
  SetBatchSize(8);
  const std::vector<float> p2{1, 2, 3, 4, 5, 6, 7, 8};
  TAbstractTypedEvaluable *node = Build(key, {Single(1.0f), Single(2.0f), Batch<float>(p2)});
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetValueType(), CodegenTypeFloat);
  EXPECT_EQ(node->GetFlags() & 0x48, 0x48);
  // Eight elements: two 4-wide groups, each one draw of the four words.
  const auto before = Words();
  const std::vector<float> values = EvaluateValues<float>(*node, 8);
  EXPECT_EQ(ReferenceWordHash(0xDEADBEEFu), 0u);
  std::uint32_t words[8] = {before[0], before[1], before[2], before[3]};
  for (int j = 0; j < 4; ++j) {
    words[4 + j] = ReferenceWordHash(before[j]);
  }
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(values[i], (1.0f + 2.0f * WideDraw(words[i])) * p2[i]) << i;
  }
  // Seven elements: single-element draws of the next seven words.
  SetBatchSize(7);
  const auto next = Words();
  const std::vector<float> seven = EvaluateValues<float>(*node, 7);
  EXPECT_EQ(seven[0], (1.0f + 2.0f * SingleDraw(next[0])) * p2[0]);
  EXPECT_EQ(seven[3], (1.0f + 2.0f * SingleDraw(next[3])) * p2[3]);
}

TEST_F(CodegenMemberRegistrationTest, KeysFindTheirMembersWhateverTheCaseAndNothingElse) {
  std::string upper = "0022741DF095B584B4DD9C919FBA8090";
  EXPECT_EQ(DigestOf(upper.c_str()), DigestOf("0022741df095b584b4dd9c919fba8090"));
  EXPECT_NE(Build(DigestOf(upper.c_str()), {Single(1.0f), Single(2.0f), Single(3.0f)}), nullptr);
  // One digit changed: no member.
  EXPECT_EQ(Build(DigestOf("0022741df095b584b4dd9c919fba8091"),
                  {Single(1.0f), Single(2.0f), Single(3.0f)}),
            nullptr);
  // A member without a compiled body would answer null, leaving the interpreted tree; every row
  // has its body now, so the bodiless factory is asked directly.
  std::vector<TAbstractTypedEvaluable *> leaves{Single(1.0f), Single(1.0f), Single(1.0f)};
  EXPECT_EQ(CreateCodegenMemberWithoutBody(leaves.data(), 3, nullptr), nullptr);
  // Leaves of other value types than the member's row: no node.
  EXPECT_EQ(Build(DigestOf("0022741df095b584b4dd9c919fba8090"),
                  {Single(1.0f), Single(std::int32_t(2)), Single(3.0f)}),
            nullptr);
}

// A member that keeps its tree registers no node for its key, though its compiled node builds
// (and the differential tests check it); the next row's key still finds its member.
TEST_F(CodegenMemberRegistrationTest, MembersThatKeepTheirTreesBuildNoNode) {
  std::uint32_t kept = 0;
  for (const TCodegenMemberRow *row : GetCodegenMembers()) {
    if (row->KeptTree == nullptr || row->ParameterCount != 2 ||
        row->ParameterTypes[0] != CodegenTypeFloat || row->ParameterTypes[1] != CodegenTypeFloat) {
      continue;
    }
    ++kept;
    EXPECT_EQ(Build(row->Key, {Single(1.0f), Single(2.0f)}), nullptr) << row->Name;
    std::vector<TAbstractTypedEvaluable *> leaves{Single(1.0f), Single(2.0f)};
    const std::unique_ptr<TAbstractTypedEvaluable> compiled(
        row->Record->Factory(leaves.data(), 2, nullptr));
    EXPECT_NE(compiled, nullptr) << row->Name;
  }
  EXPECT_GT(kept, 0u);
  EXPECT_NE(Build(DigestOf("0022741df095b584b4dd9c919fba8090"),
                  {Single(1.0f), Single(2.0f), Single(3.0f)}),
            nullptr);
}

TEST_F(CodegenMemberRegistrationTest, ParameterlessMembersDrawPerElement) {
  TAbstractTypedEvaluable *coin = Build(DigestOf("56c1839f0cb074c871a6ea0e59d30557"), {});
  TAbstractTypedEvaluable *triple = Build(DigestOf("d9279855f6183584351e75cd67d18858"), {});
  ASSERT_NE(coin, nullptr);
  ASSERT_NE(triple, nullptr);
  // One value per call below eight: 1 exactly when the word's top bit is set.
  auto words = Words();
  const std::vector<float> flips = EvaluateValues<float>(*coin, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(flips[i], words[i] >= 0x80000000u ? 1.0f : 0.0f) << i;
  }
  // Eight: the 4-wide form rounds the 23-bit draw half to even.
  words = Words();
  const std::vector<float> wide = EvaluateValues<float>(*coin, 8);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(wide[i], (words[i] & 0x7FFFFFu) > 0x400000u ? 1.0f : 0.0f) << i;
  }
  words = Words();
  const std::vector<Vector3> points = EvaluateValues<Vector3>(*triple, 8);
  for (int i = 0; i < 4; ++i) {
    const float r = WideDraw(words[i]);
    EXPECT_EQ(points[i], (Vector3{r, r, r})) << i;
  }
  EXPECT_EQ(points[4].x, points[4].z);
}

TEST_F(CodegenMemberRegistrationTest, CacheOwnsParameterlessNodesAndDestroysThemOnce) {
  const std::int64_t live = GetLiveCodegenNodeCount();
  // Interpreted stand-ins the cache keeps, as typing's nodes are.
  auto lookup = [&] {
    auto *root = new TestSupport::TValuesLeaf<float>(Level(TVariabilities::Frame), {0.0f});
    Cache->KeepNode(root);
    return Registry->CreateGenerated(*root, DigestOf("56c1839f0cb074c871a6ea0e59d30557"), nullptr,
                                     0, *Cache, nullptr);
  };
  TAbstractTypedEvaluable *coin = lookup();
  TAbstractTypedEvaluable *again = lookup();
  ASSERT_NE(coin, nullptr);
  // Never merged: two lookups, two nodes, both held by the cache until it lets them go.
  EXPECT_NE(coin, again);
  EXPECT_FALSE(coin->IsShareable());
  EXPECT_EQ(GetLiveCodegenNodeCount(), live + 2);
  Cache->Clear();
  EXPECT_EQ(Cache->GetKeptNodeCount(), 0u);
  EXPECT_EQ(GetLiveCodegenNodeCount(), live);
}

// A member's factory called directly, as the registry calls it; the test owns the node.
TEST_F(CodegenMemberRegistrationTest, FactoryStoresTheLeavesInItsOrderAndRewritesTheList) {
  TAbstractTypedEvaluable *a = Single(2.0f);
  TAbstractTypedEvaluable *b = Single(3.0f);
  TAbstractTypedEvaluable *c = Single(5.0f);
  TAbstractTypedEvaluable *d = Single(7.0f);
  std::vector<TAbstractTypedEvaluable *> list{a, b, c, d};
  const TCodegenMemberRow &row = Member("041357fbd231b55f67c4426b5f55f107");
  std::unique_ptr<TAbstractTypedEvaluable> node(row.Record->Factory(list.data(), 4, nullptr));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(list, (std::vector<TAbstractTypedEvaluable *>{b, d, a, c}));
  ASSERT_EQ(node->GetChildCount(), 4u);
  EXPECT_EQ(node->GetChild(0), b);
  EXPECT_EQ(node->GetChild(1), d);
  EXPECT_EQ(node->GetChild(2), a);
  EXPECT_EQ(node->GetChild(3), c);
  // lerp(p0 * p2, p1 * p2, p3) * p0 with p0 = 3, p1 = 7, p2 = 2, p3 = 5.
  EXPECT_EQ(EvaluateValues<float>(*node, 1)[0], (6.0f + (14.0f - 6.0f) * 5.0f) * 3.0f);
  // A wrong count or value type gives no node and leaves the list as it was.
  std::vector<TAbstractTypedEvaluable *> three{a, b, c};
  EXPECT_EQ(row.Record->Factory(three.data(), 3, nullptr), nullptr);
  std::vector<TAbstractTypedEvaluable *> mixed{a, b, c, Single(std::int32_t(7))};
  EXPECT_EQ(row.Record->Factory(mixed.data(), 4, nullptr), nullptr);
  EXPECT_EQ(mixed[0], a);
}

TEST_F(CodegenMemberRegistrationTest, WidestMemberReordersAll21LeavesInTheLargestClass) {
  const TCodegenMemberRow &row = Member("b594096b390df3dec23494784e8df751");
  EXPECT_EQ(row.Record->SizeClass, CodegenSizeClassCount - 1);
  std::vector<TAbstractTypedEvaluable *> leaves;
  for (int i = 0; i < 21; ++i) {
    leaves.push_back(Single(float(i)));
  }
  std::vector<TAbstractTypedEvaluable *> list = leaves;
  ASSERT_TRUE(RemapCodeGenParameters(list.data(), 21, row.ParameterOrder));
  const int published[21] = {3, 6, 7, 8, 9, 10, 13, 14, 15, 16, 17, 18, 19, 20, 5, 12, 0, 2, 1, 4, 11};
  for (int i = 0; i < 21; ++i) {
    EXPECT_EQ(list[i], leaves[published[i]]) << i;
  }
}

TEST_F(CodegenMemberRegistrationTest, DoubleDrawMembersAndTheSignOfZero) {
  // rnd() * p0, the draw and the product in double precision, shared by two members.
  for (const char *key : {"0cc838dfbf848d8318c29804ce0cdea8", "d123e5177f120a79546f56bfca2ebba1"}) {
    std::vector<TAbstractTypedEvaluable *> leaves{Single(3.0f)};
    std::unique_ptr<TAbstractTypedEvaluable> node(
        Member(key).Record->Factory(leaves.data(), 1, nullptr));
    ASSERT_NE(node, nullptr);
    auto words = Words();
    const std::vector<float> five = EvaluateValues<float>(*node, 5);
    EXPECT_EQ(five[0], float(double(words[0]) * 0x1p-32 * 3.0));
    EXPECT_EQ(five[3], float(double(words[3]) * 0x1p-32 * 3.0));
    words = Words();
    const std::vector<float> eight = EvaluateValues<float>(*node, 8);
    EXPECT_EQ(eight[2], WideDraw(words[2]) * 3.0f) << key;
  }
  // p0 * -(p2 * p1): -0 from the single-element form, +0 from the 4-wide one.
  SetBatchSize(8);
  std::vector<TAbstractTypedEvaluable *> leaves{Single(1.0f), Batch<float>({0.0f}),
                                                Batch<float>({1.0f})};
  std::unique_ptr<TAbstractTypedEvaluable> negate(
      Member("c849a0e7336401c55cd100d601c561a2").Record->Factory(leaves.data(), 3, nullptr));
  ASSERT_NE(negate, nullptr);
  EXPECT_TRUE(std::signbit(EvaluateValues<float>(*negate, 1)[0]));
  const std::vector<float> wide = EvaluateValues<float>(*negate, 8);
  EXPECT_EQ(wide[0], 0.0f);
  EXPECT_FALSE(std::signbit(wide[0]));
}

TEST_F(CodegenMemberRegistrationTest, ConstantParametersAreKeptInTheBuffer) {
  // (p0 == p1 and p3 >= p2) and p4 >= p5 over int, int, int, unsigned, float, float; one value.
  auto *p3 = Counting<std::uint32_t>(TVariabilities::Constant, {0xFFFFFFFFu});
  auto *p4 = Counting<float>(TVariabilities::Constant, {2.0f});
  // Its order table (0 1 3 2 4 5) takes p3 from the third leaf and p2 from the fourth.
  std::vector<TAbstractTypedEvaluable *> leaves{Single(std::int32_t(4)), Single(std::int32_t(4)),
                                                p3, Single(std::int32_t(-2)), p4, Single(1.0f)};
  std::unique_ptr<TAbstractTypedEvaluable> node(
      Member("bd4b2cbc879c6bbaf586e3ad0fabcf96").Record->Factory(leaves.data(), 6, nullptr));
  ASSERT_NE(node, nullptr);
  using TNodeBase = TBaseBaseTypedNAryEvaluableWithEvaluator<bool, 6, TCodegenVariant>;
  const TBaseMiniConstantBufferForCodegen *buffer =
      static_cast<TNodeBase *>(node.get())->GetMiniConstantBuffer();
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->Mask, 0b11000u);
  EXPECT_EQ(p3->Evaluations, 1u);
  EXPECT_EQ(p4->Evaluations, 1u);
  // p3 is -1 read as signed, so -1 >= -2 holds; ten values asked, one written.
  bool out[10] = {};
  node->Evaluate(out, 10, nullptr, Context);
  EXPECT_TRUE(out[0]);
  EXPECT_FALSE(out[1]);
  EXPECT_EQ(p3->Evaluations + p4->Evaluations, 2u);
}

} // namespace
} // namespace Qelvane::Evaluable::CodegenMemberTableTesting
