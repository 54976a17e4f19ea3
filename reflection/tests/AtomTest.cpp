#include "reflection/rtti/Atom.h"
#include "core/math/Color.h"
#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"
#include "core/runtime/FileName.h"
#include "core/runtime/GUID.h"
#include "core/runtime/LocalisationToken.h"
#include "core/runtime/MD5Digest.h"
#include "core/runtime/QelString.h"
#include "reflection/rtti/AtomConversionException.h"
#include "reflection/rtti/AtomPools.h"
#include "reflection/rtti/AtomValueCode.h"
#include "reflection/rtti/DicoAtom.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/PairAtom.h"
#include "reflection/rtti/RefCountableThreadSafe.h"
#include "reflection/rtti/TypeCodes.h"
#include "reflection/rtti/VectorAtom.h"
#include "reflection/tests/ReflectionTestClasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace Qelvane::RTTI {
namespace {

TEST(TypeCodeTables, NamesSizesAndClassesFollowTheTable) {
  for (std::int32_t code : {32, 22, -1, 38}) {
    EXPECT_STREQ(GetAtomTypeCodeName(code), "<Unknown>") << code;
  }
  EXPECT_STREQ(GetAtomTypeCodeName(16), "variant");
  EXPECT_STREQ(GetAtomTypeCodeName(30), "COMPRESSIBLE_RAWSTORAGE(Atom)");
  EXPECT_STREQ(GetTypeCodeName(-1), "Unknown");
  EXPECT_EQ(GetTypeCodeName(38), nullptr);
  EXPECT_EQ(GetTypeCodeName(-2), nullptr);
  EXPECT_STREQ(GetTypeCodeName(22), "PRefCountableWithVirtualDestructor");
  EXPECT_STREQ(GetTypeCodeName(32), "int4");
  EXPECT_EQ(GetTypeCodeSize(15), 64u);
  EXPECT_EQ(GetTypeCodeSize(26), 16u);
  EXPECT_EQ(GetTypeCodeSize(17), 0u);
  EXPECT_EQ(GetTypeCodeSize(38), 0u);
  EXPECT_EQ(GetTypeCodeSize(9), sizeof(void *));
  EXPECT_TRUE(IsObjectPointerTypeCode(27));
  EXPECT_FALSE(IsObjectPointerTypeCode(10));
  EXPECT_FALSE(IsPlainValueTypeCode(28));
  EXPECT_TRUE(IsPlainValueTypeCode(29));
  EXPECT_FALSE(IsPlainValueTypeCode(-1));
}

// Makes a default atom of T and checks its code and that its block is a live block of the region
// the code belongs to, and of no other region.
template <class T> void ExpectAtomInItsRegion(std::int32_t code, EAtomRegion region) {
  std::int32_t before[kAtomRegionCount];
  for (std::uint32_t r = 0; r < kAtomRegionCount; ++r) {
    before[r] = GetAtomRegionLiveCount(EAtomRegion(r));
  }
  {
    TAtomRef atom = MakeAtom<T>(T());
    EXPECT_EQ(atom->GetTypeCode(), code);
    EXPECT_TRUE(atom->IsDefault()) << code;
    EXPECT_TRUE(IsLiveAtomRegionBlock(region, atom.Get())) << code;
    for (std::uint32_t r = 0; r < kAtomRegionCount; ++r) {
      EXPECT_EQ(GetAtomRegionLiveCount(EAtomRegion(r)), before[r] + (EAtomRegion(r) == region))
          << "code " << code << " region " << r;
    }
    TAtomRef clone(atom->Clone());
    EXPECT_TRUE(IsLiveAtomRegionBlock(region, clone.Get())) << code;
    EXPECT_TRUE(clone->Equals(*atom)) << code;
  }
  EXPECT_EQ(GetAtomRegionLiveCount(region), before[static_cast<int>(region)]) << code;
}

TEST(Atom, EveryAtomClassComesFromTheRegionOfItsCode) {
  using R = EAtomRegion;
  ExpectAtomInItsRegion<bool>(0, R::Small);
  ExpectAtomInItsRegion<std::uint8_t>(1, R::Small);
  ExpectAtomInItsRegion<std::int32_t>(2, R::Small);
  ExpectAtomInItsRegion<std::uint32_t>(3, R::Small);
  ExpectAtomInItsRegion<std::int64_t>(4, R::Small);
  ExpectAtomInItsRegion<float>(5, R::Small);
  ExpectAtomInItsRegion<double>(6, R::Small);
  ExpectAtomInItsRegion<TQelString<char>>(7, R::Small);
  ExpectAtomInItsRegion<TQelString<char16_t>>(8, R::Small);
  ExpectAtomInItsRegion<refptr<TBaseClass>>(9, R::Small);
  ExpectAtomInItsRegion<const TMetaClass *>(10, R::Small);
  ExpectAtomInItsRegion<Vector3>(11, R::Medium);
  ExpectAtomInItsRegion<Vector4>(12, R::Medium);
  ExpectAtomInItsRegion<ColorBGRA>(13, R::Small);
  ExpectAtomInItsRegion<Int3>(14, R::Medium);
  ExpectAtomInItsRegion<Matrix4x4>(15, R::Matrix);
  ExpectAtomInItsRegion<std::uint64_t>(19, R::Small);
  ExpectAtomInItsRegion<TRawByteStorage>(20, R::Small);
  ExpectAtomInItsRegion<TClassWithVirtualDestructor *>(21, R::Small);
  ExpectAtomInItsRegion<TRefCountableWithVirtualDestructor *>(22, R::Small);
  ExpectAtomInItsRegion<std::int16_t>(24, R::Small);
  ExpectAtomInItsRegion<std::uint16_t>(25, R::Small);
  ExpectAtomInItsRegion<TGUID>(26, R::Medium);
  ExpectAtomInItsRegion<TRefCountableThreadSafeWithVirtualDestructor *>(27, R::Small);
  ExpectAtomInItsRegion<refptr<TRefCountableThreadSafeWithVirtualDestructor>>(27, R::Small);
  ExpectAtomInItsRegion<TFileName>(28, R::Small);
  ExpectAtomInItsRegion<TLocalisationToken>(29, R::Small);
  ExpectAtomInItsRegion<TCompressibleByteStorage>(30, R::Medium);
  ExpectAtomInItsRegion<Int2>(31, R::Small);
  ExpectAtomInItsRegion<Int4>(32, R::Medium);
  ExpectAtomInItsRegion<Vector2>(33, R::Small);
  ExpectAtomInItsRegion<TBaseClass *>(35, R::Small);
  ExpectAtomInItsRegion<TClassWithoutVirtualDestructor *>(36, R::Small);
  ExpectAtomInItsRegion<MD5Digest>(37, R::Medium);

  const std::int32_t pairs = GetAtomRegionLiveCount(R::Small);
  const std::int32_t lists = GetAtomRegionLiveCount(R::List);
  const std::int32_t dicos = GetAtomRegionLiveCount(R::Dico);
  TAtomRef pair(new TPairAtom());
  TAtomRef list(new TVectorAtom());
  TAtomRef dico(new TDicoAtom());
  EXPECT_TRUE(IsLiveAtomRegionBlock(R::Small, pair.Get()));
  EXPECT_TRUE(IsLiveAtomRegionBlock(R::List, list.Get()));
  EXPECT_TRUE(IsLiveAtomRegionBlock(R::Dico, dico.Get()));
  EXPECT_EQ(GetAtomRegionLiveCount(R::Small), pairs + 1);
  EXPECT_EQ(GetAtomRegionLiveCount(R::List), lists + 1);
  EXPECT_EQ(GetAtomRegionLiveCount(R::Dico), dicos + 1);
  EXPECT_EQ(pair->GetTypeCode(), 34);
  EXPECT_EQ(list->GetTypeCode(), 17);
  EXPECT_EQ(dico->GetTypeCode(), 18);
}

TEST(Atom, FloatDefaultsAndEqualityAreIEEE) {
  EXPECT_TRUE(MakeAtom(-0.0f)->IsDefault());
  EXPECT_TRUE(MakeAtom(-0.0f)->Equals(*MakeAtom(0.0f)));
  const TAtomRef nan = MakeAtom(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FALSE(nan->IsDefault());
  EXPECT_FALSE(nan->Equals(*nan));
  EXPECT_FALSE(MakeAtom(Vector2{0.0f, 1e-30f})->IsDefault());
  EXPECT_FALSE(MakeAtom(kIdentityMatrix<float, 4>)->IsDefault());
  EXPECT_TRUE(MakeAtom(Matrix4x4{})->IsDefault());
}

TEST(Atom, ValuesCopyWithTheirOwnRules) {
  // Strings share their block; the target keeps its identity.
  const TAtomRef text = MakeAtom(TQelString<char>("shared text"));
  TAtomRef target = MakeAtom(TQelString<char>("other"));
  TAbstractAtom *identity = target.Get();
  text->CopyValueTo(*target);
  EXPECT_EQ(target.Get(), identity);
  EXPECT_EQ(GetAtomValue<TQelString<char>>(*target).GetBlock(),
            GetAtomValue<TQelString<char>>(*text).GetBlock());

  // Object references take references (the object's count moves in steps of 2).
  refptr<TBaseClass> object(ReflectionTest::TTestShape::StaticMetaClass()->CreateInstance());
  const std::int32_t before = object->GetStrongCount();
  {
    TAtomRef reference = MakeAtom(object);
    TAtomRef copy(reference->Clone());
    EXPECT_EQ(object->GetStrongCount(), before + 2);
    EXPECT_TRUE(copy->Equals(*reference));
  }
  EXPECT_EQ(object->GetStrongCount(), before);

  // Raw storages copy deeply.
  const unsigned char bytes[] = {1, 2, 3};
  const TAtomRef raw = MakeAtom(TRawByteStorage(bytes, 3));
  TAtomRef rawCopy(raw->Clone());
  EXPECT_NE(GetAtomValue<TRawByteStorage>(*rawCopy).GetData(),
            GetAtomValue<TRawByteStorage>(*raw).GetData());
  EXPECT_TRUE(rawCopy->Equals(*raw));

  // SwapValue exchanges values and keeps counts.
  TAtomRef a = MakeAtom(1), b = MakeAtom(2);
  a->SwapValue(*b);
  EXPECT_EQ(GetAtomValue<std::int32_t>(*a), 2);
  EXPECT_EQ(GetAtomValue<std::int32_t>(*b), 1);
  EXPECT_EQ(a->GetRefCount(), 1);

  // CopyConstructAt builds a count-0 copy in given memory.
  alignas(16) unsigned char memory[64];
  TAbstractAtom *placed = MakeAtom(7)->CopyConstructAt(memory, nullptr);
  EXPECT_EQ(placed->GetRefCount(), 0);
  EXPECT_EQ(GetAtomValue<std::int32_t>(*placed), 7);
  placed->~TAbstractAtom();
}

TEST(Atom, OperationsRefuseAnAtomOfAnotherClass) {
  const TAtomRef matrix = MakeAtom(kIdentityMatrix<float, 4>);
  TAtomRef integer = MakeAtom(5);
  EXPECT_FALSE(matrix->Equals(*integer));
  EXPECT_FALSE(integer->Equals(*matrix));
  try {
    matrix->CopyValueTo(*integer);
    FAIL() << "a matrix was copied into an int atom";
  } catch (const EInvalidCast &error) {
    EXPECT_EQ(error.GetTargetTypeCode(), 2);
    EXPECT_EQ(error.GetSourceTypeCode(), 15);
  }
  EXPECT_THROW(matrix->SwapValue(*integer), EInvalidCast);
  EXPECT_EQ(GetAtomValue<std::int32_t>(*integer), 5);
  EXPECT_THROW(GetAtomValue<float>(*integer), EInvalidCast);

  // Code 27 has two atom classes: they never mix.
  const TAtomRef plain = MakeAtom<TRefCountableThreadSafeWithVirtualDestructor *>(nullptr);
  TAtomRef counted = MakeAtom(refptr<TRefCountableThreadSafeWithVirtualDestructor>());
  EXPECT_FALSE(plain->Equals(*counted));
  EXPECT_THROW(plain->CopyValueTo(*counted), EInvalidCast);

  // Composites check the other atom too.
  TAtomRef list(new TVectorAtom());
  TAtomRef dico(new TDicoAtom());
  TAtomRef pair(new TPairAtom());
  EXPECT_FALSE(list->Equals(*dico));
  EXPECT_THROW(list->CopyValueTo(*dico), EInvalidCast);
  EXPECT_THROW(dico->SwapValue(*pair), EInvalidCast);
  EXPECT_THROW(pair->CopyValueTo(*list), EInvalidCast);
}

TAtomRef MakeIntList(std::initializer_list<int> values) {
  TVectorAtom::TElements elements;
  for (int value : values) {
    elements.push_back(MakeAtom(value));
  }
  return TAtomRef(new TVectorAtom(std::move(elements)));
}

const TVectorAtom::TElements &ListElements(const TAtomRef &atom) {
  return static_cast<const TVectorAtom &>(*atom).Elements;
}

TEST(CompositeAtom, ListsCompareInOrderAndKeepSixteenInPlace) {
  EXPECT_TRUE(MakeIntList({1, 2, 3})->Equals(*MakeIntList({1, 2, 3})));
  EXPECT_FALSE(MakeIntList({1, 2, 3})->Equals(*MakeIntList({3, 2, 1})));
  EXPECT_FALSE(MakeIntList({1, 2})->Equals(*MakeIntList({1, 2, 3})));
  EXPECT_TRUE(MakeIntList({})->IsDefault());
  EXPECT_FALSE(MakeIntList({0})->IsDefault());

  const TAtomRef sixteen = MakeIntList({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  EXPECT_FALSE(ListElements(sixteen).UsesHeapBlock());
  TAtomRef sixteenCopy(sixteen->Clone());
  EXPECT_FALSE(ListElements(sixteenCopy).UsesHeapBlock());

  const TAtomRef seventeen =
      MakeIntList({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17});
  TAtomRef copy(new TVectorAtom(ListElements(seventeen)));
  EXPECT_TRUE(ListElements(copy).UsesHeapBlock());
  EXPECT_EQ(ListElements(copy).capacity(), 17u);
  TAtomRef assigned(new TVectorAtom());
  seventeen->CopyValueTo(*assigned);
  EXPECT_EQ(ListElements(assigned).capacity(), 17u);
  EXPECT_TRUE(assigned->Equals(*seventeen));
}

TEST(CompositeAtom, CloneMakesNewElementsAndCopySharesThem) {
  const TAtomRef source = MakeIntList({1, 2});
  TAtomRef cloned(source->Clone());
  TAtomRef copied(new TVectorAtom());
  source->CopyValueTo(*copied);
  for (std::uint32_t i = 0; i < 2; ++i) {
    EXPECT_NE(ListElements(cloned)[i].Get(), ListElements(source)[i].Get());
    EXPECT_EQ(ListElements(copied)[i].Get(), ListElements(source)[i].Get());
  }
  EXPECT_EQ(ListElements(source)[0]->GetRefCount(), 2);
  EXPECT_TRUE(cloned->Equals(*source));

  // An empty element stays empty, at its place; it equals only an empty element.
  TVectorAtom::TElements withHole;
  withHole.push_back(MakeAtom(1));
  withHole.push_back(TAtomRef());
  withHole.push_back(MakeAtom(3));
  const TAtomRef holed(new TVectorAtom(std::move(withHole)));
  TAtomRef holedClone(holed->Clone());
  ASSERT_EQ(ListElements(holedClone).size(), 3u);
  EXPECT_FALSE(ListElements(holedClone)[1]);
  EXPECT_TRUE(holedClone->Equals(*holed));
  EXPECT_FALSE(holed->Equals(*MakeIntList({1, 0, 3})));

  // Pairs: an empty element is default.
  TAtomRef emptyPair(new TPairAtom(MakeAtom(0), TAtomRef()));
  EXPECT_TRUE(emptyPair->IsDefault());
  TAtomRef clonedPair(emptyPair->Clone());
  EXPECT_FALSE(static_cast<TPairAtom &>(*clonedPair).Second);
  EXPECT_TRUE(clonedPair->Equals(*emptyPair));
  EXPECT_FALSE(TAtomRef(new TPairAtom(MakeAtom(0), MakeAtom(1)))->IsDefault());
}

TEST(CompositeAtom, CopyingIntoTheListThatHoldsTheSourceIsSafe) {
  TVectorAtom::TElements outer;
  outer.push_back(MakeIntList({4, 5}));
  TAtomRef holder(new TVectorAtom(std::move(outer)));
  const TAbstractAtom &inner = *ListElements(holder)[0];
  inner.CopyValueTo(*holder);
  EXPECT_TRUE(holder->Equals(*MakeIntList({4, 5})));

  TAtomRef pair(new TPairAtom(TAtomRef(new TPairAtom(MakeAtom(1), MakeAtom(2))), TAtomRef()));
  const TAbstractAtom &first = *static_cast<TPairAtom &>(*pair).First;
  first.CopyValueTo(*pair);
  EXPECT_TRUE(pair->Equals(TPairAtom(MakeAtom(1), MakeAtom(2))));
}

TEST(Atom, TrimmingGivesWhollyFreeChunksBack) {
  std::vector<TAtomRef> many;
  for (int i = 0; i < 1000; ++i) {
    many.push_back(MakeAtom(Matrix4x4{}));
  }
  many.clear();
  EXPECT_GT(TrimAtomPools(), 0u);
  EXPECT_TRUE(MakeAtom(Matrix4x4{})->IsDefault()) << "the region still serves after a trim";
}

TEST(CompositeAtom, DictionariesKeepInsertionOrder) {
  auto makeDico = [](std::initializer_list<std::pair<int, int>> entries) {
    TDicoAtom::TElements elements;
    for (auto [key, value] : entries) {
      elements.push_back(TAtomKeyValue{MakeAtom(key), MakeAtom(value)});
    }
    return TAtomRef(new TDicoAtom(std::move(elements)));
  };
  EXPECT_TRUE(makeDico({{1, 10}, {2, 20}})->Equals(*makeDico({{1, 10}, {2, 20}})));
  EXPECT_FALSE(makeDico({{1, 10}, {2, 20}})->Equals(*makeDico({{2, 20}, {1, 10}})));
  const TAtomRef dico = makeDico({{1, 10}});
  TAtomRef clone(dico->Clone());
  const auto &entry = static_cast<const TDicoAtom &>(*clone).Elements[0];
  EXPECT_NE(entry.first.Get(), static_cast<const TDicoAtom &>(*dico).Elements[0].first.Get());
  EXPECT_TRUE(clone->Equals(*dico));
}

// An atom that records its destruction, to see the order in which composites release elements.
class TOrderProbeAtom final : public TAbstractAtom {
public:
  TOrderProbeAtom(std::vector<std::string> &log, const char *name) : Log(log), Name(name) {}
  ~TOrderProbeAtom() override { Log.push_back(Name); }
  std::int32_t GetTypeCode() const override { return 2; }
  bool IsDefault() const override { return false; }
  bool Equals(const TAbstractAtom &) const override { return false; }
  void CopyValueTo(TAbstractAtom &) const override {}
  TAbstractAtom *CopyConstructAt(void *, void *) const override { return nullptr; }
  void SwapValue(TAbstractAtom &) override {}
  TAbstractAtom *Clone() const override { return new TOrderProbeAtom(Log, Name); }

private:
  std::vector<std::string> &Log;
  const char *Name;
};

TEST(CompositeAtom, ReleasesElementsSecondBeforeFirstAndLastToFirst) {
  std::vector<std::string> log;
  {
    TAtomRef pair(new TPairAtom(TAtomRef(new TOrderProbeAtom(log, "first")),
                                TAtomRef(new TOrderProbeAtom(log, "second"))));
  }
  EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));
  log.clear();
  {
    TDicoAtom::TElements elements;
    elements.push_back(TAtomKeyValue{TAtomRef(new TOrderProbeAtom(log, "key0")),
                                     TAtomRef(new TOrderProbeAtom(log, "value0"))});
    elements.push_back(TAtomKeyValue{TAtomRef(new TOrderProbeAtom(log, "key1")),
                                     TAtomRef(new TOrderProbeAtom(log, "value1"))});
    TAtomRef dico(new TDicoAtom(std::move(elements)));
  }
  EXPECT_EQ(log, (std::vector<std::string>{"value1", "key1", "value0", "key0"}));
}

TEST(ByteStorage, ResizeKeepsTheFirstBytesAndCopiesAreDeep) {
  const unsigned char bytes[] = {1, 2, 3, 4};
  TRawByteStorage storage(bytes, 4);
  storage.Resize(6);
  const unsigned char grown[] = {1, 2, 3, 4, 0, 0};
  EXPECT_TRUE(storage == TRawByteStorage(grown, 6));
  storage.Assign(storage.GetData() + 1, 2);
  const unsigned char part[] = {2, 3};
  EXPECT_TRUE(storage == TRawByteStorage(part, 2));
  TRawByteStorage copy = storage;
  EXPECT_NE(copy.GetData(), storage.GetData());
  copy.GetData()[0] = 9;
  EXPECT_FALSE(copy == storage);
  storage.Resize(0);
  EXPECT_EQ(storage.GetData(), nullptr);
  EXPECT_TRUE(storage == TRawByteStorage());
}

TEST(ByteStorage, CompressedAndPlainFormsCompareByTheirBytes) {
  std::vector<unsigned char> bytes(1000);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<unsigned char>(i % 7);
  }
  TCompressibleByteStorage plain(bytes.data(), 1000, false);
  TCompressibleByteStorage packed = plain;
  packed.Compress();
  EXPECT_TRUE(packed.IsCompressed());
  std::uint32_t recorded;
  std::memcpy(&recorded, packed.GetStorage().GetData(), 4);
  EXPECT_EQ(recorded, 1000u);
  EXPECT_LT(packed.GetStorage().GetSize(), 1000u);
  EXPECT_TRUE(packed == plain);
  EXPECT_TRUE(MakeAtom(packed)->Equals(*MakeAtom(plain)));
  bytes[3] = 99;
  EXPECT_FALSE(packed == TCompressibleByteStorage(bytes.data(), 1000, false));
  packed.Decompress();
  EXPECT_FALSE(packed.IsCompressed());
  EXPECT_TRUE(packed.GetStorage() == plain.GetStorage());

  // A damaged block equals nothing and cannot be inflated.
  const unsigned char damaged[] = {10, 0, 0, 0, 0xFF, 0xFF};
  TCompressibleByteStorage broken(damaged, sizeof damaged, true);
  EXPECT_FALSE(broken == plain);
  EXPECT_THROW(broken.Decompress(), EException);
  EXPECT_TRUE(broken.IsCompressed());
  EXPECT_TRUE(MakeAtom(TCompressibleByteStorage())->IsDefault());
}

} // namespace
} // namespace Qelvane::RTTI
