#include "core/runtime/OrderingPredicates.h"

#include "core/runtime/FastToken.h"
#include "core/runtime/FileName.h"
#include "core/runtime/FileNameTable.h"
#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

namespace Qelvane {
namespace {

TEST(OrderingPredicates, PointersCompareThroughTheirObjects) {
  int one = 1;
  int otherOne = 1;
  int two = 2;
  const int *none = nullptr;
  struct Case {
    const int *a;
    const int *b;
    bool equal;
    bool less;
  };
  for (Case c : {Case{&one, &one, true, false}, Case{&one, &otherOne, true, false},
                 Case{&one, &two, false, true}, Case{&two, &one, false, false},
                 Case{none, &one, false, true}, Case{&one, none, false, false},
                 Case{none, none, true, false}}) {
    EXPECT_EQ(PointeeEqual()(c.a, c.b), c.equal);
    EXPECT_EQ(PointeeLess()(c.a, c.b), c.less);
  }
}

TEST(OrderingPredicates, SearchStartsAtTheGivenIndex) {
  const evector<std::uint32_t> values{5, 7, 5, 9};
  EXPECT_EQ(FindFromIndex(values, 0, 4, 5), 0u);
  EXPECT_EQ(FindFromIndex(values, 1, 4, 5), 2u);
  EXPECT_EQ(FindFromIndex(values, 1, 2, 5), 4u);
  EXPECT_EQ(FindFromIndex(values, 0, 9, 8), 4u);
}

class OrderingPredicatesWithNames : public testing::Test {
protected:
  static void SetUpTestSuite() {
    CreateFastTokenTables();
    CreateFileNameTable();
  }
};

TEST_F(OrderingPredicatesWithNames, TokenPairsOrderByTokenTextThenSignedInteger) {
  // Interned in the reverse of their text order, so that index order would give the wrong answer.
  const TFastToken2 zeta("OrderingTest_zeta");
  const TFastToken2 alpha("OrderingTest_alpha");
  ASSERT_LT(zeta.GetIndex(), alpha.GetIndex());
  using TPair = std::pair<TFastToken2, std::int32_t>;
  struct Case {
    TPair a;
    TPair b;
    bool less;
  };
  for (const Case &c : {Case{{zeta, 3}, {zeta, 5}, true}, Case{{zeta, 5}, {zeta, 3}, false},
                        Case{{zeta, 3}, {zeta, 3}, false}, Case{{alpha, 9}, {zeta, 1}, true},
                        Case{{zeta, 1}, {alpha, 9}, false}, Case{{zeta, -1}, {zeta, 2}, true},
                        Case{{TFastToken2(), 7}, {alpha, -7}, true}}) {
    EXPECT_EQ(TokenIntegerPairLess()(c.a, c.b), c.less)
        << c.a.first.c_str() << "," << c.a.second << " < " << c.b.first.c_str() << ","
        << c.b.second;
  }
}

TEST_F(OrderingPredicatesWithNames, FileNamePairsOrderByAliasThenPathThenTheSecondName) {
  const TFileName bDataA("OrdB:a.txt");
  const TFileName aDataZ("OrdA:z.txt");
  const TFileName aDataA("OrdA:a.txt");
  const TFileName aDataASub("OrdA:a.txt/inner");
  using TPair = std::pair<TFileName, TFileName>;
  struct Case {
    TPair a;
    TPair b;
    bool less;
  };
  for (const Case &c : {
           // The alias decides before the path.
           Case{{aDataZ, bDataA}, {bDataA, aDataA}, true},
           Case{{bDataA, aDataA}, {aDataZ, bDataA}, false},
           // Equal aliases: the path decides, a prefix first.
           Case{{aDataA, bDataA}, {aDataZ, aDataA}, true},
           Case{{aDataA, bDataA}, {aDataASub, aDataA}, true},
           // Equal first names: the second decides.
           Case{{aDataA, aDataZ}, {aDataA, bDataA}, true},
           Case{{aDataA, bDataA}, {aDataA, aDataZ}, false},
           Case{{aDataA, bDataA}, {aDataA, bDataA}, false},
       }) {
    EXPECT_EQ(FileNamePairLess()(c.a, c.b), c.less)
        << c.a.first.ToString().c_str() << " " << c.a.second.ToString().c_str() << " < "
        << c.b.first.ToString().c_str() << " " << c.b.second.ToString().c_str();
  }
}

// An object keyed by three pairs of words, named through its third virtual operation.
class TKeyedObject {
public:
  TKeyedObject(std::uint32_t second0, std::uint32_t second1, std::uint32_t second2,
               const char *name)
      : Name(name) {
    Pairs[0][1] = std::int32_t(second0);
    Pairs[1][1] = std::int32_t(second1);
    Pairs[2][1] = std::int32_t(second2);
  }
  virtual ~TKeyedObject() = default;
  virtual int Kind() const { return 0; }
  virtual TFastToken2 GetName() const { return Name; }
  const std::int32_t (&GetKeyPairs() const)[3][2] { return Pairs; }

private:
  std::int32_t Pairs[3][2] = {{1, 0}, {2, 0}, {3, 0}};
  TFastToken2 Name;
};

TEST_F(OrderingPredicatesWithNames, ThreePairObjectsSortByTheirFlagThenByName) {
  constexpr std::uint32_t kNegative = 0x80000000u;
  constexpr std::uint32_t kBit30 = 0x40000000u;
  struct FlagCase {
    std::uint32_t seconds[3];
    bool flag;
  };
  for (const FlagCase &c : {
           FlagCase{{0, 0, 0}, false},                          // no negative word
           FlagCase{{kBit30, kBit30, kBit30}, false},           // bit 30 without the sign
           FlagCase{{kNegative | kBit30, 0, 0}, true},          //
           FlagCase{{5, kNegative | kBit30, kNegative}, true},  // the first negative decides
           FlagCase{{5, kNegative, kNegative | kBit30}, false}, //
           FlagCase{{kBit30, 7, kNegative | kBit30 | 1}, true}, //
       }) {
    const TKeyedObject object(c.seconds[0], c.seconds[1], c.seconds[2], "");
    EXPECT_EQ(ThreePairSortFlag(object.GetKeyPairs()), c.flag)
        << std::hex << c.seconds[0] << " " << c.seconds[1] << " " << c.seconds[2];
  }

  const TKeyedObject clearZ(0, 0, 0, "OrderingTest_Z");
  const TKeyedObject clearA(0, 0, 0, "OrderingTest_A");
  const TKeyedObject setA(0, kNegative | kBit30, 0, "OrderingTest_A");
  const TKeyedObject setB(kNegative | kBit30, 0, 0, "OrderingTest_B");
  const ThreePairObjectLess less;
  EXPECT_TRUE(less(&clearZ, &setA)) << "a clear flag comes first, whatever the names";
  EXPECT_FALSE(less(&setA, &clearZ));
  EXPECT_TRUE(less(&clearA, &clearZ));
  EXPECT_FALSE(less(&clearZ, &clearA));
  EXPECT_TRUE(less(&setA, &setB));
  EXPECT_FALSE(less(&setA, &setA));
  const TKeyedObject otherClearA(0, 0, 0, "OrderingTest_A");
  EXPECT_FALSE(less(&clearA, &otherClearA)) << "equivalent";
  EXPECT_FALSE(less(&otherClearA, &clearA));
}

TEST(OrderingPredicates, CountedByteStringsAreEqualWhenTheirBytesAre) {
  const std::string text("abc\0d", 5);
  const std::string sameBytes("abc\0d", 5);
  const std::string shorter("abc");
  const std::string lastDiffers("abc\0e", 5);
  const std::string empty;
  EXPECT_TRUE(CountedBytesEqual()(text, text));
  EXPECT_TRUE(CountedBytesEqual()(text, sameBytes)) << "bytes past a NUL count";
  EXPECT_FALSE(CountedBytesEqual()(text, shorter));
  EXPECT_FALSE(CountedBytesEqual()(text, lastDiffers));
  EXPECT_TRUE(CountedBytesEqual()(empty, std::string()));
  EXPECT_FALSE(CountedBytesEqual()(empty, shorter));
  const evector<std::uint8_t> bytes{1, 2, 3};
  EXPECT_TRUE(CountedBytesEqual()(bytes, evector<std::uint8_t>{1, 2, 3}));
  EXPECT_FALSE(CountedBytesEqual()(bytes, evector<std::uint8_t>{1, 2, 4}));
}

TEST(OrderingPredicates, GenerationParametersOrderByTheirLastPositionInTheList) {
  const evector<std::string> list{"b", "a", "c", "b"}; // positions: a 1, c 2, b 3
  const LastListPositionLess<evector<std::string>> before(list);
  struct Case {
    const char *a;
    const char *b;
    bool less;
  };
  for (const Case &c :
       {Case{"a", "c", true}, Case{"c", "b", true}, Case{"b", "a", false}, Case{"a", "a", false},
        Case{"b", "missing", true}, Case{"missing", "a", false}, Case{"missing", "other", false},
        Case{"other", "missing", false}}) {
    EXPECT_EQ(before(c.a, c.b), c.less) << c.a << " < " << c.b;
  }
  const evector<std::string> none;
  const LastListPositionLess<evector<std::string>> unordered(none);
  EXPECT_FALSE(unordered("a", "b"));
  EXPECT_FALSE(unordered("b", "a"));
}

} // namespace
} // namespace Qelvane
