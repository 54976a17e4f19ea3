#include "core/runtime/CFFlags.h"

#include <new>

namespace Qelvane {

namespace {

alignas(TCFFlags) unsigned char FlagsStorage[sizeof(TCFFlags)];

} // namespace

void CreateCFFlags() {
  if (TCFFlags::GetInstance() == nullptr) {
    ::new (FlagsStorage) TCFFlags();
  }
}

void DestroyCFFlags() {
  if (TCFFlags *flags = TCFFlags::GetInstance()) {
    flags->~TCFFlags();
  }
}

} // namespace Qelvane
