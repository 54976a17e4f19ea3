#include "core/runtime/Mutex.h"

#include "core/platform/WaitableMutex.h"

namespace Qelvane {

TMutex::TMutex(const char *) : NativeMutex(std::make_unique<Platform::WaitableMutex>()) {}

TMutex::~TMutex() = default;

void TMutex::Lock() {
  NativeMutex->Lock();
}

void TMutex::Unlock() {
  NativeMutex->Unlock();
}

void TMutex::WaitAndRelease() {
  NativeMutex->Lock();
  NativeMutex->Unlock();
}

} // namespace Qelvane
