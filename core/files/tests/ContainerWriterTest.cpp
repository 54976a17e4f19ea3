#include "core/files/SharedMemoryStream.h"
#include "core/files/tests/ContainerTestSupport.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace Qelvane {
namespace {

using namespace TestSupport;

// Sections of a typical NDF binary, one of them empty.
const std::vector<TSectionSpec> kNdfSections = {
    {"CLAS", std::string(300, 'c') + "classes"},
    {"PROP", "properties"},
    {"TOPO", ""},
    {"OBJE", std::string(5000, 'o')},
};

// A body that deflate cannot shrink: bytes of a fixed-seed generator.
std::string IncompressibleBytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 12345;
  for (char &byte : bytes) {
    state = state * 1664525u + 1013904223u;
    byte = char(state >> 24);
  }
  return bytes;
}

TEST_F(ContainerTest, EmptyWriterFinishedIs48BytesWithTheTableAfterTheHeader) {
  const TBytes bytes = WriteContainer({}, false, MakeContainerTag("CNDF"));
  ASSERT_EQ(bytes.size(), 48u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "QEL0");
  EXPECT_EQ(Field<std::uint32_t>(bytes, 4), 0u);
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "CNDF");
  for (std::size_t i = 12; i < 16; ++i) {
    EXPECT_EQ(bytes[i], 0) << i;
  }
  EXPECT_EQ(Field<std::uint64_t>(bytes, 16), 40u); // table offset
  EXPECT_EQ(Field<std::uint64_t>(bytes, 24), 40u); // data offset
  EXPECT_EQ(Field<std::uint64_t>(bytes, 32), 48u); // total size
  EXPECT_EQ(std::string(bytes.begin() + 40, bytes.begin() + 44), "TOC0");
  EXPECT_EQ(Field<std::uint32_t>(bytes, 44), 0u);

  refptr<TMemoryStream> stream = MemoryStreamOf(bytes);
  HeaderFileQelvaneReader reader(*stream);
  EXPECT_EQ(reader.GetContentType(), MakeContainerTag("CNDF"));
  EXPECT_EQ(reader.GetSectionCount(), 0u);
  EXPECT_FALSE(reader.HasSection(Tag("CLAS")));
  EXPECT_FALSE(reader.HasSection(0));
}

TEST_F(ContainerTest, SectionsAreLaidOutInOrderAndReadBack) {
  const TBytes bytes = WriteContainer(kNdfSections, false);
  const auto table = Field<std::uint64_t>(bytes, 16);
  EXPECT_EQ(std::string(bytes.begin() + table, bytes.begin() + table + 4), "TOC0");
  EXPECT_EQ(Field<std::uint32_t>(bytes, table + 4), kNdfSections.size());
  std::uint64_t offset = 40;
  for (std::size_t i = 0; i < kNdfSections.size(); ++i) {
    const std::size_t entry = table + 8 + 24 * i;
    EXPECT_EQ(Field<std::uint32_t>(bytes, entry), Tag(kNdfSections[i].Tag));
    EXPECT_EQ(Field<std::uint32_t>(bytes, entry + 4), 0u);
    EXPECT_EQ(Field<std::uint64_t>(bytes, entry + 8), offset);
    EXPECT_EQ(Field<std::uint64_t>(bytes, entry + 16), kNdfSections[i].Bytes.size());
    offset += kNdfSections[i].Bytes.size();
  }
  EXPECT_EQ(table, offset);
  EXPECT_EQ(bytes.size(), offset + 8 + 24 * kNdfSections.size());

  refptr<TMemoryStream> stream = MemoryStreamOf(bytes);
  HeaderFileQelvaneReader reader(*stream);
  for (const TSectionSpec &section : kNdfSections) {
    EXPECT_TRUE(reader.HasSection(Tag(section.Tag)));
    EXPECT_EQ(SectionBytes(reader, *stream, section.Tag), section.Bytes) << section.Tag;
  }
  EXPECT_EQ(SectionBytes(reader, *stream, "STRG"), "<none>");
  EXPECT_EQ(reader.GetDataProvider(*stream).Get(), static_cast<TMemoryViewProvider *>(&*stream));
}

TEST_F(ContainerTest, CompressedRoundTripGivesTheSameSectionsAndHeaderUpToTheFlag) {
  const TBytes plain = WriteContainer(kNdfSections, false);
  const TBytes packed = WriteContainer(kNdfSections, true);
  ASSERT_LT(packed.size(), plain.size());
  for (std::size_t i = 0; i < 40; ++i) {
    EXPECT_EQ(packed[i] ^ plain[i], i == 12 ? 0x80 : 0) << "byte " << i;
  }
  // The body record: the uncompressed body's length, then a zlib stream without trailer.
  EXPECT_EQ(Field<std::uint32_t>(packed, 40), plain.size() - 40);
  EXPECT_EQ(packed[44], 0x78);
  EXPECT_EQ(packed[45], 0xDA); // zlib header of compression level 9
  const TBytes syncMarker = {0x00, 0x00, 0xFF, 0xFF};
  EXPECT_TRUE(std::equal(syncMarker.begin(), syncMarker.end(), packed.end() - 4));

  refptr<TMemoryStream> stream = MemoryStreamOf(packed);
  refptr<TMemoryViewProvider> image;
  {
    HeaderFileQelvaneReader reader(*stream);
    EXPECT_EQ(reader.GetHeader().TotalSize, plain.size());
    for (const TSectionSpec &section : kNdfSections) {
      EXPECT_EQ(SectionBytes(reader, *stream, section.Tag), section.Bytes) << section.Tag;
    }
    image = reader.GetDataProvider(*stream);
  }
  // The image outlives the reader and is the uncompressed file with the flag set.
  ASSERT_EQ(image->GetProviderSize(), plain.size());
  TBytes imageBytes(plain.size());
  image->ReadAt(imageBytes.data(), 0, imageBytes.size());
  TBytes expected = plain;
  expected[12] |= 0x80;
  EXPECT_EQ(imageBytes, expected);
}

TEST_F(ContainerTest, BodyEndedWithAFinalBlockReadsAsWell) {
  const TBytes plain = WriteContainer(kNdfSections, false);
  // Compress the body in one Z_FINISH call: final block and Adler-32 trailer.
  uLongf room = compressBound(uLong(plain.size() - 40));
  TBytes deflated(room);
  ASSERT_EQ(compress2(deflated.data(), &room, plain.data() + 40, uLong(plain.size() - 40), 9),
            Z_OK);
  TByteWriter file;
  file.Append(plain.data(), 40).U32(std::uint32_t(plain.size() - 40)).Append(deflated.data(), room);
  TBytes bytes = file.Bytes();
  bytes[12] |= 0x80;

  refptr<TMemoryStream> stream = MemoryStreamOf(bytes);
  HeaderFileQelvaneReader reader(*stream);
  for (const TSectionSpec &section : kNdfSections) {
    EXPECT_EQ(SectionBytes(reader, *stream, section.Tag), section.Bytes) << section.Tag;
  }
}

TEST_F(ContainerTest, IncompressibleBodyLargerThanTheOldFixedRoomStillRoundTrips) {
  // Deflate expands random bytes by about 5 per 16 KB: 4 MB outgrow the former n + 1020 room.
  const std::vector<TSectionSpec> sections = {{"CHNK", IncompressibleBytes(4 << 20)},
                                              {"STRG", "tail"}};
  const TBytes packed = WriteContainer(sections, true);
  refptr<TMemoryStream> stream = MemoryStreamOf(packed);
  HeaderFileQelvaneReader reader(*stream);
  EXPECT_TRUE(SectionBytes(reader, *stream, "CHNK") == sections[0].Bytes);
  EXPECT_EQ(SectionBytes(reader, *stream, "STRG"), "tail");
}

TEST_F(ContainerTest, FinishingCutsALargerOutputToTheContainer) {
  refptr<TMemoryStream> stream(new TMemoryStream(1000));
  HeaderFileQelvaneWriter writer(*stream, MakeContainerTag("CNDF"));
  writer.AddSection(Tag("CLAS"), "abc", 3);
  EXPECT_EQ(writer.Finish(), 40u + 3 + 8 + 24);
  EXPECT_EQ(stream->GetSize(), 40u + 3 + 8 + 24);
}

TEST_F(ContainerTest, FinishCompressedRefusesAStreamThatIsNotTheOutput) {
  refptr<TMemoryStream> output(new TMemoryStream());
  refptr<TMemoryStream> other(new TMemoryStream());
  HeaderFileQelvaneWriter writer(*output, MakeContainerTag("CNDF"));
  EXPECT_THROW(writer.FinishCompressed(*other), EException);
  EXPECT_EQ(other->GetSize(), 0u);
}

TEST_F(ContainerTest, WriterRefusesAnOutputThatCannotGrow) {
  char buffer[48];
  refptr<TSharedMemoryStream> fixed(new TSharedMemoryStream(buffer, sizeof(buffer)));
  HeaderFileQelvaneWriter writer(*fixed, MakeContainerTag("CNDF"));
  EXPECT_THROW(writer.AddSection(Tag("CLAS"), "more than fits", 14), EException);
}

} // namespace
} // namespace Qelvane
