#include "core/files/MemoryStream.h"
#include "core/testsupport/BitString.h"
#include "core/testsupport/ByteWriter.h"
#include "core/testsupport/Mutations.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

namespace Qelvane::TestSupport {
namespace {

TEST(ByteWriter, LaysOutFieldsTagsPaddingAndPatches) {
  TByteWriter writer;
  writer.U32(7).Tag("TGU1").U16(2).PadTo4();
  EXPECT_EQ(writer.Size(), 12u);
  writer.PatchU32At(0, 12);
  EXPECT_EQ(writer.Bytes(),
            (TBytes{0x0C, 0x00, 0x00, 0x00, 0x54, 0x47, 0x55, 0x31, 0x02, 0x00, 0x00, 0x00}));

  TByteWriter more;
  more.U8(0xAB).U64(0x0102030405060708ull).Float(1.0f).PadTo4().Zeros(2).PadTo4();
  EXPECT_EQ(more.Bytes(),
            (TBytes{0xAB, 8, 7, 6, 5, 4, 3, 2, 1, 0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_THROW(more.PatchU32At(17, 1), std::out_of_range);

  refptr<TMemoryStream> stream = writer.Stream();
  ASSERT_EQ(stream->GetSize(), 12u);
  EXPECT_EQ(stream->GetPosition(), 0u);
  EXPECT_EQ(static_cast<const std::uint8_t *>(stream->GetData())[4], 'T');
}

TEST(ByteWriter, FieldsReadAndWriteLittleEndian) {
  TBytes bytes{1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(Field<std::uint16_t>(bytes, 1), 0x0302u);
  EXPECT_EQ(Field<std::uint32_t>(bytes, 5), 0x09080706u);
  EXPECT_EQ(Field<std::uint64_t>(bytes, 0), 0x0807060504030201ull);
  SetField<std::uint32_t>(bytes, 1, 0xAABBCCDD);
  EXPECT_EQ(bytes, (TBytes{1, 0xDD, 0xCC, 0xBB, 0xAA, 6, 7, 8, 9}));
  EXPECT_THROW(Field<std::uint32_t>(bytes, 6), std::out_of_range);
  EXPECT_THROW(SetField<std::uint16_t>(bytes, 8, 1), std::out_of_range);
}

TEST(BitString, WritesBitsAndFieldsLeastSignificantFirst) {
  EXPECT_EQ(TBitString("1, 0, 1").Bytes(), (TBytes{0x05, 0, 0, 0}));
  TBitString code;
  code.Bits("0001").Field(0x1F, 5).Field(0xFFFFFFFF, 32);
  EXPECT_EQ(code.BitCount(), 41u);
  // 0001 then 11111 fill bits 3-8; the 32 ones fill bits 9-40; the rest of word 1 is zero.
  EXPECT_EQ(code.Bytes(), (TBytes{0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00}));
  EXPECT_TRUE(TBitString().Bytes().empty());
  EXPECT_THROW(TBitString("102"), std::invalid_argument);
}

TEST(Mutations, DeliverEachMutationOnce) {
  TBytes original(16);
  for (std::size_t i = 0; i < original.size(); ++i) {
    original[i] = std::uint8_t(i * 17);
  }
  std::map<EMutationKind, int> counts;
  std::set<std::string> labels;
  std::set<std::size_t> lengths;
  std::map<std::uint64_t, int> fieldValues;
  RunMutations(original, {{"count", 4, 4}, {"flags", 9, 1}},
               [&](const TMutation &mutation, const TBytes &bytes) {
                 ++counts[mutation.Kind];
                 EXPECT_TRUE(labels.insert(mutation.Label).second) << "delivered twice";
                 switch (mutation.Kind) {
                 case EMutationKind::Truncation:
                   EXPECT_EQ(bytes, TBytes(original.begin(),
                                           original.begin() + std::ptrdiff_t(mutation.Offset)));
                   lengths.insert(bytes.size());
                   break;
                 case EMutationKind::ByteFlip: {
                   TBytes expected = original;
                   expected[mutation.Offset] ^= std::uint8_t(mutation.Value);
                   EXPECT_EQ(bytes, expected);
                   break;
                 }
                 case EMutationKind::FieldValue:
                   EXPECT_EQ(bytes.size(), original.size());
                   if (mutation.Offset == 4) {
                     ++fieldValues[Field<std::uint32_t>(bytes, 4)];
                   } else {
                     ++fieldValues[bytes[9] | 0x100000000ull];
                   }
                   break;
                 }
               });
  EXPECT_EQ(counts[EMutationKind::Truncation], 16);
  EXPECT_EQ(lengths.size(), 16u);
  EXPECT_EQ(counts[EMutationKind::ByteFlip], 64);
  EXPECT_EQ(counts[EMutationKind::FieldValue], 10);
  // The 4-byte field: 0, 1, largest signed, all bits, size + 1; the byte: the same cut to 8 bits.
  const std::map<std::uint64_t, int> expected = {{0, 1},
                                                 {1, 1},
                                                 {0x7FFFFFFF, 1},
                                                 {0xFFFFFFFF, 1},
                                                 {17, 1},
                                                 {0x100000000ull, 1},
                                                 {0x100000001ull, 1},
                                                 {0x10000007Full, 1},
                                                 {0x1000000FFull, 1},
                                                 {0x100000011ull, 1}};
  EXPECT_EQ(fieldValues, expected);

  EXPECT_THROW(
      RunMutations(original, {{"outside", 14, 4}}, [](const TMutation &, const TBytes &) {}),
      std::out_of_range);
}

} // namespace
} // namespace Qelvane::TestSupport
