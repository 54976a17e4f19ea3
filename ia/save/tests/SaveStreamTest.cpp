// Byte-exact chunk layouts, reading windows, the gated opening, the checksum writer and the
// save/load context.
#include "core/files/MemoryStream.h"
#include "ia/save/ChunkSaveReader.h"
#include "ia/save/ChunkSaveWriter.h"
#include "ia/save/CrcSaveWriter.h"
#include "ia/save/PhysicalSaveReader.h"
#include "ia/save/PhysicalSaveWriter.h"
#include "ia/save/SaveLoadContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

std::vector<unsigned char> SaveStreamBytes(TMemoryStream &stream) {
  const auto *data = static_cast<const unsigned char *>(stream.GetData());
  return std::vector<unsigned char>(data, data + stream.GetSize());
}

// Little-endian int32 words and single bytes, as the layouts spell them.
struct SaveStreamBytesBuilder {
  std::vector<unsigned char> Bytes;
  SaveStreamBytesBuilder &I32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      Bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
    return *this;
  }
  SaveStreamBytesBuilder &U8(unsigned char v) {
    Bytes.push_back(v);
    return *this;
  }
};

void SaveStreamFill(TMemoryStream &stream, const std::vector<unsigned char> &bytes) {
  stream.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  stream.SetPosition(0);
}

TEST(SaveStreamLayout, PhysicalWriterAloneWritesTheVersion) {
  TMemoryStream stream;
  { TPhysicalSaveWriter writer(stream, kCurrentSaveVersion, nullptr); }
  EXPECT_EQ(SaveStreamBytes(stream), SaveStreamBytesBuilder().I32(3).Bytes);
}

TEST(SaveStreamLayout, EmptyChunkIsEightBytesWithInheritedVersion) {
  TMemoryStream stream;
  {
    TPhysicalSaveWriter writer(stream, kCurrentSaveVersion, nullptr);
    TChunkSaveWriter chunk(writer);
  }
  EXPECT_EQ(SaveStreamBytes(stream), SaveStreamBytesBuilder().I32(3).I32(3).I32(0).Bytes);
}

TEST(SaveStreamLayout, NestedChunkLandsInsideItsParent) {
  TMemoryStream stream;
  {
    TPhysicalSaveWriter writer(stream, kCurrentSaveVersion, nullptr);
    TChunkSaveWriter parent(writer);
    parent.WriteValue<std::int32_t>(1);
    {
      TChunkSaveWriter child(parent, 1);
      child.WriteValue<unsigned char>(7);
    }
    parent.WriteValue<std::int32_t>(2);
  }
  EXPECT_EQ(SaveStreamBytes(stream), SaveStreamBytesBuilder()
                                         .I32(3)
                                         .I32(3)
                                         .I32(17)
                                         .I32(1)
                                         .I32(1)
                                         .I32(1)
                                         .U8(7)
                                         .I32(2)
                                         .Bytes);
}

TEST(SaveStreamReading, PartlyReadChunkLeavesParentAtTheNextChunk) {
  TMemoryStream stream;
  SaveStreamFill(stream, SaveStreamBytesBuilder()
                             .I32(3)
                             .I32(3)
                             .I32(28)
                             .I32(3)
                             .I32(8)
                             .I32(11)
                             .I32(12)
                             .I32(3)
                             .I32(4)
                             .I32(13)
                             .Bytes);
  TPhysicalSaveReader reader(stream, nullptr);
  EXPECT_EQ(reader.GetVersion(), 3u);
  TChunkSaveReader top(reader);
  {
    TChunkSaveReader first(top);
    EXPECT_EQ(first.ReadValue<std::int32_t>(), 11);
  }
  TChunkSaveReader second(top);
  EXPECT_EQ(second.ReadValue<std::int32_t>(), 13);
  EXPECT_FALSE(reader.HasFailed());
}

TEST(SaveStreamReading, AnEarlierTopLevelChunkStaysReadableAfterTheNextOpens) {
  TMemoryStream stream;
  SaveStreamFill(stream, SaveStreamBytesBuilder()
                             .I32(3)
                             .I32(3)
                             .I32(8)
                             .I32(1)
                             .I32(2)
                             .I32(3)
                             .I32(4)
                             .I32(9)
                             .Bytes);
  TPhysicalSaveReader reader(stream, nullptr);
  TChunkSaveReader first(reader);
  EXPECT_EQ(first.ReadValue<std::int32_t>(), 1);
  TChunkSaveReader second(reader);
  EXPECT_EQ(first.ReadValue<std::int32_t>(), 2);
  EXPECT_EQ(second.ReadValue<std::int32_t>(), 9);
  EXPECT_FALSE(reader.HasFailed());
}

TEST(SaveStreamReading, GatedOpeningBelowTheMinimumConsumesNothing) {
  TMemoryStream stream;
  SaveStreamFill(stream,
                 SaveStreamBytesBuilder().I32(3).I32(3).I32(12).I32(3).I32(4).I32(21).Bytes);
  TPhysicalSaveReader reader(stream, nullptr);
  TChunkSaveReader top(reader);
  TChunkSaveReader gated(top, 4);
  EXPECT_EQ(gated.GetVersion(), 0u);
  EXPECT_FALSE(gated.IsPresent());
  TChunkSaveReader next(top, 3);
  EXPECT_EQ(next.GetVersion(), 3u);
  EXPECT_EQ(next.ReadValue<std::int32_t>(), 21);
  EXPECT_FALSE(reader.HasFailed());
}

TEST(SaveStreamReading, ReadPastTheWindowGivesZerosAndFailsEveryAncestor) {
  TMemoryStream stream;
  SaveStreamFill(stream, SaveStreamBytesBuilder().I32(3).I32(3).I32(10).I32(3).I32(2).U8(5).U8(6).Bytes);
  TPhysicalSaveReader reader(stream, nullptr);
  TChunkSaveReader top(reader);
  TChunkSaveReader inner(top);
  EXPECT_EQ(inner.ReadValue<std::int32_t>(), 0x0605); // the two bytes there, then zeros
  EXPECT_TRUE(inner.HasFailed());
  EXPECT_TRUE(top.HasFailed());
  EXPECT_TRUE(reader.HasFailed());
}

// A table of damaged streams: each must load as failed without touching memory outside the
// bytes given (the sanitizer run checks the last part).
TEST(SaveStreamRobustness, DamagedHeadersFailWithoutReadingOutside) {
  const std::vector<std::vector<unsigned char>> cases = {
      {},                                                             // no version
      SaveStreamBytesBuilder().I32(3).Bytes,                          // no chunk header
      SaveStreamBytesBuilder().I32(3).I32(3).Bytes,                   // half a header
      SaveStreamBytesBuilder().I32(3).I32(3).I32(0xFFFFFFF0u).Bytes,  // huge length
      SaveStreamBytesBuilder().I32(3).I32(3).I32(8).I32(3).I32(0x7FFFFFFF).Bytes, // nested huge
  };
  for (const auto &bytes : cases) {
    TMemoryStream stream;
    if (!bytes.empty()) {
      SaveStreamFill(stream, bytes);
    }
    TPhysicalSaveReader reader(stream, nullptr);
    {
      TChunkSaveReader top(reader);
      TChunkSaveReader inner(top);
      inner.ReadValue<std::int32_t>();
    }
    EXPECT_TRUE(reader.HasFailed()) << bytes.size();
  }
}

// Every truncation and every single-byte flip of a valid nested save: reads stay inside.
TEST(SaveStreamRobustness, TruncationsAndFlipsStayInsideTheirWindows) {
  const auto valid = SaveStreamBytesBuilder()
                         .I32(3)
                         .I32(3)
                         .I32(17)
                         .I32(1)
                         .I32(1)
                         .I32(1)
                         .U8(7)
                         .I32(2)
                         .Bytes;
  auto readAll = [](const std::vector<unsigned char> &bytes) {
    TMemoryStream stream;
    if (!bytes.empty()) {
      SaveStreamFill(stream, bytes);
    }
    TPhysicalSaveReader reader(stream, nullptr);
    TChunkSaveReader top(reader);
    top.ReadValue<std::int32_t>();
    {
      TChunkSaveReader child(top, 1);
      child.ReadValue<unsigned char>();
    }
    top.ReadValue<std::int32_t>();
    return reader.HasFailed();
  };
  EXPECT_FALSE(readAll(valid));
  for (std::size_t size = 0; size < valid.size(); ++size) {
    EXPECT_TRUE(readAll(std::vector<unsigned char>(valid.begin(), valid.begin() + size))) << size;
  }
  for (std::size_t i = 0; i < valid.size(); ++i) {
    auto flipped = valid;
    flipped[i] ^= 0xFF;
    readAll(flipped);
  }
}

TEST(SaveStreamChecksum, DigestsMatchTheKnownMD5Values) {
  TCrcSaveWriter empty;
  EXPECT_EQ(empty.GetDigest(), MD5Digest::FromText("d41d8cd98f00b204e9800998ecf8427e"));
  TCrcSaveWriter whole;
  whole.Write("abc", 3);
  TCrcSaveWriter split;
  split.Write("a", 1);
  split.Write("b", 1);
  split.Write("c", 1);
  const MD5Digest expected = MD5Digest::FromText("900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(whole.GetDigest(), expected);
  EXPECT_EQ(split.GetDigest(), expected);
}

struct SaveLoadContextStack : ISavedStateStack {
  std::vector<int> States{10, 20};
  std::uint32_t GetSavedStateCount() const override {
    return static_cast<std::uint32_t>(States.size());
  }
  void *GetSavedState(std::uint32_t index) const override {
    return const_cast<int *>(&States[index]);
  }
};

struct SaveLoadContextFixUp : TPostLoadFixUp {
  std::vector<std::string> *Log;
  std::string Name;
  SaveLoadContextFixUp(std::vector<std::string> *log, std::string name)
      : Log(log), Name(std::move(name)) {}
  void Resolve(TSaveLoadContext &) override { Log->push_back(Name); }
};

TEST(SaveLoadContext, ClearResolvesReferencesThenFixUpsAndDeletes) {
  EXPECT_EQ(GetCurrentSaveLoadContext(), nullptr);
  ClearSaveLoadContext(); // nothing current: nothing happens
  CreateSaveLoadContext();
  auto *context = dynamic_cast<TSaveLoadContextImpl *>(GetCurrentSaveLoadContext());
  ASSERT_NE(context, nullptr);
  SaveLoadContextStack stack;
  void *first = nullptr;
  int untouched = 0;
  void *outside = &untouched;
  context->AddDeferredStateReference(&first, &stack, 1);
  context->AddDeferredStateReference(&outside, &stack, 2);
  std::vector<std::string> log;
  SaveLoadContextFixUp a(&log, "a"), b(&log, "b");
  context->AddPostLoadFixUp(&a);
  context->AddPostLoadFixUp(&b);
  ClearSaveLoadContext();
  EXPECT_EQ(first, &stack.States[1]);
  EXPECT_EQ(outside, &untouched);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(GetCurrentSaveLoadContext(), nullptr);
}

} // namespace
} // namespace Qelvane::IA
