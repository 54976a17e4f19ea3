// The units as the state digest sees them: every registered unit of every page, in saveable-id
// order (units without an id last, by handle), each written as its handle, id and state.
#include "ia/unit/UnitStates.h"
#include "ia/modular/ModularUnitInstance.h"
#include "ia/save/SaveStream.h"
#include "ia/unit/ModularUnitIdAllocatorBank.h"
#include "reflection/rtti/MetaClass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace Qelvane::IA {
namespace {

// Keeps every byte written.
class UnitStatesBytes final : public TSaveWriter {
public:
  UnitStatesBytes() : TSaveWriter(kCurrentSaveVersion, nullptr) {}
  void Write(const void *data, std::uint32_t size) override {
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    Bytes.insert(Bytes.end(), bytes, bytes + size);
  }
  std::int32_t IntAt(std::size_t offset) const {
    std::int32_t value = 0;
    std::memcpy(&value, Bytes.data() + offset, sizeof(value));
    return value;
  }
  std::vector<std::uint8_t> Bytes;
};

TEST(UnitStates, UnitsFollowTheirSaveableIdsAcrossPagesThenTheirHandles) {
  refptr<TModularUnitIdAllocatorBankDescriptor> data(
      static_cast<TModularUnitIdAllocatorBankDescriptor *>(
          TModularUnitIdAllocatorBankDescriptor::StaticMetaClass()->CreateInstance()));
  data->AllocatorCount = 2;
  data->GrowSize = 4;
  TModularUnitIdAllocatorBank *bank = TModularUnitIdAllocatorBank::Create(data.Get());
  // Pages and saveable ids: (0, 0), (1, 9), (0, 3), (1, 0), (0, 5).
  const std::pair<std::uint16_t, std::int32_t> made[] = {{0, 0}, {1, 9}, {0, 3}, {1, 0}, {0, 5}};
  std::vector<std::unique_ptr<TModularUnitInstance>> units;
  for (const auto &[page, saveableId] : made) {
    const TModularUnitId id = bank->AllocateId(page);
    units.push_back(std::make_unique<TModularUnitInstance>(id, false));
    units.back()->SetObjectId(saveableId);
    bank->RegisterUnit(id, units.back().get());
  }
  // A unit registered under an open walk counts too.
  {
    TUnitPageSnapshot walk(0);
    const TModularUnitId id = bank->AllocateId(0);
    units.push_back(std::make_unique<TModularUnitInstance>(id, false));
    units.back()->SetObjectId(4);
    bank->RegisterUnit(id, units.back().get());
    const evector<TModularUnitInstance *> ordered = GetUnitsInSaveableIdOrder();
    std::vector<TModularUnitInstance *> expected = {units[2].get(), units[5].get(), units[4].get(),
                                                    units[1].get(), units[0].get(), units[3].get()};
    EXPECT_EQ(std::vector<TModularUnitInstance *>(ordered.begin(), ordered.end()), expected);
  }
  UnitStatesBytes writer;
  WriteUnitStates(writer);
  ASSERT_GE(writer.Bytes.size(), 16u);
  EXPECT_EQ(writer.IntAt(0), 6);
  EXPECT_EQ(writer.IntAt(4), TModularUnitId(1u, 0u).GetHandle());
  EXPECT_EQ(writer.IntAt(8), 3);
  // The first unit's state: its length, then its FillState bytes.
  const std::int32_t length = writer.IntAt(12);
  ASSERT_GT(length, 0);
  EXPECT_EQ(writer.IntAt(16 + length), TModularUnitId(3u, 0u).GetHandle());
  EXPECT_EQ(writer.IntAt(20 + length), 4);

  for (auto &unit : units) {
    bank->UnregisterUnit(unit->GetId(), unit.get());
  }
  TModularUnitIdAllocatorBank::Destroy();
  EXPECT_TRUE(GetUnitsInSaveableIdOrder().empty());
}

} // namespace
} // namespace Qelvane::IA
