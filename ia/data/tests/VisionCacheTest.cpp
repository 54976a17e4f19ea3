#include "ia/data/MapInfoVisionCache.h"
#include "ia/data/VisionCacheFile.h"
#include "ia/data/VisionCacheGeneration.h"
#include "ia/teams/HexagonMapConfig.h"

#include "core/files/FileSystemComponentRealDisk.h"
#include "core/files/VirtualFileSystem.h"
#include "core/testsupport/TemporaryFolder.h"

#include "ia/data/tests/MapDataTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <string>

namespace Qelvane::IA {
namespace {

using MapDataTest::NewMapData;

// The grid of the tests: hexagons of width 100 on a 1000 x 1000 map, 16 columns and 14 rows.
class VisionCacheTest : public ::testing::Test {
protected:
  void SetUp() override {
    Config = NewMapData<THexagonMapConfig>();
    Config->ParamWidthHexagon = 100.0f;
    Config->Setup(1000.0f, 1000.0f);
    ASSERT_TRUE(ComputeCurrentVisionCacheSignature(Signature));
  }

  // A cache over the grid with offsets (0, 0), (1, 0), (-1, 1) and (1, 1); (0, 1) holds no data.
  // Record r holds 100 r + v in value v; slot s refers to record s mod recordCount.
  TVisionCacheFileData HandBuilt(std::uint32_t recordCount, std::uint8_t width) const {
    TVisionCacheFileData data;
    data.Signature = Signature;
    data.HexagonWidth = Config->ParamWidthHexagon;
    data.HexagonHeight = Config->Height;
    data.Columns = 16;
    data.Rows = 14;
    data.IndexWidth = width;
    for (std::uint32_t r = 0; r < recordCount; ++r) {
      TVisionCacheRecord record{};
      for (int v = 0; v < 8; ++v) {
        record.Values[v] = static_cast<float>(100 * r + v);
      }
      data.Records.push_back(record);
    }
    data.GreatestColumnOffset = 1;
    data.GreatestRowOffset = 1;
    data.OffsetTableStride = 3;
    // (dc, dr) at 1 + 3 dr + dc: 16 x 14, 15 x 14, 15 x 13 and 15 x 13 slots.
    data.OffsetTable = {-1, 0, 224, 434, -1, 629};
    data.FourthInteger = 824;
    std::vector<std::uint32_t> indices(824);
    for (std::uint32_t s = 0; s < indices.size(); ++s) {
      indices[s] = s % recordCount;
    }
    data.PackedIndices = PackVisionCacheIndices(indices.data(), 824, width);
    return data;
  }

  static std::vector<std::uint8_t> Bytes(const TVisionCacheFileData &data) {
    evector<std::uint8_t> out;
    WriteVisionCacheFile(data, out);
    return std::vector<std::uint8_t>(out.begin(), out.end());
  }

  refptr<TMapInfoVisionCache> Loaded(const std::vector<std::uint8_t> &bytes) const {
    refptr<TMapInfoVisionCache> cache = NewMapData<TMapInfoVisionCache>();
    cache->LoadVisionCacheFromBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return cache;
  }

  refptr<THexagonMapConfig> Config;
  std::int32_t Signature = 0;
};

TEST_F(VisionCacheTest, OutlineDistanceShapes) {
  const float w = 100.0f;
  const float h = Config->Height;
  struct TShapeCase {
    std::int32_t dc, dr;
    bool odd;
    float min, max;
  };
  // Adjacent hexagons touch; the greatest distances join opposite corners: from an even column,
  // (-1, 1) lies 1.5 h higher and its far corner (-100, 2.5 h) is 250 from (25, -h/2).
  const TShapeCase cases[] = {
      {0, 1, false, 0.0f, 2 * h},
      {0, -1, true, 0.0f, 2 * h},
      {0, 3, false, 2 * h, 4 * h},
      {1, 0, false, 0.0f, std::sqrt(175.0f * 175.0f + h * h / 4)},
      {-1, 1, false, 50.0f, 250.0f},
      {-1, 1, true, 0.0f, std::sqrt(32500.0f)},
  };
  for (const TShapeCase &c : cases) {
    EXPECT_NEAR(std::sqrt(TMapInfoVisionCache::MinDistanceSqShape(c.dc, c.dr, c.odd, w, h)), c.min,
                0.01f)
        << c.dc << " " << c.dr << " " << c.odd;
    EXPECT_NEAR(std::sqrt(TMapInfoVisionCache::MaxDistanceSqShape(c.dc, c.dr, c.odd, w, h)), c.max,
                0.01f)
        << c.dc << " " << c.dr << " " << c.odd;
  }
}

TEST_F(VisionCacheTest, WriterFilesWithThreeAndSevenBitIndicesReturnEveryRecord) {
  for (const auto &[recordCount, width] : {std::pair<std::uint32_t, std::uint8_t>{8, 3},
                                          std::pair<std::uint32_t, std::uint8_t>{100, 7}}) {
    const TVisionCacheFileData data = HandBuilt(recordCount, width);
    const std::vector<std::uint8_t> bytes = Bytes(data);
    // 53 bytes of fixed fields, the records, the table and the packed bytes.
    EXPECT_EQ(bytes.size(), 53 + 32 * recordCount + 4 * 6 + (824 * width + 7) / 8);
    const refptr<TMapInfoVisionCache> cache = Loaded(bytes);
    ASSERT_EQ(cache->GetState(), TMapInfoVisionCache::StateLoaded) << int(width);
    EXPECT_EQ(cache->GetContent().Records, data.Records);
    std::set<std::uint32_t> seen;
    // Offset (1, 0): every pair of neighbours in a row; outlines touch.
    for (std::int32_t row = 0; row < 14; ++row) {
      for (std::int32_t column = 0; column < 15; ++column) {
        const std::int32_t a = row * 16 + column;
        const std::uint32_t record = (224 + column + 15 * row) % recordCount;
        seen.insert(record);
        ASSERT_EQ(cache->GetMinVisionDistance(a, a + 1, 0, 0), 100.0f * record) << a;
        ASSERT_NEAR(cache->GetMaxVisionDistance(a, a + 1, 1, 1),
                    std::sqrt(32500.0f) + 100.0f * record + 7.0f, 0.01f);
      }
    }
    EXPECT_EQ(seen.size(), recordCount);
    // Offset (-1, 1): 50 apart from an even column, touching from an odd one; pair 1 is (air,
    // ground).
    for (const std::int32_t column : {1, 2}) {
      const std::int32_t a = 3 * 16 + column;
      const std::uint32_t record = (434 + (column - 1) + 15 * 3) % recordCount;
      const float gap = column % 2 == 0 ? 50.0f : 0.0f;
      EXPECT_NEAR(cache->GetMinVisionDistance(a, a + 15, 1, 0), gap + 100.0f * record + 2, 0.01f);
      EXPECT_EQ(cache->GetMinVisionDistance(a + 15, a, 0, 1),
                cache->GetMinVisionDistance(a, a + 15, 1, 0))
          << "swapping the hexagons with their levels";
      EXPECT_EQ(cache->GetMaxVisionDistance(a + 15, a, 0, 1),
                cache->GetMaxVisionDistance(a, a + 15, 1, 0));
    }
  }
}

// The reader takes the fields in file order and stops after the packed indices: bytes beyond
// them are neither read nor kept, and the content loaded writes back as the file without them.
TEST_F(VisionCacheTest, BytesAfterThePackedIndicesAreNotPartOfTheContent) {
  const std::vector<std::uint8_t> bytes = Bytes(HandBuilt(8, 3));
  std::vector<std::uint8_t> longer = bytes;
  longer.insert(longer.end(), {0x80, 0x7F, 0xFF});
  const refptr<TMapInfoVisionCache> cache = Loaded(longer);
  ASSERT_EQ(cache->GetState(), TMapInfoVisionCache::StateLoaded);
  EXPECT_EQ(Bytes(cache->GetContent()), bytes);
}

TEST_F(VisionCacheTest, PairsWithoutDataAnswerMinusOne) {
  TVisionCacheFileData data = HandBuilt(8, 3);
  data.Records[0].Values[0] = 5.0f; // pair 0 of record 0: maximum 1 below minimum 5
  const refptr<TMapInfoVisionCache> cache = Loaded(Bytes(data));
  ASSERT_EQ(cache->GetState(), TMapInfoVisionCache::StateLoaded);
  EXPECT_EQ(cache->GetMinVisionDistance(0, 2, 0, 0), -1.0f) << "column offset past the table";
  EXPECT_EQ(cache->GetMinVisionDistance(0, 32, 0, 0), -1.0f) << "row offset past the table";
  EXPECT_EQ(cache->GetMinVisionDistance(0, 16, 0, 0), -1.0f) << "offset without data";
  EXPECT_EQ(cache->GetMaxVisionDistance(0, 224, 0, 0), -1.0f) << "hexagon off the grid";
  EXPECT_EQ(cache->GetMaxVisionDistance(-1, 3, 0, 0), -1.0f);
  EXPECT_EQ(cache->GetMinVisionDistance(0, 1, 2, 0), -1.0f) << "no third level";
  // Slot 224 + 8 = 232 holds record 0, the pair (8, 9).
  EXPECT_EQ(cache->GetMinVisionDistance(8, 9, 0, 0), -1.0f);
  EXPECT_EQ(cache->GetMinVisionDistance(8, 9, 1, 0), 2.0f);
  const refptr<TMapInfoVisionCache> unloaded = NewMapData<TMapInfoVisionCache>();
  EXPECT_EQ(unloaded->GetMinVisionDistance(0, 1, 0, 0), -1.0f);
  EXPECT_EQ(unloaded->GetMaxVisionDistance(0, 1, 0, 0), -1.0f);
}

TEST_F(VisionCacheTest, BadMagicSignatureGridOrTablesGiveStateZero) {
  const TVisionCacheFileData good = HandBuilt(5, 3);
  std::vector<std::pair<const char *, std::vector<std::uint8_t>>> bad;
  const auto edited = [&](const char *name, auto change) {
    TVisionCacheFileData data = good;
    change(data);
    bad.emplace_back(name, Bytes(data));
  };
  std::vector<std::uint8_t> magic = Bytes(good);
  magic[0] ^= 1;
  bad.emplace_back("magic", magic);
  edited("signature", [&](TVisionCacheFileData &d) { d.Signature ^= 0x100; });
  edited("columns", [&](TVisionCacheFileData &d) { d.Columns = 15; });
  edited("hexagon width", [&](TVisionCacheFileData &d) { d.HexagonWidth = 100.5f; });
  edited("base past the slots", [&](TVisionCacheFileData &d) { d.OffsetTable[5] = 700; });
  edited("negative base", [&](TVisionCacheFileData &d) { d.OffsetTable[2] = -2; });
  edited("narrow stride", [&](TVisionCacheFileData &d) { d.OffsetTableStride = 2; });
  edited("short table", [&](TVisionCacheFileData &d) { d.OffsetTable.pop_back(); });
  edited("huge column offset", [&](TVisionCacheFileData &d) { d.GreatestColumnOffset = 0x7FFFFFFF; });
  edited("huge row offset", [&](TVisionCacheFileData &d) { d.GreatestRowOffset = 0x40000000; });
  edited("index width 0", [&](TVisionCacheFileData &d) { d.IndexWidth = 0; });
  edited("index past the records", [&](TVisionCacheFileData &d) {
    std::vector<std::uint32_t> indices(824, 1);
    indices[500] = 7;
    d.PackedIndices = PackVisionCacheIndices(indices.data(), 824, 3);
  });
  std::vector<std::uint8_t> hugeRecords = Bytes(good);
  const std::int32_t huge = 0x7FFFFFFF;
  std::memcpy(hugeRecords.data() + 25, &huge, 4);
  bad.emplace_back("huge record count", hugeRecords);

  const refptr<TMapInfoVisionCache> cache = NewMapData<TMapInfoVisionCache>();
  const std::vector<std::uint8_t> goodBytes = Bytes(good);
  for (const auto &[name, bytes] : bad) {
    cache->LoadVisionCacheFromBytes(goodBytes.data(), goodBytes.size());
    ASSERT_EQ(cache->GetState(), TMapInfoVisionCache::StateLoaded);
    cache->LoadVisionCacheFromBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    EXPECT_EQ(cache->GetState(), TMapInfoVisionCache::StateNotLoaded) << name;
    EXPECT_EQ(cache->GetMinVisionDistance(0, 1, 0, 0), -1.0f) << name;
  }
  for (std::size_t size = 0; size < goodBytes.size(); ++size) {
    cache->LoadVisionCacheFromBytes(goodBytes.data(), static_cast<std::uint32_t>(size));
    ASSERT_EQ(cache->GetState(), TMapInfoVisionCache::StateNotLoaded) << "cut at " << size;
  }
}

TEST_F(VisionCacheTest, SignatureFollowsTheTerrainsAndTheGrid) {
  // Width 100 and height 86 truncated, 16 columns, 14 rows and the seed.
  EXPECT_EQ(Signature, 100 ^ 86 ^ 16 ^ 14 ^ VisionCacheFormat::kSignatureSeed);
  const TVisionCacheFileData data = HandBuilt(8, 3);
  const std::vector<std::uint8_t> bytes = Bytes(data);
  EXPECT_EQ(Loaded(bytes)->GetState(), TMapInfoVisionCache::StateLoaded);
  SetTerrainVisibilitySource([](evector<TTerrainVisibilityModifiers> &terrains) {
    terrains.push_back({2.9f, 6.2f});
    terrains.push_back({0.0f, 0.5f});
  });
  std::int32_t withTerrains = 0;
  ASSERT_TRUE(ComputeCurrentVisionCacheSignature(withTerrains));
  EXPECT_EQ(withTerrains, Signature ^ 2 ^ 6);
  EXPECT_EQ(Loaded(bytes)->GetState(), TMapInfoVisionCache::StateNotLoaded);
  SetTerrainVisibilitySource(nullptr);
}

TEST_F(VisionCacheTest, LoadsTheFileThroughTheFileSystem) {
  TestSupport::TemporaryFolder folder;
  const std::vector<std::uint8_t> bytes = Bytes(HandBuilt(8, 3));
  ASSERT_TRUE(folder.WriteFile("Vision.cache", std::string(bytes.begin(), bytes.end())));
  TVirtualFileSystem files;
  files.Mount(TMountAliasToken("DATASMAP"),
              new TFileSystemComponentRealDisk(folder.Path().c_str(), false));
  const refptr<TMapInfoVisionCache> cache = NewMapData<TMapInfoVisionCache>();
  cache->OutputFile = TFileName("DATASMAP:/Vision.cache");
  cache->LoadVisionCache();
  EXPECT_EQ(cache->GetState(), TMapInfoVisionCache::StateLoaded);
  EXPECT_EQ(cache->GetMinVisionDistance(0, 1, 0, 0), 100.0f * (224 % 8));
  cache->OutputFile = TFileName("DATASMAP:/Missing.cache");
  cache->LoadVisionCache();
  EXPECT_EQ(cache->GetState(), TMapInfoVisionCache::StateNotLoaded);
}

// Generation on a 400 x 400 map (8 columns, 7 rows) over flat ground at height 3: the line test
// sees the raised corners and answers a loss by level pair.
TEST_F(VisionCacheTest, GeneratedCacheFoldsCornerLinesIntoHexagonPairs) {
  Config->Setup(400.0f, 400.0f);
  ASSERT_EQ(Config->Columns, 8);
  ASSERT_EQ(Config->Rows, 7);
  std::int32_t signature = 0;
  ASSERT_TRUE(ComputeCurrentVisionCacheSignature(signature));
  TVisionCacheGenerationSettings settings;
  settings.HexagonWidth = 100.0f;
  settings.HexagonHeight = Config->Height;
  settings.Columns = 8;
  settings.Rows = 7;
  settings.Signature = signature;
  settings.Ray = 300.0f;
  settings.GroundRay = 150.0f;
  settings.VerticalShiftGround = 2.0f;
  settings.VerticalShiftAir = 50.0f;
  settings.MaxX = 400.0f;
  settings.MaxY = 400.0f;
  int lines = 0;
  bool raisedRight = true;
  const auto loss = [&](const Vector3 &from, const Vector3 &to) {
    ++lines;
    const auto level = [](float z) { return z == 5.0f ? 0 : 1; };
    raisedRight = raisedRight && (from.z == 5.0f || from.z == 53.0f) &&
                  (to.z == 5.0f || to.z == 53.0f);
    return 10.0f * static_cast<float>(1 + level(from.z) + 2 * level(to.z));
  };
  const TVisionCacheFileData data =
      GenerateVisionCache(settings, [](float, float) { return 3.0f; }, loss);
  EXPECT_GT(lines, 0);
  EXPECT_TRUE(raisedRight);
  EXPECT_EQ(data.IndexWidth, VisionCacheIndexWidthFor(data.Records.size()));
  const std::vector<std::uint8_t> bytes = Bytes(data);
  const refptr<TMapInfoVisionCache> cache = Loaded(bytes);
  ASSERT_EQ(cache->GetState(), TMapInfoVisionCache::StateLoaded);
  // Neighbours (column 2 and 3 of row 2): the outline distance is 0. A pair of levels holds the
  // lines of both directions: air observing ground loses 20, ground observing air 30.
  const std::int32_t a = 2 * 8 + 2;
  EXPECT_EQ(cache->GetMinVisionDistance(a, a + 1, 0, 0), 10.0f);
  EXPECT_EQ(cache->GetMinVisionDistance(a, a + 1, 1, 0), 20.0f);
  EXPECT_EQ(cache->GetMinVisionDistance(a, a + 1, 0, 1), 20.0f);
  EXPECT_NEAR(cache->GetMaxVisionDistance(a + 1, a, 1, 0), std::sqrt(32500.0f) + 30.0f, 0.01f);
  EXPECT_NEAR(cache->GetMaxVisionDistance(a, a + 1, 1, 1), std::sqrt(32500.0f) + 40.0f, 0.01f);
  // Same column, 2 rows apart: outlines h apart, beyond nothing, within both rays.
  EXPECT_NEAR(cache->GetMinVisionDistance(a, a + 16, 0, 0), Config->Height + 10.0f, 0.01f);
  // Same column, 3 rows apart: 2h = 173 between outlines, past the ground ray only.
  EXPECT_EQ(cache->GetMinVisionDistance(a, a + 24, 0, 0), -1.0f);
  EXPECT_NEAR(cache->GetMinVisionDistance(a, a + 24, 1, 1), 2 * Config->Height + 40.0f, 0.01f);
  // Beyond the ray entirely.
  EXPECT_EQ(cache->GetMinVisionDistance(0, 7, 1, 1), -1.0f);
  // The same inputs give the same bytes.
  EXPECT_EQ(Bytes(GenerateVisionCache(settings, [](float, float) { return 3.0f; }, loss)), bytes);
}

// Mutations of a generated file: truncations, flips, huge counts. Each is refused or, when the
// reader accepts it, every lookup stays within the loaded tables (the sanitizer build checks).
TEST_F(VisionCacheTest, ReaderRobustnessOnMutatedGeneratedFiles) {
  Config->Setup(400.0f, 400.0f);
  std::int32_t signature = 0;
  ASSERT_TRUE(ComputeCurrentVisionCacheSignature(signature));
  TVisionCacheGenerationSettings settings;
  settings.HexagonWidth = 100.0f;
  settings.HexagonHeight = Config->Height;
  settings.Columns = Config->Columns;
  settings.Rows = Config->Rows;
  settings.Signature = signature;
  settings.Ray = 250.0f;
  settings.GroundRay = 150.0f;
  settings.MaxX = 400.0f;
  settings.MaxY = 400.0f;
  const std::vector<std::uint8_t> original = Bytes(GenerateVisionCache(
      settings, [](float, float) { return 0.0f; },
      [](const Vector3 &from, const Vector3 &to) { return std::fabs(from.x - to.x) * 0.1f; }));
  const std::int32_t cells = Config->CellCount;
  const refptr<TMapInfoVisionCache> cache = NewMapData<TMapInfoVisionCache>();
  std::size_t accepted = 0;
  const auto exercise = [&](const std::vector<std::uint8_t> &bytes) {
    cache->LoadVisionCacheFromBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    if (cache->GetState() == TMapInfoVisionCache::StateNotLoaded) {
      return;
    }
    ++accepted;
    for (std::int32_t a = -1; a <= cells; a += 3) {
      for (std::int32_t b = -1; b <= cells; b += 2) {
        (void)cache->GetMinVisionDistance(a, b, a & 1, b & 1);
        (void)cache->GetMaxVisionDistance(a, b, 1, 0);
      }
    }
  };
  exercise(original);
  ASSERT_EQ(accepted, 1u);
  for (std::size_t size = 0; size < original.size(); size += 7) {
    exercise(std::vector<std::uint8_t>(original.begin(), original.begin() + size));
  }
  std::mt19937 random(4321);
  for (int i = 0; i < 3000; ++i) {
    std::vector<std::uint8_t> bytes = original;
    const std::size_t at = random() % bytes.size();
    bytes[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
    exercise(bytes);
  }
  // Every 32-bit field after the grid set to huge and negative values.
  for (std::size_t at = 25; at + 4 <= original.size(); at += 4) {
    for (const std::int32_t value : {0x7FFFFFFF, -1, INT32_MIN, 0x10000}) {
      std::vector<std::uint8_t> bytes = original;
      std::memcpy(bytes.data() + at, &value, 4);
      exercise(bytes);
    }
  }
  EXPECT_GT(accepted, 1u) << "flips inside the records and indices still load";
}

} // namespace
} // namespace Qelvane::IA
