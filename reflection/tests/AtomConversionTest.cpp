#include "reflection/rtti/AtomConversion.h"
#include "core/math/Color.h"
#include "core/math/QelVector.h"
#include "core/runtime/FileName.h"
#include "core/runtime/LocalisationToken.h"
#include "core/runtime/QelString.h"
#include "reflection/rtti/AtomConversionException.h"
#include "reflection/rtti/AtomReadOut.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/NDFAtom.h"
#include "reflection/rtti/VectorAtom.h"
#include "reflection/tests/AtomTestSupport.h"
#include "reflection/tests/ReflectionTestClasses.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <limits>

namespace Qelvane::RTTI {
namespace {

// Casts and expects EInvalidCast (target, source), the source's count unchanged.
void ExpectInvalidCast(const TAtomRef &source, std::int32_t target, std::int32_t expectedTarget,
                       std::int32_t expectedSource) {
  const std::int32_t count = source->GetRefCount();
  try {
    CastAtom(source, target);
    ADD_FAILURE() << "cast to " << target << " succeeded";
  } catch (const EInvalidCast &error) {
    EXPECT_EQ(error.GetTargetTypeCode(), expectedTarget) << "cast to " << target;
    EXPECT_EQ(error.GetSourceTypeCode(), expectedSource) << "cast to " << target;
  }
  EXPECT_EQ(source->GetRefCount(), count);
}

TEST(AtomConversion, TheTableConvertsAndRefusesAsSpecified) {
  // Same code and "variant": the very atom.
  const TAtomRef integer = MakeAtom(7);
  EXPECT_EQ(ConvertAtom(integer, 2).Get(), integer.Get());
  EXPECT_EQ(CastAtom(integer, 16).Get(), integer.Get());
  EXPECT_EQ(integer->GetRefCount(), 1);
  const TAtomRef asFloat = CastAtom(integer, 5);
  EXPECT_NE(asFloat.Get(), integer.Get());
  EXPECT_EQ(GetAtomValue<float>(*asFloat), 7.0f);

  // Integer narrowing and widening.
  ExpectInvalidCast(MakeAtom(300), 1, 1, 2);
  ExpectInvalidCast(MakeAtom(-1), 25, 25, 2);
  ExpectInvalidCast(MakeAtom(40000), 24, 24, 2);
  EXPECT_EQ(GetAtomValue<std::uint8_t>(*CastAtom(MakeAtom(255), 1)), 255);
  EXPECT_EQ(GetAtomValue<std::int16_t>(*CastAtom(MakeAtom(-32768), 24)), -32768);
  EXPECT_EQ(GetAtomValue<std::uint32_t>(*CastAtom(MakeAtom(-1), 3)), 4294967295u);
  EXPECT_EQ(GetAtomValue<std::int32_t>(*CastAtom(MakeAtom(4294967295u), 2)), -1);
  EXPECT_EQ(GetAtomValue<std::uint64_t>(*CastAtom(MakeAtom(-1), 19)),
            std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(GetAtomValue<std::int64_t>(*CastAtom(MakeAtom(-5), 4)), -5);
  EXPECT_EQ(GetAtomValue<float>(*CastAtom(MakeAtom(true), 5)), 1.0f);

  // Reals to int: truncation within 0.001.
  EXPECT_EQ(GetAtomValue<std::int32_t>(*CastAtom(MakeAtom(3.0005f), 2)), 3);
  EXPECT_EQ(GetAtomValue<std::int32_t>(*CastAtom(MakeAtom(2.0004), 2)), 2);
  EXPECT_EQ(GetAtomValue<std::int32_t>(*CastAtom(MakeAtom(-3.0009), 2)), -3);
  EXPECT_EQ(GetAtomValue<std::int32_t>(*CastAtom(MakeAtom(-0.0005f), 2)), 0);
  ExpectInvalidCast(MakeAtom(3.9999f), 2, 2, 5);
  ExpectInvalidCast(MakeAtom(2.9996), 2, 2, 6);
  ExpectInvalidCast(MakeAtom(2.5f), 2, 2, 5);
  ExpectInvalidCast(MakeAtom(std::numeric_limits<float>::quiet_NaN()), 2, 2, 5);
  ExpectInvalidCast(MakeAtom(std::numeric_limits<double>::infinity()), 2, 2, 6);
  ExpectInvalidCast(MakeAtom(3e9f), 2, 2, 5);
  EXPECT_EQ(GetAtomValue<double>(*CastAtom(MakeAtom(0.5f), 6)), 0.5);
  EXPECT_EQ(GetAtomValue<float>(*CastAtom(MakeAtom(0.1), 5)), 0.1f);

  // Lists to vectors and colours.
  const TAtomRef pair = Testing::MakeListAtom({MakeAtom(1), MakeAtom(2.5f)});
  EXPECT_EQ(GetAtomValue<Vector2>(*CastAtom(pair, 33)), (Vector2{1.0f, 2.5f}));
  EXPECT_THROW(CastAtom(pair, 11), EInvalidSizeForCast);
  EXPECT_EQ(pair->GetRefCount(), 1);
  ExpectInvalidCast(Testing::MakeListAtom({MakeAtom(1), MakeAtom(TQelString<char>("x"))}), 33, 5, 7);
  EXPECT_EQ(GetAtomValue<Int3>(*CastAtom(Testing::MakeListAtom({MakeAtom(1), MakeAtom(2), MakeAtom(3.0f)}), 14)),
            (Int3{1, 2, 3}));
  const TAtomRef tooBright = Testing::MakeListAtom({MakeAtom(255), MakeAtom(128), MakeAtom(0), MakeAtom(256)});
  EXPECT_THROW(CastAtom(tooBright, 13), EOutOfRange);
  EXPECT_EQ(tooBright->GetRefCount(), 1);
  EXPECT_THROW(CastAtom(Testing::MakeListAtom({MakeAtom(-1), MakeAtom(0), MakeAtom(0), MakeAtom(0)}), 13),
               EOutOfRange);
  const ColorBGRA color = GetAtomValue<ColorBGRA>(
      *CastAtom(Testing::MakeListAtom({MakeAtom(255), MakeAtom(128), MakeAtom(0), MakeAtom(255)}), 13));
  EXPECT_EQ(color.r, 255);
  EXPECT_EQ(color.g, 128);
  EXPECT_EQ(color.b, 0);
  EXPECT_EQ(color.a, 255);
  const float scale = std::bit_cast<float>(0x3B808081u);
  const Vector4 floats = GetAtomValue<Vector4>(*CastAtom(MakeAtom(ColorBGRA{64, 32, 255, 0}), 12));
  EXPECT_EQ(floats, (Vector4{1.0f, 32 * scale, 64 * scale, 0.0f}));

  // No entry: empty from ConvertAtom, (target, source) from CastAtom.
  const TAtomRef small = MakeAtom<std::uint8_t>(3);
  EXPECT_FALSE(ConvertAtom(small, 2));
  ExpectInvalidCast(small, 2, 2, 1);
  EXPECT_FALSE(ConvertAtom(small, 38));
  EXPECT_FALSE(ConvertAtom(TAtomRef(), 2));
}

TEST(AtomConversion, TextsBecomeWideStringsFileNamesAndTokens) {
  const TAtomRef text = MakeAtom(TQelString<char>("GameData:/units/tank.ndf"));
  EXPECT_EQ(GetAtomValue<TQelString<char16_t>>(*CastAtom(text, 8)),
            TQelString<char16_t>(u"GameData:/units/tank.ndf"));
  const TFileName expected("GameData:/units/tank.ndf");
  EXPECT_EQ(GetAtomValue<TFileName>(*CastAtom(text, 28)), expected);
  EXPECT_EQ(GetAtomValue<TFileName>(
                *CastAtom(MakeAtom(TQelString<char16_t>(u"GameData:/units/tank.ndf")), 28)),
            expected);
  EXPECT_EQ(GetAtomValue<TQelString<char>>(*CastAtom(MakeAtom(expected), 7)), expected.ToString());
  EXPECT_EQ(GetAtomValue<TQelString<char>>(*CastAtom(MakeAtom(TQelString<char16_t>(u"abc")), 7)),
            TQelString<char>("abc"));
  EXPECT_EQ(GetAtomValue<TLocalisationToken>(*CastAtom(MakeAtom(TQelString<char>("HELLO_1")), 29)),
            TLocalisationToken("HELLO_1"));
  EXPECT_EQ(
      GetAtomValue<TLocalisationToken>(*CastAtom(MakeAtom(TQelString<char16_t>(u"HELLO_1")), 29)),
      TLocalisationToken("HELLO_1"));
}

TEST(AtomConversion, CheckAtomTypeCodeNamesBothCodes) {
  EXPECT_NO_THROW(CheckAtomTypeCode(MakeAtom(1), 2));
  try {
    CheckAtomTypeCode(MakeAtom(TQelString<char>("a")), 28);
    FAIL() << "no exception";
  } catch (const EAtomConversionException &) {
    FAIL() << "a plain EException is expected";
  } catch (const EException &error) {
    EXPECT_STREQ(error.what(), "Invalid type for property estring, expected TFileName.");
  }
  try {
    CastAtom(MakeAtom<std::uint8_t>(1), 2);
  } catch (const EException &error) {
    EXPECT_STREQ(error.what(), "EAtomConversionException");
  }
}

TEST(AtomConversion, LoaderHoldersConvertIntoNewHolders) {
  const refptr<TNDFAtom> holder(new TNDFAtom(MakeAtom(2)));
  EXPECT_EQ(holder->GetTypeCode(), 2);
  const refptr<TNDFAtom> same = CastNDFAtom(*holder, 2);
  EXPECT_NE(same.Get(), holder.Get());
  EXPECT_EQ(same->GetAtom().Get(), holder->GetAtom().Get());
  EXPECT_EQ(GetAtomValue<double>(*ConvertNDFAtom(*holder, 6)->GetAtom()), 2.0);
  EXPECT_FALSE(ConvertNDFAtom(*holder, 28));
  EXPECT_THROW(CastNDFAtom(*holder, 28), EInvalidCast);
  EXPECT_EQ(holder->GetAtom()->GetRefCount(), 2);
  EXPECT_EQ(TNDFAtom(TAtomRef()).GetTypeCode(), -1);
}

TEST(AtomReadOut, ReadsDirectlyOrThroughTheConversion) {
  const TAtomRef integer = MakeAtom(4);
  EXPECT_EQ(AtomToFloat(integer), 4.0f);
  EXPECT_EQ(integer->GetRefCount(), 1);
  EXPECT_EQ(AtomToInt(integer), 4);
  EXPECT_EQ(AtomToUnsignedShort(integer), 4);
  EXPECT_EQ(AtomToString(MakeAtom(TQelString<char>("t"))), TQelString<char>("t"));
  try {
    AtomToFloat(MakeAtom(TQelString<char>("t")));
    FAIL();
  } catch (const EInvalidCast &error) {
    EXPECT_EQ(error.GetTargetTypeCode(), 5);
    EXPECT_EQ(error.GetSourceTypeCode(), 7);
  }
  // A null object reference reads as null.
  EXPECT_FALSE(AtomToObjectRef(MakeAtom(refptr<TBaseClass>())));

  // Twenty floats end on a heap block of exactly twenty; a failure clears the vector.
  TVectorAtom::TElements elements;
  for (int i = 0; i < 20; ++i) {
    elements.push_back(i % 2 == 0 ? MakeAtom(float(i)) : MakeAtom(i));
  }
  const TAtomRef list(new TVectorAtom(std::move(elements)));
  TContiguousVectorWithInSituStorage<float, 16> floats;
  ReadVectorAtom(list, floats);
  ASSERT_EQ(floats.size(), 20u);
  EXPECT_TRUE(floats.UsesHeapBlock());
  EXPECT_EQ(floats.capacity(), 20u);
  EXPECT_EQ(floats[19], 19.0f);
  TContiguousVectorWithInSituStorage<TQelString<char>, 16> texts;
  EXPECT_THROW(ReadVectorAtom(list, texts), EInvalidCast);
  EXPECT_TRUE(texts.empty());
  TContiguousVectorWithInSituStorage<std::int32_t, 16> ints;
  EXPECT_THROW(ReadVectorAtom(MakeAtom(1), ints), EInvalidCast);
}

TEST(AtomReadOut, CollectRefPtrsChecksTheClassAndKeepsTheTargetOnFailure) {
  using namespace ReflectionTest;
  refptr<TBaseClass> circle(TTestCircle::StaticMetaClass()->CreateInstance());
  refptr<TBaseClass> shape(TTestShape::StaticMetaClass()->CreateInstance());
  refptr<TBaseClass> unrelated(TTestSharedPoolA::StaticMetaClass()->CreateInstance());
  TContiguousVectorWithInSituStorage<refptr<TBaseClass>, 16> objects;
  CollectRefPtrs(Testing::MakeListAtom({MakeAtom(circle), MakeAtom(refptr<TBaseClass>()), MakeAtom(shape)}),
                 TTestShape::StaticMetaClass(), objects);
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0], circle);
  EXPECT_FALSE(objects[1]);

  const std::int32_t unrelatedCount = unrelated->GetStrongCount();
  try {
    CollectRefPtrs(Testing::MakeListAtom({MakeAtom(shape), MakeAtom(unrelated)}), TTestShape::StaticMetaClass(),
                   objects);
    FAIL() << "an unrelated object was collected";
  } catch (const EInvalidCast &error) {
    EXPECT_EQ(error.GetTargetTypeCode(), 9);
    EXPECT_EQ(error.GetSourceTypeCode(), 9);
  }
  EXPECT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[2], shape);
  EXPECT_EQ(unrelated->GetStrongCount(), unrelatedCount);

  // An atom of another code is never read as a reference.
  EXPECT_THROW(CollectRefPtrs(Testing::MakeListAtom({MakeAtom(std::uint8_t{5})}), nullptr, objects),
               EInvalidCast);
  EXPECT_EQ(objects.size(), 3u);
}

TEST(AtomReadOut, BuildersMakeOneAtomPerElementInOrder) {
  const std::vector<int> values{1, 2, 3};
  const TAtomRef list = MakeVectorAtom(values, [](int v) { return NewAtom(v); });
  EXPECT_TRUE(list->Equals(*Testing::MakeListAtom({MakeAtom(1), MakeAtom(2), MakeAtom(3)})));
  const std::vector<std::pair<int, float>> map{{1, 0.5f}, {2, 1.5f}};
  const TAtomRef dico = MakeDicoAtom(
      map, [](const auto &e) { return e.first; }, [](const auto &e) { return e.second; },
      [](int k) { return NewAtom(k); }, [](float v) { return NewAtom(v); });
  const auto &entries = static_cast<const TDicoAtom &>(*dico).Elements;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(GetAtomValue<std::int32_t>(*entries[1].first), 2);
  EXPECT_EQ(GetAtomValue<float>(*entries[1].second), 1.5f);
  EXPECT_TRUE(MakeVectorAtom(std::vector<int>(), [](int v) { return NewAtom(v); })->IsDefault());
}

} // namespace
} // namespace Qelvane::RTTI
