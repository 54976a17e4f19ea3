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
    TModularUnitDynamicParameters request;
    request.CreationKind = TModularUnitDynamicParameters::kKindModularUnitFromSave;
    request.SavedState = &stream;
    TUnitCreationParameters none;
    TModularUnitId id(1u, 0u);
    UnitHolder unit(kind->CreateFromCreationInfo(request, none, id));
    (unit.Unit != nullptr ? made : refused) += 1;
    if (unit.Unit != nullptr) {
      EXPECT_LE(unit->GetModules().size(), 2u);
    }
    EXPECT_LE(stream.GetPosition(), block.size());
  }
  EXPECT_GT(made, 0);
  EXPECT_GT(refused, 0);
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
