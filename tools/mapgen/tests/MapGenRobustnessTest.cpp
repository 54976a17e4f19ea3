// The readers of the map files on corpora mutated from what mapgen wrote for the flat test map:
// every truncation, every byte flipped with the checksums or the digest refreshed, and huge
// counts. The readers must stay within the bytes (the sanitizer build checks), end, and refuse
// or keep only what they could read.
#include "core/testsupport/MessageBoxCapture.h"
#include "core/testsupport/TestProgramPaths.h"
#include "core3d/areas/tests/ScenarioTestSupport.h"
#include "ia/GameType.h"
#include "ia/data/VisionCacheFile.h"
#include "ia/map/MapInfoWriter.h"
#include "ia/map/tests/MapInfoTestSupport.h"
#include "ia/phases/ZoneMeshFile.h"
#include "ia/phases/ZoneMeshWriter.h"
#include "tools/common/ToolFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Qelvane::MapGen {
namespace {

std::vector<unsigned char> GeneratedFile(const char *name) {
  std::string bytes;
  std::string error;
  EXPECT_TRUE(Tools::ReadWholeFile(
      std::string(Qelvane::TestSupport::PathFromTestProgram(QEL_TESTFLAT_DIR)) + "/" + name, bytes,
      error))
      << error;
  return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// Each mutant of the file: every prefix, then every byte flipped and resealed by the caller's
// sealing step.
template <class Seal, class Read>
void ForEachMutant(const std::vector<unsigned char> &original, Seal seal, Read read) {
  ASSERT_FALSE(original.empty());
  for (std::size_t size = 0; size < original.size(); ++size) {
    read(std::vector<unsigned char>(original.begin(), original.begin() + size));
  }
  for (std::size_t at = 0; at < original.size(); ++at) {
    std::vector<unsigned char> mutant = original;
    mutant[at] ^= 0xA5u;
    seal(mutant);
    read(mutant);
  }
}

void ReadZones(const std::vector<unsigned char> &bytes) {
  evector<IA::TZoneMeshTriangle> triangles;
  evector<Vector2> vertices;
  evector<TQelString<char>> texts;
  Box2 bounds;
  IA::ReadZoneMesh(bytes.data(), static_cast<std::uint32_t>(bytes.size()), triangles, vertices,
                   texts, bounds);
  for (const IA::TZoneMeshTriangle &triangle : triangles) {
    for (const std::int32_t vertex : triangle.Vertex) {
      ASSERT_GE(vertex, 0);
      ASSERT_LT(static_cast<std::uint32_t>(vertex), vertices.size());
    }
  }
}

TEST(MapGenRobustness, ZoneMeshMutants) {
  const std::vector<unsigned char> original = GeneratedFile("Surfaces/Zones.mesh");
  ForEachMutant(
      original,
      [](std::vector<unsigned char> &bytes) {
        std::vector<std::uint8_t> sealed(bytes.begin(), bytes.end());
        IA::SealZoneMeshHeader(sealed);
        bytes.assign(sealed.begin(), sealed.end());
      },
      ReadZones);
}

void ReadVision(const std::vector<unsigned char> &bytes) {
  IA::TVisionCacheFileData data;
  if (IA::ReadVisionCacheFile(bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr,
                              data)) {
    ASSERT_LE(data.Records.size() * sizeof(IA::TVisionCacheRecord), bytes.size());
  }
}

TEST(MapGenRobustness, VisionCacheMutantsAndHugeCounts) {
  const std::vector<unsigned char> original = GeneratedFile("VisionCache.bin");
  ForEachMutant(original, [](std::vector<unsigned char> &) {}, ReadVision);
  // Every aligned word, and the word after the one-byte index width, replaced by a huge count.
  for (std::size_t at = 0; at + 4 <= original.size() && at < 64; ++at) {
    for (const std::uint32_t huge : {0x7FFFFFFFu, 0xFFFFFFFFu, 0x10000000u}) {
      std::vector<unsigned char> mutant = original;
      std::memcpy(mutant.data() + at, &huge, sizeof(huge));
      ReadVision(mutant);
    }
  }
}

void ReadScenario(const std::vector<unsigned char> &bytes) {
  AreasTest::TLoaderFixture fixture(1);
  fixture.Load(bytes);
  TAreaManager &manager = fixture.Manager(0);
  EXPECT_FALSE(manager.IsLoading());
  for (std::uint32_t id = 0; id < manager.GetTableSize(); ++id) {
    if (const TArea *area = manager.GetArea(static_cast<std::int32_t>(id))) {
      for (const TAreaTriangle &triangle : area->GetGeometry().Triangles) {
        for (const std::uint32_t index : triangle.Index) {
          ASSERT_LT(index, area->GetGeometry().Vertices.size());
        }
      }
    }
  }
}

TEST(MapGenRobustness, ScenarioMutants) {
  TestSupport::MessageBoxCapture boxes;
  const std::vector<unsigned char> original = GeneratedFile("TestFlat.scenario");
  ForEachMutant(
      original, [](std::vector<unsigned char> &bytes) { TScenarioWriter::RefreshDigest(bytes); },
      ReadScenario);
}

void ReadMapInfo(const std::vector<unsigned char> &bytes) {
  std::vector<std::uint8_t> file(bytes.begin(), bytes.end());
  // Truncations are resealed too, so that they reach the section checks.
  IA::RefreshMapInfoDigest(file);
  IA::TMapInfo info;
  if (info.ReadFromBytes(file.data(), file.size())) {
    IA::MapTest::ExerciseMapInfo(info);
  } else {
    ASSERT_EQ(info.GetNavGraph(), nullptr);
  }
}

TEST(MapGenRobustness, MapInfoMutantsAndHugeCounts) {
  IA::SetGameType(IA::kGameTypeKordane);
  const std::vector<std::uint8_t> sample = IA::WriteMapInfoFile(IA::MapTest::MakeSampleContent(6, 5));
  for (const std::vector<unsigned char> &original :
       {GeneratedFile("MapInfo.win"), std::vector<unsigned char>(sample.begin(), sample.end())}) {
    ForEachMutant(original, [](std::vector<unsigned char> &) {}, ReadMapInfo);
    for (std::size_t at = 0; at + 4 <= original.size(); at += 2) {
      for (const std::uint32_t huge : {0x7FFFFFFFu, 0xFFFFFFFFu, 0x0000FFFFu}) {
        std::vector<unsigned char> mutant = original;
        std::memcpy(mutant.data() + at, &huge, sizeof(huge));
        ReadMapInfo(mutant);
      }
    }
  }
  IA::SetGameType(0);
}

} // namespace
} // namespace Qelvane::MapGen
