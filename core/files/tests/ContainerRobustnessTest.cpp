// Containers come from outside the program: every truncation and byte flip of a real file must
// either open (and then every section lies inside the data) or be refused with an EException.
#include "core/files/tests/ContainerTestSupport.h"

#include <gtest/gtest.h>

namespace Qelvane {
namespace {

using namespace TestSupport;

const std::vector<TSectionSpec> kSections = {
    {"CLAS", "class table"}, {"PROP", std::string(200, 'p')}, {"CLAS", "dup"}, {"STRG", ""}};

// Opens the bytes and reads every section the table lists; counts the refusals.
void OpenAndReadAll(const TBytes &bytes, int &refused) {
  refptr<TMemoryStream> stream = MemoryStreamOf(bytes);
  try {
    HeaderFileQelvaneReader reader(*stream);
    refptr<TMemoryViewProvider> data = reader.GetDataProvider(*stream);
    const std::uint64_t size = data->GetProviderSize();
    for (const char *tag : {"CLAS", "PROP", "STRG", "TOPO"}) {
      if (const TContainerSectionEntry *entry = reader.FindSection(Tag(tag))) {
        ASSERT_LE(entry->Offset, size);
        ASSERT_LE(entry->Length, size - entry->Offset);
        std::string section(entry->Length, '\0');
        data->ReadAt(section.data(), entry->Offset, entry->Length);
      }
    }
  } catch (const EException &) {
    ++refused;
  }
}

class ContainerRobustness : public ContainerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ContainerRobustness, TruncationsOpenOrAreRefused) {
  const TBytes file = WriteContainer(kSections, GetParam());
  int refused = 0;
  for (std::size_t length = 0; length < file.size(); ++length) {
    OpenAndReadAll(TBytes(file.begin(), file.begin() + length), refused);
  }
  EXPECT_GT(refused, 0);
}

TEST_P(ContainerRobustness, ByteFlipsOpenOrAreRefused) {
  const TBytes file = WriteContainer(kSections, GetParam());
  int refused = 0;
  for (std::size_t i = 0; i < file.size(); ++i) {
    for (std::uint8_t mask : {0x01, 0x10, 0x80, 0xFF}) {
      TBytes mutated = file;
      mutated[i] ^= mask;
      OpenAndReadAll(mutated, refused);
    }
  }
  EXPECT_GT(refused, 0);
}

TEST_P(ContainerRobustness, RandomMultiByteDamageOpensOrIsRefused) {
  const TBytes file = WriteContainer(kSections, GetParam());
  std::uint32_t state = 2024;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  int refused = 0;
  for (int round = 0; round < 3000; ++round) {
    TBytes mutated = file;
    const int changes = 1 + int(next() % 6);
    for (int c = 0; c < changes; ++c) {
      // Offsets and counts are the fields worth hitting hard: write large values there too.
      const std::size_t at = next() % mutated.size();
      mutated[at] = std::uint8_t(next() % 3 == 0 ? 0xFF : next());
    }
    OpenAndReadAll(mutated, refused);
  }
  EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(PlainAndCompressed, ContainerRobustness, ::testing::Bool());

} // namespace
} // namespace Qelvane
