// The base unit's saved bytes after the modular part, their round trip through LoadState and
// "qelloaded", the handle vectors and unit lists written as references, and damaged saves.
#include "ia/unit/tests/BaseUniteTestSupport.h"

#include "core/files/MemoryStream.h"
#include "ia/save/ChunkSaveReader.h"
#include "ia/save/ChunkSaveWriter.h"
#include "ia/save/PhysicalSaveReader.h"
#include "ia/save/PhysicalSaveWriter.h"
#include "ia/unit/UnitSaveHelpers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Qelvane::IA {
namespace {

using namespace UnitTest;

std::vector<std::uint8_t> BytesOf(TMemoryStream &stream) {
  const auto *data = static_cast<const std::uint8_t *>(stream.GetData());
  return std::vector<std::uint8_t>(data, data + stream.GetSize());
}

std::vector<std::uint8_t> SavedUnit(TBaseUnite &unit) {
  TMemoryStream stream;
  unit.FillState(stream);
  return BytesOf(stream);
}

std::size_t ModularPartSize(TBaseUnite &unit) {
  TMemoryStream stream;
  unit.TModularUnitInstance::FillState(stream);
  return stream.GetSize();
}

class UnitSave : public UnitWorld {
protected:
  TBaseUnite &NamedA() {
    TBaseUnite &unit = MakeUnit();
    unit.SetName(TQelString<char16_t>(u"A"));
    return unit;
  }
};

TEST_F(UnitSave, UnitPartOfAUnitWithoutHelpers) {
  TBaseUnite &unit = NamedA();
  const std::vector<std::uint8_t> bytes = SavedUnit(unit);
  const std::size_t modular = ModularPartSize(unit);
  ASSERT_EQ(bytes.size(), modular + 78);
  const std::vector<std::uint8_t> expected = {
      // spawn position, order position
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      // incoming damage: total 0, no shooter
      0, 0, 0, 0, 0, 0, 0, 0,
      // group number -1, on-ground, extra byte
      0xFF, 0xFF, 0xFF, 0xFF, 0, 0,
      // factors A, C, B
      0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F,
      // limits A, B: the largest finite float
      0xFF, 0xFF, 0x7F, 0x7F, 0xFF, 0xFF, 0x7F, 0x7F,
      // moving, snap target, snapped unit, influence value, corpse made
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      // name: one code unit
      1, 0, 0, 0, 'A', 0};
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + modular, bytes.end()), expected);
}

TEST_F(UnitSave, OutsideTheTacticalGameTypeNoName) {
  TBaseUnite &unit = NamedA();
  SetGameType(kGameTypeSettlement);
  EXPECT_EQ(SavedUnit(unit).size(), ModularPartSize(unit) + 72);
}

TEST_F(UnitSave, RoundTripRebuildsTheSameBytes) {
  TBaseUnite &unit = NamedA();
  unit.SetSpawnPosition({1.5f, -2.0f, 3.0f});
  unit.SetGroupNumber(4);
  unit.SetSortilegeOn(5, 0.25f);
  const std::vector<std::uint8_t> saved = SavedUnit(unit);
  TBaseUnite restored(std::uint32_t{0});
  TMemoryStream stream;
  stream.Write(saved.data(), saved.size());
  stream.SetPosition(0);
  ASSERT_TRUE(restored.TryLoadUnitState(stream));
  restored.qelloaded();
  EXPECT_EQ(SavedUnit(restored), saved);
  EXPECT_EQ(restored.GetName(), TQelString<char16_t>(u"A"));
  EXPECT_TRUE(restored.InitDone()) << "the first qelloaded makes the unit ready";
}

TEST_F(UnitSave, HandleVectorsAsReferences) {
  TBaseUnite &unit = MakeUnit();
  TModularUnitIdAllocatorBank *bank = TModularUnitIdAllocatorBank::GetInstance();
  const TModularUnitId id = bank->AllocateId(0);
  unit.SetId(id);
  bank->RegisterUnit(id, &unit);
  evector<TModularUnitId> ids;
  ids.push_back(TModularUnitId());
  ids.push_back(id);
  TMemoryStream stream;
  {
    TPhysicalSaveWriter physical(stream, kCurrentSaveVersion, nullptr);
    TChunkSaveWriter chunk(physical);
    WriteUnitIdVector(ids, chunk);
  }
  stream.SetPosition(0);
  evector<TModularUnitId> read;
  read.push_back(id);
  TPhysicalSaveReader physical(stream, nullptr);
  TChunkSaveReader chunk(physical);
  EXPECT_EQ(ReadUnitIdVector(read, chunk), &unit) << "the last unit read";
  ASSERT_EQ(read.size(), 2u);
  EXPECT_FALSE(read[0].IsValid()) << "-1 is written as 0 and read back as -1";
  EXPECT_EQ(read[1], id);
  bank->UnregisterUnit(id, &unit);
}

TEST_F(UnitSave, UnitListsAsReferences) {
  TBaseUnite &a = MakeUnit();
  TBaseUnite &b = MakeUnit();
  TBaseUniteList list;
  list.Add(&b);
  list.Add(&a);
  TMemoryStream stream;
  WriteUnitList(list, stream);
  stream.SetPosition(0);
  TBaseUniteList read;
  ASSERT_TRUE(ReadUnitList(read, stream));
  ASSERT_EQ(read.GetCount(), 2u);
  EXPECT_EQ(read[0], &b);
  EXPECT_EQ(read[1], &a);
  TMemoryStream empty;
  const std::int32_t zero = 0;
  empty.Write(&zero, 4);
  empty.SetPosition(0);
  TBaseUniteList none;
  EXPECT_TRUE(ReadUnitList(none, empty));
  EXPECT_EQ(none.GetCount(), 0u);
}

using UnitSaveRobustness = UnitSave;

TEST_F(UnitSaveRobustness, DamagedUnitStatesLoadOrAreRefused) {
  TBaseUnite &unit = NamedA();
  const std::vector<std::uint8_t> saved = SavedUnit(unit);
  const std::size_t modular = ModularPartSize(unit);
  // Every truncation is refused; every single flipped byte loads or is refused, never more.
  for (std::size_t cut = 0; cut < saved.size(); ++cut) {
    TBaseUnite target(std::uint32_t{0});
    TMemoryStream stream;
    stream.Write(saved.data(), cut);
    stream.SetPosition(0);
    EXPECT_FALSE(target.TryLoadUnitState(stream)) << cut;
  }
  for (std::size_t at = 0; at < saved.size(); ++at) {
    std::vector<std::uint8_t> damaged = saved;
    damaged[at] ^= 0xA5;
    TBaseUnite target(std::uint32_t{0});
    TMemoryStream stream;
    stream.Write(damaged.data(), damaged.size());
    stream.SetPosition(0);
    (void)target.TryLoadUnitState(stream);
  }
  // A huge name count is refused before anything is reserved.
  std::vector<std::uint8_t> huge = saved;
  const std::int32_t count = 0x7FFFFFFF;
  std::memcpy(huge.data() + modular + 72, &count, 4);
  TBaseUnite target(std::uint32_t{0});
  TMemoryStream stream;
  stream.Write(huge.data(), huge.size());
  stream.SetPosition(0);
  EXPECT_FALSE(target.TryLoadUnitState(stream));
}

TEST_F(UnitSaveRobustness, HandleVectorCountsBeyondTheBytesAreRefused) {
  for (std::int32_t count : {-1, 3, 0x40000000}) {
    TMemoryStream stream;
    {
      TPhysicalSaveWriter physical(stream, kCurrentSaveVersion, nullptr);
      TChunkSaveWriter chunk(physical);
      chunk.WriteValue(count);
      chunk.WriteValue(std::int32_t{0});
    }
    stream.SetPosition(0);
    evector<TModularUnitId> ids;
    TPhysicalSaveReader physical(stream, nullptr);
    TChunkSaveReader chunk(physical);
    EXPECT_EQ(ReadUnitIdVector(ids, chunk), nullptr) << count;
    EXPECT_TRUE(ids.empty()) << count;
    EXPECT_TRUE(chunk.HasFailed()) << count;
  }
}

} // namespace
} // namespace Qelvane::IA
