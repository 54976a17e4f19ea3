// Blocks that other threads give back to an owner (an arena, a thread's page heap) without taking
// its lock: they push whole chains onto one atomic list, and the owner takes the list whole when
// it next needs blocks, so a producer whose blocks are freed elsewhere gets them back in batches.
// Blocks are linked through their first word; its low LinkBits bits (free: blocks are 16-byte
// aligned) belong to the sender (the cache bin of the block) and are kept across the push.
#pragma once

#include <atomic>
#include <cstdint>

namespace Qelvane {

class ReturnedList {
public:
  // The low bits of a link that the list never changes.
  static constexpr std::uintptr_t LinkBits = 15;

  // Pushes a chain already linked from first to last; any thread, no lock.
  void Push(void *first, void *last) {
    auto *link = static_cast<std::uintptr_t *>(last);
    const std::uintptr_t kept = *link & LinkBits;
    void *head = head_.load(std::memory_order_relaxed);
    do {
      *link = reinterpret_cast<std::uintptr_t>(head) | kept;
    } while (!head_.compare_exchange_weak(head, first, std::memory_order_release,
                                          std::memory_order_relaxed));
  }
  // True when nothing waits (a plain load: the owner's quick check before taking).
  bool Empty() const { return head_.load(std::memory_order_relaxed) == nullptr; }
  // The whole list, or null; the owner's.
  void *TakeAll() { return Empty() ? nullptr : head_.exchange(nullptr, std::memory_order_acquire); }
  // Forgets every block (their owner is going away with them).
  void Clear() { head_.store(nullptr, std::memory_order_relaxed); }
  // The block after block in a taken list, or null.
  static void *Next(const void *block) {
    return reinterpret_cast<void *>(*static_cast<const std::uintptr_t *>(block) & ~LinkBits);
  }

private:
  std::atomic<void *> head_{nullptr};
};

} // namespace Qelvane
