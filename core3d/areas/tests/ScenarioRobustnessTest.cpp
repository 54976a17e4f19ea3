// The scenario reader on files mutated from the writer's output: every truncation, every byte
// flipped with the digest refreshed, and every word replaced by huge counts and ids. The reader
// must stay within the bytes, end, reserve nothing on an unchecked count, and leave the managers
// with areas whose every index lies within their own vertex lists.
#include "core/testsupport/MessageBoxCapture.h"
#include "core3d/areas/tests/ScenarioTestSupport.h"

#include <gtest/gtest.h>

namespace Qelvane::AreasTest {
namespace {

std::vector<unsigned char> Corpus(std::uint32_t version) {
  TScenarioWriter writer(version);
  writer.AddManager();
  TScenarioAreaRecord west = SquareArea(0, "west", 0, 0);
  west.Neighbours.push_back(1);
  writer.AddArea(west);
  writer.AddArea(SquareArea(1, "east", 200, 0, 100.0f, version == 1 ? 1 : 2));
  if (version == 2) {
    writer.AddManager();
    writer.AddArea(SquareArea(2, "centre", 100, 100));
  }
  const refptr<TGameDesignItemList> items = MakeItemList(2);
  writer.SetGameDesignObject(items.Get());
  return writer.WriteBytes();
}

void CheckManagers(TLoaderFixture &fixture) {
  for (std::uint32_t m = 0; m < 2; ++m) {
    TAreaManager &manager = fixture.Manager(m);
    EXPECT_FALSE(manager.IsLoading());
    for (std::uint32_t id = 0; id < manager.GetTableSize(); ++id) {
      const TArea *area = manager.GetArea(static_cast<std::int32_t>(id));
      if (area == nullptr) {
        continue;
      }
      const TAreaGeometry &geometry = area->GetGeometry();
      for (const TAreaTriangle &triangle : geometry.Triangles) {
        for (const std::uint32_t index : triangle.Index) {
          ASSERT_LT(index, geometry.Vertices.size());
        }
      }
      evector<Vector2> outline;
      manager.GetAreaOutline(static_cast<std::int32_t>(id), outline);
    }
  }
}

void LoadMutant(const std::vector<unsigned char> &bytes) {
  TLoaderFixture fixture(2);
  fixture.Load(bytes);
  CheckManagers(fixture);
}

TEST(ScenarioRobustness, Truncations) {
  TestSupport::MessageBoxCapture boxes;
  for (const std::uint32_t version : {1u, 2u}) {
    const std::vector<unsigned char> bytes = Corpus(version);
    for (std::size_t size = 0; size < bytes.size(); ++size) {
      std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + static_cast<long>(size));
      TScenarioWriter::RefreshDigest(cut);
      LoadMutant(cut);
      // The same cut with the section byte counts fitted to what is left, so that the chunk
      // reader itself meets the cut.
      if (size >= 56) {
        WriteWordAt(cut, 36, static_cast<std::uint32_t>(size - 40));
        if (version == 2) {
          WriteWordAt(cut, 48, static_cast<std::uint32_t>(size - 52));
        }
        TScenarioWriter::RefreshDigest(cut);
        LoadMutant(cut);
      }
    }
  }
}

TEST(ScenarioRobustness, ByteFlipsWithTheDigestRefreshed) {
  TestSupport::MessageBoxCapture boxes;
  for (const std::uint32_t version : {1u, 2u}) {
    const std::vector<unsigned char> bytes = Corpus(version);
    for (std::size_t offset = 28; offset < bytes.size(); ++offset) {
      for (const unsigned char mask : {0x01, 0x80, 0xFF}) {
        std::vector<unsigned char> flipped = bytes;
        flipped[offset] ^= mask;
        TScenarioWriter::RefreshDigest(flipped);
        LoadMutant(flipped);
      }
    }
  }
}

TEST(ScenarioRobustness, HugeCountsAndIds) {
  TestSupport::MessageBoxCapture boxes;
  const std::uint32_t values[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x10000u, 0x0FFFFFFFu};
  for (const std::uint32_t version : {1u, 2u}) {
    const std::vector<unsigned char> bytes = Corpus(version);
    for (std::size_t offset = 28; offset + 4 <= bytes.size(); offset += 4) {
      for (const std::uint32_t value : values) {
        std::vector<unsigned char> changed = bytes;
        WriteWordAt(changed, offset, value);
        TScenarioWriter::RefreshDigest(changed);
        LoadMutant(changed);
      }
    }
  }
}

} // namespace
} // namespace Qelvane::AreasTest
