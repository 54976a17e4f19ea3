#include "core/runtime/Crc.h"
#include "ia/phases/TriangleTerrainZoneQueryEngine.h"
#include "ia/phases/ZoneMeshFile.h"
#include "ia/phases/ZoneMeshWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

namespace Qelvane::IA {
namespace {

struct TReadBack {
  EZoneMeshResult Result = ZoneMeshOk;
  evector<TZoneMeshTriangle> Triangles;
  evector<Vector2> Vertices;
  evector<TQelString<char>> Texts;
  Box2 Bounds{};
};

TReadBack ReadBack(const std::vector<std::uint8_t> &bytes) {
  TReadBack read;
  read.Result = ReadZoneMesh(bytes.data(), static_cast<std::uint32_t>(bytes.size()), read.Triangles,
                             read.Vertices, read.Texts, read.Bounds);
  return read;
}

// The mesh of the format's reference example: text "abc", one code-6 triangle.
std::vector<std::uint8_t> ReferenceMesh() {
  TZoneMeshWriter writer;
  writer.AddText("abc");
  writer.AddVertex({0.0f, 0.0f});
  writer.AddVertex({0.0f, 10.0f});
  writer.AddVertex({10.0f, 0.0f});
  writer.AddTriangle(0, 1, 2, 6);
  return writer.Write();
}

template <class T> void Poke(std::vector<std::uint8_t> &bytes, std::size_t offset, T value) {
  std::memcpy(bytes.data() + offset, &value, sizeof(T));
}
template <class T> T Peek(const std::vector<std::uint8_t> &bytes, std::size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

TEST(ZoneMeshFile, ReferenceExampleHasTheDocumentedBytes) {
  const std::vector<std::uint8_t> bytes = ReferenceMesh();
  ASSERT_EQ(bytes.size(), 140u);
  const std::uint8_t header[16] = {0x5a, 0x4f, 0x4e, 0x45, 0x01, 0x00, 0x8c, 0x00,
                                   0x00, 0x00, 0x3b, 0x46, 0x67, 0x37, 0xde, 0x27};
  EXPECT_EQ(std::memcmp(bytes.data(), header, 16), 0);
  // The chained header checksum, step by step.
  EXPECT_EQ(Crc16("ZONE", 4), 0x5CD7);
  EXPECT_EQ(Crc16Continue(0x5CD7, bytes.data() + 4, 2), 0x7F53);
  EXPECT_EQ(Crc32(bytes.data() + 16, bytes.size() - 16), 0x27DE3767u);

  const TReadBack read = ReadBack(bytes);
  ASSERT_EQ(read.Result, ZoneMeshOk);
  ASSERT_EQ(read.Texts.size(), 1u);
  EXPECT_EQ(read.Texts[0], TQelString<char>("abc"));
  ASSERT_EQ(read.Vertices.size(), 3u);
  EXPECT_EQ(read.Vertices[1].y, 10.0f);
  ASSERT_EQ(read.Triangles.size(), 1u);
  EXPECT_EQ(read.Triangles[0].Code, 6);
  EXPECT_EQ(read.Bounds.max.x, 10.0f);
  EXPECT_EQ(read.Bounds.max.y, 10.0f);
}

TEST(ZoneMeshFile, TextEntriesArePaddedByOneToFourBytes) {
  struct Case {
    const char *text;
    std::uint32_t bytes;
  };
  for (const Case &c : {Case{"abcd", 12}, Case{"abc", 8}, Case{"", 8}, Case{"a", 8}}) {
    TZoneMeshWriter writer;
    writer.AddText(c.text);
    const std::vector<std::uint8_t> bytes = writer.Write();
    const std::int32_t sec1 = Peek<std::int32_t>(bytes, 20);
    EXPECT_EQ(Peek<std::int32_t>(bytes, static_cast<std::size_t>(sec1) + 8),
              static_cast<std::int32_t>(c.bytes))
        << c.text;
    const TReadBack read = ReadBack(bytes);
    ASSERT_EQ(read.Result, ZoneMeshOk) << c.text;
    EXPECT_EQ(read.Texts[0], TQelString<char>(c.text));
  }
}

TEST(ZoneMeshFile, EachCheckAnswersItsCode) {
  const std::vector<std::uint8_t> good = ReferenceMesh();
  const std::int32_t sec1 = Peek<std::int32_t>(good, 20);
  const std::int32_t sec3 = Peek<std::int32_t>(good, 28);
  struct Case {
    const char *what;
    std::function<void(std::vector<std::uint8_t> &)> change;
    bool reseal;
    EZoneMeshResult expected;
  };
  const Case cases[] = {
      {"magic", [](auto &b) { b[0] = 'X'; }, true, ZoneMeshBadTag},
      {"version 2", [](auto &b) { Poke<std::uint16_t>(b, 4, 2); }, true, ZoneMeshBadVersion},
      {"version 0", [](auto &b) { Poke<std::uint16_t>(b, 4, 0); }, true, ZoneMeshOk},
      {"one byte more", [](auto &b) { b.push_back(0); }, false, ZoneMeshBadSize},
      {"a flip after offset 16", [](auto &b) { b[100] ^= 0x10; }, false, ZoneMeshBadChecksum},
      {"header checksum", [](auto &b) { b[10] ^= 1; }, false, ZoneMeshBadChecksum},
      {"four directory entries", [](auto &b) { Poke<std::int32_t>(b, 16, 4); }, true,
       ZoneMeshBadSectionCount},
      {"section tag", [&](auto &b) { b[static_cast<std::size_t>(sec1) + 3] = '9'; }, true,
       ZoneMeshBadTag},
      {"section beyond the file",
       [&](auto &b) { Poke<std::int32_t>(b, static_cast<std::size_t>(sec3) + 8, 1000); }, true,
       ZoneMeshBadSize},
      {"text checksum", [&](auto &b) { b[static_cast<std::size_t>(sec1) + 14] ^= 1; }, true,
       ZoneMeshBadChecksum},
      {"text past its section",
       [&](auto &b) { Poke<std::uint16_t>(b, static_cast<std::size_t>(sec1) + 12, 40); }, true,
       ZoneMeshBadSection},
      {"vertex index V",
       [&](auto &b) { Poke<std::int32_t>(b, static_cast<std::size_t>(sec3) + 16 + 4, 3); }, true,
       ZoneMeshBadSection},
      {"negative vertex index",
       [&](auto &b) { Poke<std::int32_t>(b, static_cast<std::size_t>(sec3) + 16, -1); }, true,
       ZoneMeshBadSection},
      {"triangle count off by one",
       [&](auto &b) { Poke<std::int32_t>(b, static_cast<std::size_t>(sec3) + 12, 2); }, true,
       ZoneMeshBadSection},
      {"directory offset outside",
       [](auto &b) { Poke<std::int32_t>(b, 24, 0x7FFFFFF0); }, true, ZoneMeshBadSize},
  };
  for (const Case &c : cases) {
    std::vector<std::uint8_t> bytes = good;
    c.change(bytes);
    if (c.reseal) {
      SealZoneMeshHeader(bytes);
    }
    EXPECT_EQ(ReadBack(bytes).Result, c.expected) << c.what;
  }
}

TEST(ZoneMeshFile, WhatWasReadBeforeAnErrorStays) {
  TZoneMeshWriter writer;
  writer.AddText("kept");
  for (const Vector2 &v : {Vector2{0, 0}, Vector2{0, 10}, Vector2{10, 0}}) {
    writer.AddVertex(v);
  }
  writer.AddTriangle(0, 1, 2, 6);
  writer.AddTriangle(0, 1, 7, 10); // an index past the vertex list
  writer.AddTriangle(0, 1, 2, 14);
  const TReadBack read = ReadBack(writer.Write());
  EXPECT_EQ(read.Result, ZoneMeshBadSection);
  EXPECT_EQ(read.Texts.size(), 1u);
  EXPECT_EQ(read.Vertices.size(), 3u);
  ASSERT_EQ(read.Triangles.size(), 1u) << "the read stops before the bad triangle";
  EXPECT_EQ(read.Triangles[0].Code, 6);
}

TEST(ZoneMeshFile, PolygonsAreWrittenInTheReadersWinding) {
  // Given counter-clockwise, a square comes back as two clockwise triangles.
  TZoneMeshWriter writer;
  writer.AddConvexPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 6);
  const TReadBack read = ReadBack(writer.Write());
  ASSERT_EQ(read.Result, ZoneMeshOk);
  ASSERT_EQ(read.Triangles.size(), 2u);
  for (const TZoneMeshTriangle &t : read.Triangles) {
    const Vector2 &a = read.Vertices[static_cast<std::uint32_t>(t.Vertex[0])];
    const Vector2 &b = read.Vertices[static_cast<std::uint32_t>(t.Vertex[1])];
    const Vector2 &c = read.Vertices[static_cast<std::uint32_t>(t.Vertex[2])];
    EXPECT_LT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0f) << "clockwise";
  }
  EXPECT_THROW(writer.AddConvexPolygon({{0, 0}, {1, 1}, {2, 2}}, 6), std::invalid_argument);
  EXPECT_THROW(writer.AddConvexPolygon({{0, 0}, {1, 1}}, 6), std::invalid_argument);
}

// Damaged copies of a writer's mesh: cut at every length, bytes flipped with the header
// checksums refreshed, and counts and indices set huge. The reader must answer without reading
// outside the bytes or reserving by a count it did not check (the sanitizer build watches).
TEST(ZoneMeshFileRobustness, DamagedMeshesNeverReadOutsideTheirBytes) {
  TZoneMeshWriter writer;
  writer.AddText("forest");
  writer.AddText("town");
  writer.AddConvexPolygon({{0, 0}, {100, 0}, {120, 60}, {50, 100}, {-10, 50}}, 6);
  writer.AddConvexPolygon({{200, 200}, {260, 200}, {260, 260}}, 10);
  const std::vector<std::uint8_t> good = writer.Write();
  ASSERT_EQ(ReadBack(good).Result, ZoneMeshOk);

  for (std::size_t size = 0; size < good.size(); ++size) {
    std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
    ReadBack(cut);
    if (size >= 16) {
      SealZoneMeshHeader(cut);
      EXPECT_NE(ReadBack(cut).Result, ZoneMeshOk) << size;
    }
  }
  std::mt19937 random(20261217);
  for (int round = 0; round < 4000; ++round) {
    std::vector<std::uint8_t> bytes = good;
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int f = 0; f < flips; ++f) {
      bytes[16 + random() % (bytes.size() - 16)] ^= static_cast<std::uint8_t>(1u << (random() % 8));
    }
    SealZoneMeshHeader(bytes);
    ReadBack(bytes);
    if (round % 20 == 0) {
      // The engine builds its grid from whatever was read, damaged coordinates included.
      TTriangleTerrainZoneQueryEngine engine;
      engine.LoadZoneMeshFromMemory(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
      std::uint32_t zone = 0;
      engine.GetZoneAt(zone, Vector2{50, 50}, kAllTerrainZones);
      TZoneRunList runs;
      TTerrainSegment segment;
      segment.Origin = Vector2{-20, 30};
      segment.Direction = Vector2{1, 0};
      segment.Length = 300;
      engine.TraverseSegment(runs, segment, kAllTerrainZones);
      TTerrainFreeBox box;
      engine.GetFreeBox(box, Vector2{50, 50}, kAllTerrainZones, 100);
    }
  }
  for (std::size_t offset = 16; offset + 4 <= good.size(); offset += 4) {
    for (std::int32_t huge : {0x7FFFFFFF, -1, 0x40000000, 0x10000}) {
      std::vector<std::uint8_t> bytes = good;
      Poke(bytes, offset, huge);
      SealZoneMeshHeader(bytes);
      ReadBack(bytes);
    }
  }
}

} // namespace
} // namespace Qelvane::IA
