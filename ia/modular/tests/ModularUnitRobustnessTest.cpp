// Creation records and unit states come from saves and scripts: damaged ones (cut short, bytes
// flipped, huge or negative counts) must give a unit or a clean refusal, and never make a reader
// leave the bytes it was given (each mutation sits in a heap block of its exact size, so the
// sanitizer build sees any read past it).
#include "core/files/MemoryStream.h"
#include "core/files/SharedMemoryStream.h"
#include "ia/modular/tests/ModularTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Qelvane::IA {
namespace {

using namespace ModularTest;
using Bytes = std::vector<unsigned char>;

Bytes RobustnessBytesOf(TMemoryStream &stream) {
  const auto *data = static_cast<const unsigned char *>(stream.GetData());
  return Bytes(data, data + stream.GetSize());
}

// Every cut, every byte flipped two ways, and the leading count replaced by extreme values.
std::vector<Bytes> RobustnessMutations(const Bytes &original) {
  std::vector<Bytes> mutations;
  for (std::size_t length = 0; length < original.size(); ++length) {
    mutations.emplace_back(original.begin(), original.begin() + std::ptrdiff_t(length));
  }
  for (std::size_t i = 0; i < original.size(); ++i) {
    for (unsigned char mask : {0xFFu, 0x80u}) {
      Bytes flipped = original;
      flipped[i] ^= mask;
      mutations.push_back(flipped);
    }
  }
  for (std::int32_t count : {-1, 0x7FFFFFFF, 0x40000001, 2, 3}) {
    Bytes counted = original;
    std::memcpy(counted.data(), &count, sizeof(count));
    mutations.push_back(counted);
  }
  return mutations;
}

TEST(ModularUnitRobustness, DamagedCreationRecordsGiveAUnitOrNothing) {
  KindsData data;
  ASSERT_TRUE(data.Loaded);
  TModularUnitDescriptor *kind = data.Named<TModularUnitDescriptor>("SelectorKind");
  ASSERT_NE(kind, nullptr);
  TUnitCreationParameters params;
  params.Set(5, -1, 2);
  UnitHolder model(CreateUnit(*kind, TModularUnitId(0u, 0u), params));
  TMemoryStream record;
  model->GetModuleCreationInfo(record);
  int made = 0;
  int refused = 0;
  for (const Bytes &mutation : RobustnessMutations(RobustnessBytesOf(record))) {
    std::vector<unsigned char> block(mutation);
    TSharedMemoryStream stream(block.empty() ? nullptr : block.data(),
                               std::uint32_t(block.size()));
    UnitHolder unit(RestoreUnit(*kind, stream, TModularUnitId(1u, 0u)));
    (unit.Unit != nullptr ? made : refused) += 1;
    if (unit.Unit != nullptr) {
      EXPECT_LE(unit->GetModules().size(), 2u);
    }
    EXPECT_LE(stream.GetPosition(), block.size());
  }
  EXPECT_GT(made, 0);
  EXPECT_GT(refused, 0);
}

// A record naming one module more than once (count, in-world byte, leaf indices) is damaged: no
// unit, and the modules it made on the way are taken back (the sanitizer build sees any left).
TEST(ModularUnitRobustness, ARecordNamingAModuleTwiceIsRefused) {
  KindsData data;
  ASSERT_TRUE(data.Loaded);
  TModularUnitDescriptor *kind = data.Named<TModularUnitDescriptor>("SelectorKind");
  ASSERT_NE(kind, nullptr);
  for (const std::vector<std::int32_t> &indices :
       {std::vector<std::int32_t>{0, 0, 0, 0}, std::vector<std::int32_t>{0, 1, 0}}) {
    Bytes record(5, 0);
    const auto count = std::int32_t(indices.size());
    std::memcpy(record.data(), &count, sizeof(count));
    for (std::int32_t index : indices) {
      const auto *bytes = reinterpret_cast<const unsigned char *>(&index);
      record.insert(record.end(), bytes, bytes + sizeof(index));
    }
    TSharedMemoryStream stream(record.data(), std::uint32_t(record.size()));
    UnitHolder unit(RestoreUnit(*kind, stream, TModularUnitId(1u, 0u)));
    EXPECT_EQ(unit.Unit, nullptr) << indices.size();
  }
  // Each index once gives the unit.
  Bytes once(5, 0);
  const std::int32_t two = 2;
  std::memcpy(once.data(), &two, sizeof(two));
  for (std::int32_t index : {0, 1}) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(&index);
    once.insert(once.end(), bytes, bytes + sizeof(index));
  }
  TSharedMemoryStream stream(once.data(), std::uint32_t(once.size()));
  UnitHolder unit(RestoreUnit(*kind, stream, TModularUnitId(1u, 0u)));
  ASSERT_NE(unit.Unit, nullptr);
  EXPECT_EQ(unit->GetModules().size(), 2u);
}

TEST(ModularUnitRobustness, DamagedUnitStatesReadOnlyTheirBytes) {
  RecordingKind kind;
  kind.Add("A", NewData<TModuleDescriptor>());
  kind.Add("B", NewData<TModuleDescriptor>());
  TUnitCreationParameters params;
  UnitHolder model(CreateUnit(kind, TModularUnitId(0u, 0u), params));
  model->SetTeamNumber(3);
  model->AddToWorld(2);
  TMemoryStream state;
  model->FillState(state);
  const Bytes original = RobustnessBytesOf(state);
  int whole = 0;
  int refused = 0;
  for (const Bytes &mutation : RobustnessMutations(original)) {
    // An exact-size block: no slack for a read to land in.
    std::vector<unsigned char> block(mutation);
    TSharedMemoryStream stream(block.empty() ? nullptr : block.data(),
                               std::uint32_t(block.size()));
    UnitHolder unit(CreateUnit(kind, TModularUnitId(1u, 0u), params));
    (unit->TryLoadState(stream) ? whole : refused) += 1;
    EXPECT_LE(stream.GetPosition(), block.size());
  }
  EXPECT_GT(whole, 0);
  EXPECT_GT(refused, 0);
  // Every cut ends inside the state and is refused.
  TSharedMemoryStream cut(const_cast<unsigned char *>(original.data()),
                          std::uint32_t(original.size() - 1));
  UnitHolder unit(CreateUnit(kind, TModularUnitId(1u, 0u), params));
  EXPECT_FALSE(unit->TryLoadState(cut));
}

} // namespace
} // namespace Qelvane::IA
