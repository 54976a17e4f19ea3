#include "ia/unit/ModularUnitIdAllocatorBank.h"

#include "core/platform/DebugOutput.h"
#include "core/runtime/Exception.h"
#include "ia/modular/ModularUnitInstance.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/ndf/NdfName.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Qelvane::IA {
namespace {

// A data value outside what the bank can run with is reported and replaced by the nearest one
// that works.
std::int32_t BankClampedSetting(const char *property, std::int32_t value, std::int32_t lowest,
                                std::int32_t highest) {
  const std::int32_t clamped = std::clamp(value, lowest, highest);
  if (clamped != value) {
    Platform::WriteDebugOutput(std::string(TModularUnitIdAllocatorBank::kDescriptorName) + ": " +
                               property + " " + std::to_string(value) + " is outside " +
                               std::to_string(lowest) + ".." + std::to_string(highest) + "; " +
                               std::to_string(clamped) + " is used\n");
  }
  return clamped;
}

bool BankHasSaveableId(const TModularUnitInstance *object) {
  return object != nullptr && object->GetObjectId() != 0;
}

} // namespace

TModularUnitIdAllocatorBank *TModularUnitIdAllocatorBank::Create() {
  refptr<TModularUnitIdAllocatorBankDescriptor> descriptor;
  if (TNdfDatabase::GetInstance() != nullptr) {
    TNdfDatabase::GetObjectAs<TModularUnitIdAllocatorBankDescriptor>(TNdfName(kDescriptorName),
                                                                     descriptor);
  }
  return Create(descriptor.Get());
}

TModularUnitIdAllocatorBank *
TModularUnitIdAllocatorBank::Create(TModularUnitIdAllocatorBankDescriptor *descriptor) {
  if (GetInstance() != nullptr) {
    throw EException("the unit identifier bank exists already");
  }
  auto *bank = new TModularUnitIdAllocatorBank(descriptor);
  TWorldDatabases databases = GetWorldDatabases();
  databases.Units = bank;
  SetWorldDatabases(databases);
  return bank;
}

void TModularUnitIdAllocatorBank::Destroy() {
  TModularUnitIdAllocatorBank *bank = GetInstance();
  if (bank == nullptr) {
    return;
  }
  TWorldDatabases databases = GetWorldDatabases();
  if (databases.Units == bank) {
    databases.Units = nullptr;
    SetWorldDatabases(databases);
  }
  delete bank;
}

TModularUnitIdAllocatorBank::TModularUnitIdAllocatorBank(
    TModularUnitIdAllocatorBankDescriptor *descriptor)
    : Meta::TSingleton<TModularUnitIdAllocatorBank, 0>(this), Descriptor(descriptor) {
  std::int32_t pageCount = kDefaultPageCount;
  std::int32_t growSize = kDefaultGrowSize;
  if (descriptor != nullptr) {
    pageCount = BankClampedSetting("AllocatorCount", descriptor->AllocatorCount, 1, kMaxPageCount);
    // A page never needs more slots than it can hand out.
    growSize = BankClampedSetting("GrowSize", descriptor->GrowSize, 1,
                                  static_cast<std::int32_t>(kSlotsPerPage));
  }
  PageCount = pageCount;
  for (std::int32_t i = 0; i < PageCount; ++i) {
    Pages[i].PageIndex = static_cast<std::uint16_t>(i);
    Pages[i].GrowSize = growSize;
  }
}

TModularUnitIdAllocatorBank::~TModularUnitIdAllocatorBank() {
  for (std::int32_t i = PageCount - 1; i >= 0; --i) {
    Pages[i] = TPage();
  }
  PageCount = 0;
}

TModularUnitIdAllocatorBank::TPage *TModularUnitIdAllocatorBank::FindPage(std::uint16_t page) {
  return page < PageCount ? &Pages[page] : nullptr;
}

const TModularUnitIdAllocatorBank::TPage *
TModularUnitIdAllocatorBank::FindPage(std::uint16_t page) const {
  return page < PageCount ? &Pages[page] : nullptr;
}

TModularUnitId TModularUnitIdAllocatorBank::AllocateId(std::uint16_t pageIndex) {
  TPage *page = FindPage(pageIndex);
  if (page == nullptr) {
    throw EException(
        ("unit identifier bank: page " + std::to_string(pageIndex) + " does not exist").c_str());
  }
  const std::uint32_t size = page->Used.size();
  const std::uint32_t scanned = std::min(size, kSlotsPerPage);
  const void *free = scanned != 0 ? std::memchr(page->Used.data(), 0, scanned) : nullptr;
  std::uint32_t slot = 0;
  if (free != nullptr) {
    slot = static_cast<std::uint32_t>(static_cast<const std::uint8_t *>(free) - page->Used.data());
  } else {
    if (size >= kSlotsPerPage) {
      throw EException(("unit identifier bank: page " + std::to_string(pageIndex) + " is full (" +
                        std::to_string(kSlotsPerPage) + " units)")
                           .c_str());
    }
    slot = size;
    const std::uint32_t grown =
        std::min<std::uint32_t>(size + static_cast<std::uint32_t>(page->GrowSize), kSlotsPerPage);
    page->Used.Resize(grown, 0);
  }
  page->Used[slot] = 1;
  return TModularUnitId(slot, pageIndex);
}

bool TModularUnitIdAllocatorBank::ReserveId(TModularUnitId id) {
  TPage *page = id.IsValid() ? FindPage(id.GetPage()) : nullptr;
  const std::uint32_t slot = id.IsValid() ? id.GetSlot() : kSlotsPerPage;
  if (page == nullptr || slot >= kSlotsPerPage) {
    return false;
  }
  // The page grows by its grow size, as handing the slots out one by one would have grown it.
  std::uint32_t size = page->Used.size();
  while (size <= slot) {
    size = std::min<std::uint32_t>(size + static_cast<std::uint32_t>(page->GrowSize), kSlotsPerPage);
  }
  if (size != page->Used.size()) {
    page->Used.Resize(size, 0);
  }
  if (page->Used[slot] != 0) {
    return false;
  }
  page->Used[slot] = 1;
  return true;
}

void TModularUnitIdAllocatorBank::EnterInOrder(TPage &page, TModularUnitId id, bool networkable) {
  if (networkable) {
    page.Ids.Insert(page.Ids.data() + page.NetworkableCount, id);
    ++page.NetworkableCount;
  } else {
    page.Ids.push_back(id);
  }
}

bool TModularUnitIdAllocatorBank::RemoveFromOrder(TPage &page, TModularUnitId id,
                                                  bool networkable) {
  TModularUnitId *const first = page.Ids.begin();
  if (networkable) {
    TModularUnitId *const stop = first + page.NetworkableCount;
    TModularUnitId *found = std::find(first, stop, id);
    if (found == stop) {
      return false;
    }
    page.Ids.Erase(found, found + 1);
    --page.NetworkableCount;
    return true;
  }
  TModularUnitId *found = std::find(first + page.NetworkableCount, page.Ids.end(), id);
  if (found == page.Ids.end()) {
    return false;
  }
  *found = page.Ids.back();
  page.Ids.pop_back();
  return true;
}

void TModularUnitIdAllocatorBank::RegisterUnit(TModularUnitId id, TModularUnitInstance *object) {
  TPage *page = id.IsValid() ? FindPage(id.GetPage()) : nullptr;
  if (page == nullptr) {
    throw EException(("unit identifier bank: handle " + std::to_string(id.GetHandle()) +
                      " names no page of the bank")
                         .c_str());
  }
  const std::uint32_t slot = id.GetSlot();
  if (slot >= page->Objects.size()) {
    page->Objects.Resize(slot + static_cast<std::uint32_t>(page->GrowSize), nullptr);
  }
  page->Objects[slot] = object;
  if (page->LockCount > 0) {
    page->Pending.push_back(id);
    return;
  }
  EnterInOrder(*page, id, BankHasSaveableId(object));
}

void TModularUnitIdAllocatorBank::UnregisterUnit(TModularUnitId id, TModularUnitInstance *object) {
  TPage *page = id.IsValid() ? FindPage(id.GetPage()) : nullptr;
  if (page == nullptr) {
    return;
  }
  TModularUnitId *pending = std::find(page->Pending.begin(), page->Pending.end(), id);
  if (pending != page->Pending.end()) {
    *pending = page->Pending.back();
    page->Pending.pop_back();
  } else if (page->LockCount > 0) {
    // A walk holds a pointer into Ids: the entry leaves when the walks end.
    page->PendingRemovals.push_back({id, BankHasSaveableId(object)});
  } else {
    RemoveFromOrder(*page, id, BankHasSaveableId(object));
  }
  if (id.GetSlot() < page->Objects.size()) {
    page->Objects[id.GetSlot()] = nullptr;
  }
}

void TModularUnitIdAllocatorBank::ReleaseId(TModularUnitId &id) {
  TPage *page = id.IsValid() ? FindPage(id.GetPage()) : nullptr;
  if (page != nullptr && id.GetSlot() < page->Used.size()) {
    page->Used[id.GetSlot()] = 0;
  }
  id.Reset();
}

TModularUnitInstance *TModularUnitIdAllocatorBank::Resolve(TModularUnitId id) const {
  const TPage *page = id.IsValid() ? FindPage(id.GetPage()) : nullptr;
  if (page == nullptr || id.GetSlot() >= page->Objects.size()) {
    return nullptr;
  }
  return page->Objects[id.GetSlot()];
}

bool TModularUnitIdAllocatorBank::LockPage(std::uint16_t pageIndex) {
  TPage *page = FindPage(pageIndex);
  if (page == nullptr) {
    return false;
  }
  ++page->LockCount;
  return true;
}

void TModularUnitIdAllocatorBank::UnlockPage(std::uint16_t pageIndex) {
  TPage *page = FindPage(pageIndex);
  if (page == nullptr || page->LockCount == 0) {
    return;
  }
  if (--page->LockCount != 0) {
    return;
  }
  for (const TPage::TPendingRemoval &removal : page->PendingRemovals) {
    RemoveFromOrder(*page, removal.Id, removal.Networkable);
  }
  page->PendingRemovals.Clear();
  for (TModularUnitId id : page->Pending) {
    const std::uint32_t slot = id.GetSlot();
    EnterInOrder(*page, id,
                 BankHasSaveableId(slot < page->Objects.size() ? page->Objects[slot] : nullptr));
  }
  page->Pending.Clear();
}

TModularUnitIdAllocatorBank::TUnitPageSnapshot::TUnitPageSnapshot(std::uint16_t page) : Page(page) {
  TModularUnitIdAllocatorBank *bank = GetInstance();
  if (bank == nullptr || !bank->LockPage(page)) {
    return;
  }
  Locked = true;
  const TPage &record = bank->GetPage(page);
  Data = record.Ids.data();
  Count = record.Ids.size();
}

TModularUnitIdAllocatorBank::TUnitPageSnapshot::~TUnitPageSnapshot() {
  TModularUnitIdAllocatorBank *bank = GetInstance();
  if (Locked && bank != nullptr) {
    bank->UnlockPage(Page);
  }
}

} // namespace Qelvane::IA
