// The lock-free LIFO of deferred calls. Producers and consumers on any number of threads meet only
// at a {top call, tag} head changed by one 16-byte compare-and-swap; every change bumps the tag,
// so a call popped, freed, reused and pushed again between another thread's read and its swap can
// never make that swap succeed. The links live inside the calls (one link field per kind of stack,
// given as the template argument), so a hand-over allocates nothing. Call memory comes from pools
// that never give memory back while calls may still be read, which is what makes reading the link
// of a call another thread just took harmless.
#pragma once

#include "core/commandbuffers/DeferredCall.h"

#include <cstdint>

namespace Qelvane {

namespace Detail {

// The head of a call stack, swapped as one 16-byte unit.
struct alignas(16) TCallStackHead {
  TAbstractDeferredCall *Top;
  std::uint64_t Tag;
};

// Reads both halves of a head (a torn pair only makes the following swap fail).
TCallStackHead LoadCallStackHead(const TCallStackHead *head);
// One 16-byte compare-and-swap of the head; true when it took place.
bool SwapCallStackHead(TCallStackHead *head, const TCallStackHead &expected,
                       const TCallStackHead &desired);
// Reads a link of a call that another thread may have taken and be reusing meanwhile: the value is
// then stale, and the changed tag makes the swap that would use it fail.
TAbstractDeferredCall *ReadRacyCallLink(TAbstractDeferredCall *const *link);
// The processor's pause hint after a lost race.
void CallStackBackOff();

} // namespace Detail

template <TAbstractDeferredCall *TAbstractDeferredCall::*Link> class TLockFreeCallStack {
public:
  TLockFreeCallStack() = default;
  // Deletes the calls still held: a holder that is done with a call deletes it.
  ~TLockFreeCallStack() { DeleteAll(); }
  TLockFreeCallStack(const TLockFreeCallStack &) = delete;
  TLockFreeCallStack &operator=(const TLockFreeCallStack &) = delete;

  // Takes the call from the holder (which becomes null) and pushes it; a null holder does nothing.
  // Any thread.
  void Push(TDeferredCallHolder &holder) {
    if (holder) {
      PushRaw(holder.release());
    }
  }
  // Pushes a call the caller owns. Any thread.
  void PushRaw(TAbstractDeferredCall *call) {
    for (;;) {
      const Detail::TCallStackHead seen = Detail::LoadCallStackHead(&Head);
      call->*Link = seen.Top;
      if (Detail::SwapCallStackHead(&Head, seen, {call, seen.Tag + 1})) {
        return;
      }
      Detail::CallStackBackOff();
    }
  }

  // Pops the top call into the holder (deleting what it held); false, holder untouched, when the
  // stack is empty. Any thread.
  bool Pop(TDeferredCallHolder &holder) {
    TAbstractDeferredCall *call = PopRaw();
    if (call == nullptr) {
      return false;
    }
    holder.reset(call);
    return true;
  }
  // Pops the top call, or null when the stack is empty. Any thread.
  TAbstractDeferredCall *PopRaw() {
    for (;;) {
      const Detail::TCallStackHead seen = Detail::LoadCallStackHead(&Head);
      if (seen.Top == nullptr) {
        return nullptr;
      }
      TAbstractDeferredCall *next = Detail::ReadRacyCallLink(&(seen.Top->*Link));
      if (Detail::SwapCallStackHead(&Head, seen, {next, seen.Tag + 1})) {
        seen.Top->*Link = nullptr;
        return seen.Top;
      }
      Detail::CallStackBackOff();
    }
  }

  // Moves the whole stack into an empty destination in one step; the destination keeps the
  // source's tag. Any thread for the source; the destination is the caller's alone.
  void TakeAll(TLockFreeCallStack &destination) {
    const Detail::TCallStackHead taken = DetachAll();
    if (taken.Top != nullptr) {
      destination.Head = taken;
    }
  }

  // Pops from a stack no other thread can see (one filled by TakeAll) with plain stores; the first
  // call popped is the one pushed last. False when empty.
  bool PopSingleOwner(TDeferredCallHolder &holder) {
    TAbstractDeferredCall *call = PopSingleOwnerRaw();
    if (call == nullptr) {
      return false;
    }
    holder.reset(call);
    return true;
  }
  TAbstractDeferredCall *PopSingleOwnerRaw() {
    TAbstractDeferredCall *call = Head.Top;
    if (call == nullptr) {
      return nullptr;
    }
    Head = {call->*Link, Head.Tag + 1};
    call->*Link = nullptr;
    return call;
  }
  // Pushes onto a stack no other thread can see.
  void PushSingleOwnerRaw(TAbstractDeferredCall *call) {
    call->*Link = Head.Top;
    Head = {call, Head.Tag + 1};
  }

  // True when no call is held (a snapshot when other threads push or pop).
  bool IsEmpty() const { return Detail::LoadCallStackHead(&Head).Top == nullptr; }
  // The head's tag (diagnostics and tests).
  std::uint64_t GetTag() const { return Detail::LoadCallStackHead(&Head).Tag; }

  // Takes every call and deletes it, most recently pushed first.
  void DeleteAll() {
    TAbstractDeferredCall *call = DetachAll().Top;
    while (call != nullptr) {
      TAbstractDeferredCall *next = call->*Link;
      call->*Link = nullptr;
      delete call;
      call = next;
    }
  }

private:
  // Empties the stack in one swap; returns what it held ({null, tag} when it was empty).
  Detail::TCallStackHead DetachAll() {
    for (;;) {
      const Detail::TCallStackHead seen = Detail::LoadCallStackHead(&Head);
      if (seen.Top == nullptr) {
        return seen;
      }
      if (Detail::SwapCallStackHead(&Head, seen, {nullptr, seen.Tag + 1})) {
        return seen;
      }
      Detail::CallStackBackOff();
    }
  }

  Detail::TCallStackHead Head{nullptr, 0};
};

} // namespace Qelvane
