#include "core/commandbuffers/LockFreeCallStack.h"

#include "core/platform/Thread.h"

#include <cstring>

// std::atomic of a 16-byte struct is not lock-free with GCC (it goes through libatomic), so the
// head is swapped with the cmpxchg16b builtin that -mcx16 makes available inline, as the lock-free
// block pools do.
#if !defined(__GCC_HAVE_SYNC_COMPARE_AND_SWAP_16)
#error "TLockFreeCallStack needs a 16-byte compare-and-swap (build with -mcx16)"
#endif

namespace Qelvane::Detail {

namespace {
using TWideWord __attribute__((may_alias)) = unsigned __int128;
} // namespace

TCallStackHead LoadCallStackHead(const TCallStackHead *head) {
  TCallStackHead seen;
  seen.Tag = __atomic_load_n(&head->Tag, __ATOMIC_ACQUIRE);
  seen.Top = __atomic_load_n(&head->Top, __ATOMIC_ACQUIRE);
  return seen;
}

bool SwapCallStackHead(TCallStackHead *head, const TCallStackHead &expected,
                       const TCallStackHead &desired) {
  TWideWord before;
  TWideWord after;
  std::memcpy(&before, &expected, sizeof(before));
  std::memcpy(&after, &desired, sizeof(after));
  return __sync_bool_compare_and_swap(reinterpret_cast<TWideWord *>(head), before, after);
}

// The race with the thread that reuses the call is by design (see the header), so the thread
// sanitizer is told to look away from this one read.
__attribute__((no_sanitize("thread"), noinline)) TAbstractDeferredCall *
ReadRacyCallLink(TAbstractDeferredCall *const *link) {
  TAbstractDeferredCall *next;
  std::memcpy(&next, link, sizeof(next));
  return next;
}

void CallStackBackOff() {
  Platform::SpinPause();
}

} // namespace Qelvane::Detail
