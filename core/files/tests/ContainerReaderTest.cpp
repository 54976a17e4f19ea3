#include "core/files/tests/ContainerTestSupport.h"
#include "core/platform/MemoryUsage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>

namespace Qelvane {
namespace {

using namespace TestSupport;

const char *const kBadMagic = "Wrong Format : bad Magic";
const char *const kBadPrefix = "Wrong Format :Corrupted file.";
const char *const kCorrupted = "Wrong Format : Corrupted file.";

// Header fields by offset.
constexpr std::size_t kReserved = 4, kContent = 8, kFlags = 12, kTable = 16, kData = 24,
                      kTotal = 32;

// CLAS (4 bytes) at 40, PROP (2 bytes) at 44, the table at 46, entries at 54: 102 bytes.
TBytes SmallContainer() {
  return WriteContainer({{"CLAS", "abcd"}, {"PROP", "xy"}}, false);
}
constexpr std::size_t kSmallTable = 46;
constexpr std::size_t kSmallEntries = kSmallTable + 8;

// A "QELF" file: the prefix record, CLAS (4 bytes) at 16 and the table at 20; 52 bytes.
TBytes PrefixedContainer(std::uint32_t contentType, std::uint64_t tableOffset) {
  // Laid out in place (no appends): GCC 12 at -O2 wrongly sees vector growth from 16 bytes
  // copy past the old end and warns with -Warray-bounds.
  const std::size_t tableAt = 20;
  const std::size_t entryAt = tableAt + sizeof(TContainerTableHead);
  TBytes bytes(entryAt + sizeof(TContainerSectionEntry));
  SetField(bytes, 0, Tag("QELF"));
  SetField(bytes, 4, contentType);
  SetField(bytes, 8, tableOffset);
  std::memcpy(&bytes[16], "abcd", 4);
  SetField(bytes, tableAt, TContainerTableHead{Tag("TOC0"), 1});
  SetField(bytes, entryAt, TContainerSectionEntry{Tag("CLAS"), 0, 16, 4});
  return bytes;
}

struct TMutationCase {
  const char *Name;
  std::function<TBytes()> Make;
  const char *Expected; // an error text, or "opened"
};

TEST_F(ContainerTest, HeaderChecksGiveTheirTexts) {
  const TMutationCase cases[] = {
      {"valid", [] { return SmallContainer(); }, "opened"},
      {"unknown magic",
       [] {
         TBytes b = SmallContainer();
         b[3] = '1';
         return b;
       },
       kBadMagic},
      {"shorter than a magic",
       [] {
         return TBytes{'Q', 'E', 'L'};
       },
       kBadMagic},
      {"empty", [] { return TBytes{}; }, kBadMagic},
      {"header cut short",
       [] {
         TBytes b = SmallContainer();
         b.resize(30);
         return b;
       },
       kCorrupted},
      {"flag bits 0-6 and reserved word ignored",
       [] {
         TBytes b = SmallContainer();
         b[kFlags] = 0x7F;
         SetField<std::uint32_t>(b, kReserved, 0xFFFFFFFF);
         return b;
       },
       "opened"},
      {"byte 13 set",
       [] {
         TBytes b = SmallContainer();
         b[13] = 1;
         return b;
       },
       kCorrupted},
      {"byte 15 set",
       [] {
         TBytes b = SmallContainer();
         b[15] = 0x80;
         return b;
       },
       kCorrupted},
      {"content type 0",
       [] {
         TBytes b = SmallContainer();
         SetField<std::uint32_t>(b, kContent, 0);
         return b;
       },
       kCorrupted},
      {"table offset below 16",
       [] {
         TBytes b = SmallContainer();
         SetField<std::uint64_t>(b, kTable, 15);
         SetField<std::uint64_t>(b, kData, 8);
         return b;
       },
       kCorrupted},
      {"data offset beyond the table offset",
       [] {
         TBytes b = SmallContainer();
         SetField<std::uint64_t>(b, kData, kSmallTable + 1);
         return b;
       },
       kCorrupted},
      {"total size 0",
       [] {
         TBytes b = SmallContainer();
         SetField<std::uint64_t>(b, kTotal, 0);
         return b;
       },
       kCorrupted},
      {"table offset at the total size",
       [] {
         TBytes b = SmallContainer();
         SetField<std::uint64_t>(b, kTable, 102);
         return b;
       },
       kCorrupted},
      {"table tag not compared",
       [] {
         TBytes b = SmallContainer();
         SetField(b, kSmallTable, Tag("XXXX"));
         return b;
       },
       "opened"},
  };
  for (const TMutationCase &c : cases) {
    EXPECT_EQ(OpenResult(c.Make()), c.Expected) << c.Name;
  }
}

TEST_F(ContainerTest, ExtentsOutsideTheImageAreRefused) {
  const TMutationCase cases[] = {
      {"total size beyond the file",
       [] {
         TBytes b = SmallContainer();
         SetField<std::uint64_t>(b, kTotal, 103);
         return b;
       },
       kCorrupted},
      {"file cut inside the table",
       [] {
         TBytes b = SmallContainer();
         b.pop_back();
         return b;
       },
       kCorrupted},
      {"table head past the end",
       [] {
         TBytes b = SmallContainer();
         SetField<std::uint64_t>(b, kTable, 98);
         return b;
       },
       kCorrupted},
      {"count larger than the table",
       [] {
         TBytes b = SmallContainer();
         SetField<std::uint32_t>(b, kSmallTable + 4, 3);
         return b;
       },
       kCorrupted},
      {"count near 2^32",
       [] {
         TBytes b = SmallContainer();
         SetField<std::uint32_t>(b, kSmallTable + 4, 0xFFFFFFFF);
         return b;
       },
       kCorrupted},
      {"section offset past the end",
       [] {
         TBytes b = SmallContainer();
         SetField<std::uint64_t>(b, kSmallEntries + 8, 200);
         return b;
       },
       kCorrupted},
      {"section length past the end",
       [] {
         TBytes b = SmallContainer();
         SetField<std::uint64_t>(b, kSmallEntries + 24 + 16, 59);
         return b;
       },
       kCorrupted},
      {"section end wrapping around",
       [] {
         TBytes b = SmallContainer();
         SetField<std::uint64_t>(b, kSmallEntries + 8, ~std::uint64_t(0));
         SetField<std::uint64_t>(b, kSmallEntries + 16, 2);
         return b;
       },
       kCorrupted},
      {"section ending exactly at the end",
       [] {
         TBytes b = SmallContainer();
         SetField<std::uint64_t>(b, kSmallEntries + 16, 102 - 40);
         return b;
       },
       "opened"},
  };
  for (const TMutationCase &c : cases) {
    EXPECT_EQ(OpenResult(c.Make()), c.Expected) << c.Name;
  }
}

TEST_F(ContainerTest, PrefixRecordChecks) {
  const std::uint32_t cndf = MakeContainerTag("CNDF");
  EXPECT_EQ(OpenResult(PrefixedContainer(cndf, 20)), "opened");
  EXPECT_EQ(OpenResult(PrefixedContainer(0, 20)), kBadPrefix);
  EXPECT_EQ(OpenResult(PrefixedContainer(cndf, 3)), kBadPrefix);
  EXPECT_EQ(OpenResult(PrefixedContainer(cndf, 0)), kBadPrefix);
  for (std::uint64_t offset = 4; offset < 16; ++offset) {
    EXPECT_EQ(OpenResult(PrefixedContainer(cndf, offset)), kCorrupted) << offset;
  }
  EXPECT_EQ(OpenResult(PrefixedContainer(cndf, 52)), kCorrupted); // the file's size
  EXPECT_EQ(OpenResult(PrefixedContainer(cndf, 45)), kCorrupted); // table cut by the end
  const TBytes prefix = PrefixedContainer(cndf, 20);
  EXPECT_EQ(OpenResult(TBytes(prefix.begin(), prefix.begin() + 10)), kBadPrefix);
}

TEST_F(ContainerTest, PrefixRecordReadsAsTheEquivalentHeader) {
  refptr<TMemoryStream> stream = StreamOf(PrefixedContainer(MakeContainerTag("CNDF"), 20));
  HeaderFileQelvaneReader reader(*stream);
  const TContainerHeader &header = reader.GetHeader();
  EXPECT_EQ(header.Magic, Tag("QEL0"));
  EXPECT_EQ(header.ContentType, MakeContainerTag("CNDF"));
  EXPECT_EQ(header.Flags, 0);
  EXPECT_EQ(header.TableOffset, 20u);
  EXPECT_EQ(header.DataOffset, 16u);
  EXPECT_EQ(header.TotalSize, 52u);
  EXPECT_EQ(SectionBytes(reader, *stream, "CLAS"), "abcd");
}

TEST_F(ContainerTest, DamagedCompressedBodiesAreRefusedNotFatal) {
  const TBytes packed = WriteContainer({{"CLAS", std::string(2000, 'z')}}, true);
  const TMutationCase cases[] = {
      {"intact", [&] { return packed; }, "opened"},
      {"declared length one more",
       [&] {
         TBytes b = packed;
         SetField(b, 40, Field<std::uint32_t>(b, 40) + 1);
         return b;
       },
       kCorrupted},
      {"declared length one less",
       [&] {
         TBytes b = packed;
         SetField(b, 40, Field<std::uint32_t>(b, 40) - 1);
         return b;
       },
       kCorrupted},
      {"declared length beyond what deflate can give",
       [&] {
         TBytes b = packed;
         SetField<std::uint32_t>(b, 40, 0xFFFFFFFF);
         return b;
       },
       kCorrupted},
      {"bad zlib header",
       [&] {
         TBytes b = packed;
         b[44] = 0;
         return b;
       },
       kCorrupted},
      {"deflate data cut", [&] { return TBytes(packed.begin(), packed.begin() + 50); }, kCorrupted},
      {"no room for the length word", [&] { return TBytes(packed.begin(), packed.begin() + 42); },
       kCorrupted},
      {"total size disagreeing with the body",
       [&] {
         TBytes b = packed;
         SetField(b, kTotal, Field<std::uint64_t>(b, kTotal) + 1);
         return b;
       },
       kCorrupted},
  };
  for (const TMutationCase &c : cases) {
    EXPECT_EQ(OpenResult(c.Make()), c.Expected) << c.Name;
  }
}

// A body whose length word disagrees with the header's total size is refused before it is
// inflated: 32 MiB of zeros (a 32 KiB body) would otherwise be inflated into fresh pages first, and
// a hostile file of a few hundred KiB would cost seconds and hundreds of MiB before its refusal.
TEST_F(ContainerTest, BodyDisagreeingWithTheTotalSizeIsRefusedBeforeInflating) {
  constexpr std::size_t kInflated = 32u << 20;
  // Pages that opening may touch for a refused file: far fewer than inflating would (8192).
  constexpr std::size_t kFewPages = 1024;
  const TBytes packed = WriteContainer({{"CLAS", std::string(kInflated, '\0')}}, true);
  ASSERT_EQ(OpenResult(packed), "opened");
  for (const std::int64_t shift : {-1, 1}) {
    TBytes b = packed;
    SetField(b, kTotal, std::uint64_t(Field<std::uint64_t>(b, kTotal) + shift));
    const std::size_t faultsBefore = Platform::MinorPageFaults();
    EXPECT_EQ(OpenResult(b), kCorrupted) << shift;
    EXPECT_LT(Platform::MinorPageFaults() - faultsBefore, kFewPages) << shift;
  }
}

// A tag that occurs more than once answers its first entry in the table, however many sections
// the table has (the index grows past its in-object room at 17) and whether the body is compressed.
TEST_F(ContainerTest, RepeatedTagsFindTheFirstEntry) {
  struct Case {
    const char *name;
    std::vector<std::string> tags; // in table order; each section's bytes tell its position
  };
  // Distinct four-character tags "D000", "D001", ...
  const auto filler = [](int first, int count) {
    std::vector<std::string> tags;
    for (int i = first; i < first + count; ++i) {
      char text[16]; // room for any int the compiler cannot rule out
      std::snprintf(text, sizeof(text), "D%03d", i);
      tags.push_back(text);
    }
    return tags;
  };
  const auto join = [](std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> tags;
    for (const auto &part : parts) {
      tags.insert(tags.end(), part.begin(), part.end());
    }
    return tags;
  };
  const std::vector<Case> cases = {
      {"3 sections, the class tag twice", {"CLAS", "PROP", "CLAS"}},
      {"16 sections, the in-object index full", join({{"D087"}, filler(0, 14), {"D087"}})},
      {"18 sections, first and sixteenth alike",
       join({{"D087"}, filler(0, 14), {"D087"}, filler(14, 2)})},
      {"18 sections, first and last alike", join({{"D087"}, filler(0, 16), {"D087"}})},
      {"40 sections, one tag three times and another twice",
       join({filler(0, 5), {"D087"}, filler(5, 10), {"D087", "D003"}, filler(15, 21), {"D087"}})},
      {"200 sections, every tag twice", join({filler(0, 100), filler(0, 100)})},
  };
  for (const Case &c : cases) {
    for (const bool compressed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (compressed ? ", compressed" : ""));
      std::vector<TSectionSpec> sections;
      std::map<std::string, std::string> first;
      for (std::size_t i = 0; i < c.tags.size(); ++i) {
        const std::string bytes = c.tags[i] + " at " + std::to_string(i);
        sections.push_back({c.tags[i].c_str(), bytes});
        first.emplace(c.tags[i], bytes);
      }
      refptr<TMemoryStream> stream = StreamOf(WriteContainer(sections, compressed));
      HeaderFileQelvaneReader reader(*stream);
      EXPECT_EQ(reader.GetSectionCount(), c.tags.size());
      for (const auto &[tag, bytes] : first) {
        EXPECT_EQ(SectionBytes(reader, *stream, tag.c_str()), bytes);
      }
    }
  }
}

TEST_F(ContainerTest, ManySectionsOutgrowTheInObjectIndex) {
  std::vector<TSectionSpec> sections;
  std::vector<std::string> tags;
  for (int i = 0; i < 40; ++i) {
    tags.push_back("S" + std::to_string(100 + i));
  }
  for (int i = 0; i < 40; ++i) {
    sections.push_back({tags[i].c_str(), std::string(i, char('a' + i % 26))});
  }
  const TBytes bytes = WriteContainer(sections, true);
  refptr<TMemoryStream> stream = StreamOf(bytes);
  HeaderFileQelvaneReader reader(*stream);
  for (const TSectionSpec &section : sections) {
    EXPECT_EQ(SectionBytes(reader, *stream, section.Tag), section.Bytes) << section.Tag;
  }
}

} // namespace
} // namespace Qelvane
