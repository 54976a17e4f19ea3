#include "core/platform/VirtualMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace Qelvane::Platform {
namespace {

struct Region {
  std::uintptr_t base;
  std::size_t size;
  const void *owner;
  bool committed;
};

// The registry: regions sorted by base in storage mapped directly from the system, since the
// allocator that every other container uses is built on top of this file.
class RegionRegistry {
public:
  // Index of the region whose base is address, or -1.
  std::ptrdiff_t Find(std::uintptr_t address) const {
    Region *end = regions_ + count_;
    Region *found = std::lower_bound(regions_, end, address,
                                     [](const Region &r, std::uintptr_t a) { return r.base < a; });
    return (found != end && found->base == address) ? found - regions_ : -1;
  }

  bool Insert(const Region &region) {
    if (count_ == capacity_ && !Grow()) {
      return false;
    }
    Region *end = regions_ + count_;
    Region *at = std::lower_bound(regions_, end, region.base,
                                  [](const Region &r, std::uintptr_t a) { return r.base < a; });
    std::memmove(at + 1, at, std::size_t(end - at) * sizeof(Region));
    *at = region;
    ++count_;
    return true;
  }

  void Erase(std::size_t index) {
    std::memmove(regions_ + index, regions_ + index + 1, (count_ - index - 1) * sizeof(Region));
    --count_;
  }

  Region &At(std::size_t index) { return regions_[index]; }
  std::size_t Count() const { return count_; }

private:
  bool Grow() {
    // Start with one page worth of records; double from there.
    std::size_t newCapacity = capacity_ ? capacity_ * 2 : 4096 / sizeof(Region);
    void *storage = mmap(nullptr, newCapacity * sizeof(Region), PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (storage == MAP_FAILED) {
      return false;
    }
    if (regions_ != nullptr) {
      std::memcpy(storage, regions_, count_ * sizeof(Region));
      munmap(regions_, capacity_ * sizeof(Region));
    }
    regions_ = static_cast<Region *>(storage);
    capacity_ = newCapacity;
    return true;
  }

  Region *regions_ = nullptr;
  std::size_t count_ = 0;
  std::size_t capacity_ = 0;
};

constinit std::mutex RegistryLock;
constinit RegionRegistry Registry;

std::size_t RoundToPages(std::size_t size) {
  std::size_t page = VirtualPageSize();
  return (size + page - 1) & ~(page - 1);
}

void *MapRegion(std::size_t size, const void *owner, bool commit) {
  if (size == 0 || size > (std::size_t(1) << 62)) {
    return nullptr;
  }
  size = RoundToPages(size);
  int protection = commit ? PROT_READ | PROT_WRITE : PROT_NONE;
  int flags = MAP_PRIVATE | MAP_ANONYMOUS | (commit ? 0 : MAP_NORESERVE);
  void *base = mmap(nullptr, size, protection, flags, -1, 0);
  if (base == MAP_FAILED) {
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(RegistryLock);
  if (!Registry.Insert(Region{reinterpret_cast<std::uintptr_t>(base), size, owner, commit})) {
    munmap(base, size);
    return nullptr;
  }
  return base;
}

} // namespace

std::size_t VirtualPageSize() {
  static const std::size_t pageSize = std::size_t(sysconf(_SC_PAGESIZE));
  return pageSize;
}

void *VirtualReserve(std::size_t size, const void *owner) {
  return MapRegion(size, owner, false);
}

void *VirtualAllocate(std::size_t size, const void *owner) {
  return MapRegion(size, owner, true);
}

bool VirtualCommit(void *base) {
  std::lock_guard<std::mutex> guard(RegistryLock);
  std::ptrdiff_t index = Registry.Find(reinterpret_cast<std::uintptr_t>(base));
  if (index < 0 || Registry.At(std::size_t(index)).committed) {
    return false;
  }
  Region &region = Registry.At(std::size_t(index));
  if (mprotect(base, region.size, PROT_READ | PROT_WRITE) != 0) {
    return false;
  }
  region.committed = true;
  return true;
}

bool VirtualCommitPart(void *address, std::size_t size) {
  return mprotect(address, size, PROT_READ | PROT_WRITE) == 0;
}

void VirtualDiscardPart(void *address, std::size_t size) {
  madvise(address, size, MADV_DONTNEED);
}

VirtualReleaseResult VirtualRelease(void *base, std::size_t size) {
  VirtualReleaseResult result;
  std::uintptr_t address = reinterpret_cast<std::uintptr_t>(base);
  std::size_t left = size;
  std::lock_guard<std::mutex> guard(RegistryLock);
  while (left != 0) {
    std::ptrdiff_t index = Registry.Find(address);
    if (index < 0) {
      return result;
    }
    Region region = Registry.At(std::size_t(index));
    if (!region.committed || region.size > left ||
        munmap(reinterpret_cast<void *>(region.base), region.size) != 0) {
      return result;
    }
    Registry.Erase(std::size_t(index));
    result.bytes += region.size;
    address += region.size;
    left -= region.size;
  }
  result.complete = size != 0;
  return result;
}

std::size_t VirtualReleaseOwned(const void *owner) {
  std::size_t released = 0;
  std::lock_guard<std::mutex> guard(RegistryLock);
  for (std::size_t i = Registry.Count(); i-- > 0;) {
    Region region = Registry.At(i);
    if (region.owner == owner && munmap(reinterpret_cast<void *>(region.base), region.size) == 0) {
      Registry.Erase(i);
      released += region.size;
    }
  }
  return released;
}

void VirtualMemoryLockForFork() {
  RegistryLock.lock();
}

void VirtualMemoryUnlockAfterFork() {
  RegistryLock.unlock();
}

std::size_t VirtualRegionCount() {
  std::lock_guard<std::mutex> guard(RegistryLock);
  return Registry.Count();
}

} // namespace Qelvane::Platform
