// The unit identifier bank: hands out the handles of the simulation's modular units, resolves a
// handle to its unit, keeps per page the registered units in a fixed iteration order and takes
// handles back for reuse. A handle is its page in the high 16 bits and its slot in the low 16;
// the page of a unit is the "WorldIndex" of its kind. The bank lives on the simulation thread
// from the simulation's start-up step to its clean-up; it is the world's unit bank, through which
// saves turn handles into units.
//
// Iteration order of a page: units that carry a saveable id come first, in registration order,
// the others after them in no guaranteed order. A walk over a page (TUnitPageSnapshot) sees the
// page as it was when the walk began: registrations and removals made meanwhile wait, and the
// end of the outermost walk applies the removals, then the registrations.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/memory/Singleton.h"
#include "core/runtime/Vector.h"
#include "ia/ModularUnitId.h"
#include "ia/data/WorldDatabases.h"
#include "ia/unit/ModularUnitIdAllocatorBankDescriptor.h"

#include <array>
#include <cstdint>

namespace Qelvane::IA {

class TModularUnitInstance;

class TModularUnitIdAllocatorBank final : public Meta::TSingleton<TModularUnitIdAllocatorBank, 0>,
                                          public IUnitBank {
public:
  // The pages live in place in the bank; data asking for more is clamped to this.
  static constexpr std::int32_t kMaxPageCount = 8;
  // Without the data object the bank runs one page growing by ten slots.
  static constexpr std::int32_t kDefaultPageCount = 1;
  static constexpr std::int32_t kDefaultGrowSize = 10;
  // Slot numbers are 16 bits and all ones in both halves is the handle of no unit, so the last
  // slot number is never handed out: a page holds at most this many units.
  static constexpr std::uint32_t kSlotsPerPage = 0xFFFF;
  // The page index of a page the bank has not set up.
  static constexpr std::uint16_t kUnsetPageIndex = 0xFFFF;
  // Where the game keeps the bank's data.
  static constexpr const char *kDescriptorName = "$/Gameplay/World/UnitIdAllocatorBankDescriptor";

  // One page of handles.
  struct TPage {
    // Registered handles in iteration order: NetworkableCount handles of units with a saveable
    // id, then the others.
    evector<TModularUnitId> Ids;
    // Handles registered while the page was walked, in registration order.
    evector<TModularUnitId> Pending;
    std::int32_t NetworkableCount = 0;
    // One byte per slot: 1 given out, 0 free; its size is the page's slot capacity.
    evector<std::uint8_t> Used;
    // The unit of each slot, null when none; grows independently of Used.
    evector<TModularUnitInstance *> Objects;
    std::uint16_t PageIndex = kUnsetPageIndex;
    std::int32_t GrowSize = 0;
    // Nesting depth of the walks in progress.
    std::int32_t LockCount = 0;
    // Handles taken out while the page was walked, each with whether its unit had a saveable id
    // (the unit may be gone when the walk ends).
    struct TPendingRemoval {
      TModularUnitId Id;
      bool Networkable = false;
    };
    evector<TPendingRemoval> PendingRemovals;
  };

  // A walk over a page's registered handles: the handles the page held when the walk began.
  // Registrations and removals made during the walk take effect when the last walk of the page
  // ends. Belongs to the simulation thread; must end before the bank is destroyed.
  class TUnitPageSnapshot {
  public:
    // Opens a walk of the page of the current bank; an empty walk without a bank or for a page
    // the bank does not have.
    explicit TUnitPageSnapshot(std::uint16_t page);
    // Ends the walk: the bank's UnlockPage.
    ~TUnitPageSnapshot();
    TUnitPageSnapshot(const TUnitPageSnapshot &) = delete;
    TUnitPageSnapshot &operator=(const TUnitPageSnapshot &) = delete;

    std::uint32_t GetCount() const { return Count; }
    TModularUnitId operator[](std::uint32_t index) const { return Data[index]; }
    const TModularUnitId *begin() const { return Data; }
    const TModularUnitId *end() const { return Data + Count; }
    std::uint16_t GetPage() const { return Page; }

  private:
    const TModularUnitId *Data = nullptr;
    std::uint32_t Count = 0;
    std::uint16_t Page;
    bool Locked = false;
  };

  // Makes and publishes the bank from the game's data object (defaults when it is absent) and
  // names it the world's unit bank. Throws EException when a bank exists already.
  static TModularUnitIdAllocatorBank *Create();
  // The same from the given descriptor (null: one page, grow size 10).
  static TModularUnitIdAllocatorBank *Create(TModularUnitIdAllocatorBankDescriptor *descriptor);
  // Unsets the pages, destroys the bank and unpublishes it; nothing without a bank.
  static void Destroy();

  // A reserved handle of the page: the lowest free slot, the page growing by its grow size when
  // none is free. Throws EException for a page the bank does not have or a full page.
  TModularUnitId AllocateId(std::uint16_t page);
  // Reserves exactly that handle (a saved unit coming back under the handle it had): false, nothing
  // changed, for -1, a page the bank does not have, a slot past the last, or a slot given out.
  bool ReserveId(TModularUnitId id);
  // Binds a reserved handle to its unit and enters it in the page's iteration order (deferred
  // while the page is walked). Throws EException for -1 or a page the bank does not have.
  void RegisterUnit(TModularUnitId id, TModularUnitInstance *object);
  // Takes the handle out of the iteration order (deferred while the page is walked) and clears
  // the slot's unit; the slot stays reserved. A handle the page does not hold changes nothing.
  void UnregisterUnit(TModularUnitId id, TModularUnitInstance *object);
  // Frees the handle's slot and sets the handle to -1.
  void ReleaseId(TModularUnitId &id);
  // The unit of a handle: null for -1, a page the bank does not have, a slot past the page's
  // unit table, or a reserved slot without a unit.
  TModularUnitInstance *Resolve(TModularUnitId id) const;
  // IUnitBank: Resolve.
  TModularUnitInstance *FindUnit(TModularUnitId id) const override { return Resolve(id); }

  // Begins a walk of the page (TUnitPageSnapshot does it); false for a page the bank lacks.
  bool LockPage(std::uint16_t page);
  // Ends a walk; the end of the outermost applies the deferred removals, then registrations.
  void UnlockPage(std::uint16_t page);

  std::int32_t GetPageCount() const { return PageCount; }
  // The page record (page below GetPageCount).
  const TPage &GetPage(std::uint16_t page) const { return Pages[page]; }
  // The data object the bank was made from; null when it runs on the defaults.
  const TModularUnitIdAllocatorBankDescriptor *GetDescriptor() const { return Descriptor.Get(); }

private:
  explicit TModularUnitIdAllocatorBank(TModularUnitIdAllocatorBankDescriptor *descriptor);
  ~TModularUnitIdAllocatorBank() override;

  TPage *FindPage(std::uint16_t page);
  const TPage *FindPage(std::uint16_t page) const;
  static void EnterInOrder(TPage &page, TModularUnitId id, bool networkable);
  static bool RemoveFromOrder(TPage &page, TModularUnitId id, bool networkable);

  std::array<TPage, kMaxPageCount> Pages;
  std::int32_t PageCount = 0;
  refptr<TModularUnitIdAllocatorBankDescriptor> Descriptor;
};

// The walk's name where the page is walked by the world and its view.
using TUnitPageWalk = TModularUnitIdAllocatorBank::TUnitPageSnapshot;
using TUnitPageSnapshot = TModularUnitIdAllocatorBank::TUnitPageSnapshot;

} // namespace Qelvane::IA
