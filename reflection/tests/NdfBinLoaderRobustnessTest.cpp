// Damaged NDF binaries of every kind must load or fail, never crash, hang or leak. The inputs are
// generated here from the writer's own files so that later readers can rerun and extend them:
// truncations, byte flips and index changes of the whole container (plain and compressed), and
// the same damage applied to single sections that are then put back into a valid container.
#include "core/math/Color.h"
#include "core/runtime/FileName.h"
#include "core/runtime/GUID.h"
#include "reflection/ndf/NDFBinLowLevelLoader.h"
#include "reflection/ndf/NdfBinFormat.h"
#include "reflection/tests/NdfBinLoadSupport.h"
#include "reflection/tests/NdfDatabaseFixture.h"
#include "reflection/tests/NdfRecordingLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace Qelvane::RTTI::ReflectionTest {

// Words that steer a reader: small indices, the format's markers, extremes.
const std::uint32_t kNdfBinRobustnessWords[] = {0u,
                                                1u,
                                                2u,
                                                3u,
                                                7u,
                                                17u,
                                                0x7FFFFFFFu,
                                                0xFFFFFFFFu,
                                                0xFFFFFFFEu,
                                                NdfBin::kRecordEnd,
                                                NdfBin::kImportReference,
                                                NdfBin::kInternalReference,
                                                300u};

void NdfBinRobustnessMutate(TByteString &bytes, std::mt19937 &random) {
  if (bytes.empty()) {
    return;
  }
  const int edits = 1 + int(random() % 3);
  for (int e = 0; e < edits && !bytes.empty(); ++e) {
    const std::size_t at = random() % bytes.size();
    switch (random() % 4) {
    case 0:
      bytes[at] = static_cast<std::uint8_t>(random());
      break;
    case 1:
      bytes[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
      break;
    case 2:
      if (bytes.size() >= 4) {
        const std::size_t word =
            (at & ~std::size_t(3)) <= bytes.size() - 4 ? (at & ~std::size_t(3)) : bytes.size() - 4;
        PatchU32(bytes, word, kNdfBinRobustnessWords[random() % std::size(kNdfBinRobustnessWords)]);
      }
      break;
    default:
      bytes.resize(at);
      break;
    }
  }
}

// Breaks the cycles damaged references form among the test classes.
void NdfRobustnessBreakReferences(TBaseClass &object) {
  if (auto *link = dynamic_cast<TNdfTestLink *>(&object)) {
    link->Ref = nullptr;
  } else if (auto *values = dynamic_cast<TNdfTestValues *>(&object)) {
    values->Object = nullptr;
    values->Links.Clear();
  }
}

class NdfBinLoaderRobustness : public NdfDatabaseFixture {
protected:
  // Files of the writer: every value type, a cycle with exports, and references to an export.
  std::vector<TWrittenNdfBin> WriteSeeds() {
    std::vector<TWrittenNdfBin> seeds;
    refptr<TNdfTestLink> a = NewLink(1), b = NewLink(2);
    a->Ref = b;
    b->Ref = a;
    a->Label = "a";
    refptr<TNdfTestValues> values(
        static_cast<TNdfTestValues *>(TNdfTestValues::CreateInstanceOfClass()));
    const std::uint8_t raw[] = {1, 2, 3};
    values->Int = -4;
    values->Text = "text";
    values->WideText = u"wide";
    values->Object = a;
    values->Kind = TNdfTestLink::StaticMetaClass();
    values->Numbers = {1, 2};
    values->Weights.FindOrInsert(3).Item->second = 0.5f;
    values->Raw.Assign(raw, 3);
    values->Guid = TGUID(1, 2, 3, 4);
    values->File = TFileName("a\\b.ndf");
    values->Packed.Assign(raw, 2, true);
    values->Range = {1, 2};
    values->Links.push_back(refptr<TBaseClass>(b));
    values->Titles.push_back(u"t");
    values->Kinds.push_back(nullptr);
    {
      TNdfBinWriter writer;
      writer.AddObject(values.Get(), TNdfName("$/Seeds/Values"));
      writer.AddObject(nullptr, TNdfName("$/Seeds/Declared"));
      seeds.push_back(WriteNdfBin(writer));
    }
    {
      TNdfBinWriter writer;
      writer.AddObject(a.Get(), TNdfName("$/Seeds/A"));
      writer.AddObject(b.Get(), TNdfName("$/Seeds/A/B"));
      seeds.push_back(WriteNdfBin(writer));
    }
    Database->Add(TNdfName("$/Seeds/Exported"), b.Get());
    {
      TNdfBinWriter writer;
      writer.AddObject(a.Get(), TNdfName());
      seeds.push_back(WriteNdfBin(writer));
    }
    a->Ref = nullptr;
    b->Ref = nullptr;
    return seeds;
  }
};

TEST_F(NdfBinLoaderRobustness, MutatedWriterFilesLoadOrFailCleanly) {
  const std::vector<TWrittenNdfBin> seeds = WriteSeeds();
  const char *const tags[] = {"OBJE", "TOPO", "CHNK", "CLAS", "PROP",
                              "STRG", "TRAN", "IMPR", "EXPR"};
  std::mt19937 random(20261217u);
  int loaded = 0;
  int failed = 0;
  for (int round = 0; round < 3000; ++round) {
    const TWrittenNdfBin &seed = seeds[round % seeds.size()];
    const bool compress = (round / 3) % 2 != 0;
    refptr<TMemoryStream> stream;
    if (round % 4 == 0) {
      // The whole container, header and section table included.
      refptr<TMemoryStream> whole = BuildNdfBin(seed, compress);
      const auto *first = static_cast<const std::uint8_t *>(whole->GetData());
      TByteString bytes(first, first + whole->GetSize());
      NdfBinRobustnessMutate(bytes, random);
      stream = StreamOfBytes(bytes);
    } else {
      // One or two sections, in a valid container.
      TWrittenNdfBin file = seed;
      for (int i = 0; i < 1 + round % 2; ++i) {
        NdfBinRobustnessMutate(file.Sections[tags[random() % std::size(tags)]], random);
      }
      stream = BuildNdfBin(file, compress);
    }
    for (const std::uint32_t chunks : {0u, 1u}) {
      stream->SetPosition(0);
      TestSupport::MessageBoxCapture boxes;
      evector<refptr<TBaseClass>> objects;
      try {
        TNdfRecordingLoader loader(&NdfRobustnessBreakReferences);
        loader.LoadAndTakeTopLevelObjects(*stream, objects, chunks, TFileName("t.ndfbin"));
        ++loaded;
      } catch (const EException &) {
        ++failed;
      }
    }
  }
  // Both outcomes occur: the damage is neither always fatal nor always harmless.
  EXPECT_GT(loaded, 100);
  EXPECT_GT(failed, 100);
}

// Name tries shaped as chains, one child per node and each with a value: a reader that copies a
// name's whole path for each entry spends the square of the depth in time and memory. A megabyte
// of them must load or fail at once, whether one chain runs through it or many chains of the
// deepest name the database takes.
TEST_F(NdfBinLoaderRobustness, ChainShapedNameTriesLoadOrFailInLinearTime) {
  refptr<TNdfTestLink> first = NewLink(1), second = NewLink(2);
  TNdfBinWriter writer;
  writer.AddObject(first.Get(), TNdfName());
  writer.AddObject(second.Get(), TNdfName());
  const TWrittenNdfBin links = WriteNdfBin(writer);
  constexpr std::uint32_t kMegabyte = 1u << 20;
  // Root and 255 nodes: the deepest name accepted; 1 MB of them.
  constexpr std::uint32_t kChainLength = 255;
  constexpr std::uint32_t kChains = kMegabyte / (16 * kChainLength);
  struct TCase {
    const char *Tag;
    TByteString Trie;
    bool Loads;
  };
  const TCase cases[] = {
      {"IMPR", ChainTrie(kMegabyte / 16, 1, 0), false},
      {"EXPR", ChainTrie(kMegabyte / 16, 1, 0), false},
      {"IMPR", ChainsTrie(kChains, kChainLength, 1), true},
      {"EXPR", ChainsTrie(kChains, kChainLength, 1), true},
  };
  const auto start = std::chrono::steady_clock::now();
  for (const TCase &test : cases) {
    TWrittenNdfBin file = links;
    file.Sections["TRAN"] = NameEntries({"$", "Chained"});
    file.Sections[test.Tag] = test.Trie;
    refptr<TMemoryStream> stream = BuildNdfBin(file);
    const TNdfBinLoadResult result = LoadNdfBinForTest(*stream);
    EXPECT_EQ(result.Loaded, test.Loads) << test.Tag;
    if (!test.Loads) {
      const std::vector<std::u16string> errors = result.Texts(u"Quit game ?");
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(u"name deeper than the object database's 256 levels"),
                std::u16string::npos);
    } else if (std::string(test.Tag) == "EXPR") {
      // Objects 0 and 1 are exported under the first chain's head and its child.
      refptr<TBaseClass> exported;
      EXPECT_TRUE(Database->GetObjectAtPath(TNdfName("$/Chained/Chained"), exported));
      EXPECT_EQ(exported, result.Objects[1]);
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Linear reading takes milliseconds; the square of these depths takes minutes.
  EXPECT_LT(seconds, 10.0);
}

} // namespace Qelvane::RTTI::ReflectionTest
