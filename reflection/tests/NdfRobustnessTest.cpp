#include "core/testsupport/MessageBoxCapture.h"
#include "reflection/ndf/NdfBinByteSink.h"
#include "reflection/ndf/NdfBinTrie.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/tests/NdfDatabaseFixture.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace Qelvane::RTTI::ReflectionTest {
namespace {

// Names as data files write them, good and bad.
const char *const kNdfNameSeeds[] = {
    "$/A/B.Ref.Value",
    "$/A/B.Ref[3].Value",
    "bonjour/bye['   tutu' ] . thingies[12345].rutut . snark['' ].mumu ",
    "aaa[123123].chose",
    "~/A\\B.Ref.Ref.Label",
    "$/A/B['key'].Ref",
    "[4294967295999]['",
    "$/A/B.",
};

// Characters that steer the parser, and a few that do not.
const char kNdfNameAlphabet[] = "./\\[]' 0123456789$~ABRefValue\t\x80\xff";

std::string MutateNdfName(std::string text, std::mt19937 &random) {
  const int edits = 1 + int(random() % 4);
  for (int e = 0; e < edits; ++e) {
    const char inserted = kNdfNameAlphabet[random() % (sizeof kNdfNameAlphabet - 1)];
    const std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
    switch (random() % 4) {
    case 0:
      text.insert(at, 1, inserted);
      break;
    case 1:
      if (at < text.size()) {
        text.erase(at, 1);
      }
      break;
    case 2:
      if (at < text.size()) {
        text[at] = inserted;
      }
      break;
    default:
      text.resize(at);
      break;
    }
  }
  return text;
}

class NdfNameRobustness : public NdfDatabaseFixture {};

TEST_F(NdfNameRobustness, ParsingAndResolvingMutatedNamesStaysInBounds) {
  refptr<TNdfTestLink> holder = NewLink(1);
  refptr<TNdfTestLink> target = NewLink(2);
  holder->Ref = target;
  Database->Add(TNdfName("$/A/B"), holder.Get());
  TestSupport::MessageBoxCapture boxes;
  std::mt19937 random(20241217u);
  for (int round = 0; round < 4000; ++round) {
    const std::string text = MutateNdfName(kNdfNameSeeds[round % std::size(kNdfNameSeeds)], random);
    TNdfName name;
    // Names are not always terminated where they end.
    name.Parse(text.data(), text.size());
    EXPECT_LE(name.size(), TNdfName::MaxParsedElements);
    EXPECT_LT(name.ToText().length(), TNdfName::TextBufferSize);
    std::uint32_t member = 0;
    if (name.FindMember(member)) {
      EXPECT_LT(member, name.size());
    }
    TNdfPathResolution result;
    Database->ResolvePropertyPath(result, name);
    if (!result.Found) {
      EXPECT_EQ(result.Object, nullptr);
      EXPECT_EQ(result.Property, nullptr);
    }
    // Names built element by element may end on a marker.
    TNdfName truncated;
    for (std::uint32_t i = 0; i + 1 < name.size(); ++i) {
      truncated.Append(name[i]);
    }
    Database->ResolvePropertyPath(result, truncated);
    truncated.ToText();
  }
  holder->Ref = nullptr;
}

TEST(NdfBinTrieRobustness, ReadingMutatedTriesStaysInBounds) {
  NdfBin::TTrieEntries entries;
  for (std::uint32_t i = 0; i < 12; ++i) {
    NdfBin::TTrieEntry &entry = entries.emplace_back();
    entry.Segments = {0, i % 3, i, i % 2};
    entry.Segments.Resize(1 + i % 4);
    entry.Value = i % 5 == 0 ? 0xFFFFFFFFu : i;
  }
  NdfBin::TByteSink trie;
  NdfBin::WriteTrie(trie, entries);
  const std::vector<unsigned char> original(trie.data(), trie.data() + trie.size());
  NdfBin::TTrieEntries read;
  ASSERT_TRUE(NdfBin::ReadTrie(original.data(), original.size(), read));

  std::mt19937 random(77u);
  for (int round = 0; round < 4000; ++round) {
    std::vector<unsigned char> bytes = original;
    const int edits = 1 + int(random() % 3);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = random() % bytes.size();
      switch (random() % 3) {
      case 0:
        bytes[at] = static_cast<unsigned char>(random());
        break;
      case 1:
        bytes[at] = (random() % 2) != 0 ? 0xFF : 0x00;
        break;
      default:
        bytes.resize(at);
        break;
      }
      if (bytes.empty()) {
        break;
      }
    }
    // A copy of exactly the bytes, so that AddressSanitizer sees any read past them.
    std::vector<unsigned char> exact(bytes);
    exact.shrink_to_fit();
    if (NdfBin::ReadTrie(exact.data(), exact.size(), read)) {
      EXPECT_LE(read.size(), exact.size() / 12 + 1);
    } else {
      EXPECT_TRUE(read.empty());
    }
  }
}

} // namespace
} // namespace Qelvane::RTTI::ReflectionTest
