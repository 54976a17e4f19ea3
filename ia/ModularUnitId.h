// The handle of a simulation object (a modular unit): the bank page in the high 16 bits and the
// slot in the low 16 bits. Slots are reused across pages, so two handles are the same object
// only when both halves agree; -1 designates no object. Messages, module tables and saves refer
// to units by this handle, never by address.
#pragma once

#include "core/runtime/Vector.h"

#include <cstdint>
#include <span>

namespace Qelvane {
class TStream;
}

namespace Qelvane::IA {

class TModularUnitInstance;
class TSaveWriter;
class TSaveReader;

class TModularUnitId {
public:
  // The handle of no object.
  static constexpr std::int32_t kNone = -1;

  constexpr TModularUnitId() = default;
  constexpr explicit TModularUnitId(std::int32_t handle) : Handle(handle) {}
  // The handle of a slot of a page: slot in the low half, page in the high half.
  constexpr TModularUnitId(std::uint32_t slot, std::uint32_t page)
      : Handle(static_cast<std::int32_t>(((page & 0xFFFFu) << 16) | (slot & 0xFFFFu))) {}
  // The handle of a slot of a bank page.
  static constexpr TModularUnitId FromPageAndSlot(std::uint16_t page, std::uint16_t slot) {
    return TModularUnitId(static_cast<std::int32_t>((std::uint32_t(page) << 16) | slot));
  }

  constexpr std::int32_t GetHandle() const { return Handle; }
  // The slot: the index of the unit in the module tables of the world controllers.
  constexpr std::uint16_t GetSlot() const { return static_cast<std::uint16_t>(Handle & 0xFFFF); }
  constexpr std::uint16_t GetPage() const {
    return static_cast<std::uint16_t>(std::uint32_t(Handle) >> 16);
  }
  constexpr bool IsValid() const { return Handle != kNone; }
  // Makes this the handle of no object.
  constexpr void Reset() { Handle = kNone; }

  // The unit the handle designates in the current unit bank; null for -1, without a bank, or
  // for a slot without a unit.
  TModularUnitInstance *GetUnit() const;
  // GetUnit when that unit is a base unit (its base-unit flag is 1); null otherwise.
  TModularUnitInstance *GetBaseUnit() const;
  // Appends, in order, the networkable id of each handle's unit that resolves and has one.
  static void CollectNetworkableIds(std::span<const TModularUnitId> units,
                                    evector<std::int32_t> &ids);

  // Save forms. Handles are never written: the unit travels as its saveable id (0 for none or a
  // unit that is gone) and loads back as that unit's current handle (-1 for 0 or an unknown id).
  // Through the stream's object references.
  void FillState(TStream &stream) const;
  void LoadState(TStream &stream);
  // Through the chunk and physical save writers and the chunk reader.
  void FillState(TSaveWriter &writer) const;
  void LoadState(TSaveReader &reader);

  friend constexpr bool operator==(TModularUnitId a, TModularUnitId b) {
    return a.Handle == b.Handle;
  }
  friend constexpr bool operator!=(TModularUnitId a, TModularUnitId b) { return !(a == b); }
  friend constexpr bool operator<(TModularUnitId a, TModularUnitId b) {
    return a.Handle < b.Handle;
  }

private:
  std::int32_t Handle = kNone;
};

static_assert(sizeof(TModularUnitId) == 4, "handles are saved and hashed as 32-bit values");

} // namespace Qelvane::IA
