#include "core/runtime/CriticalSection.h"

namespace Qelvane {

TCriticalSection::TCriticalSection() : NativeMutex(SpinCount) {}

void TCriticalSection::Enter(const char *) {
  NativeMutex.Lock();
}

bool TCriticalSection::TryEnter() {
  return NativeMutex.TryLock();
}

void TCriticalSection::Leave() {
  NativeMutex.Unlock();
}

} // namespace Qelvane
