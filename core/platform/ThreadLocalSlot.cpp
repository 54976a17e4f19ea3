#include "core/platform/ThreadLocalSlot.h"

#include <pthread.h>

namespace Qelvane::Platform {

static_assert(sizeof(pthread_key_t) <= sizeof(unsigned), "ThreadLocalSlot::key_ is too small");

ThreadLocalSlot::ThreadLocalSlot(ThreadLocalDestructor destructor) {
  pthread_key_t key;
  if (pthread_key_create(&key, destructor) == 0) {
    key_ = unsigned(key);
    valid_ = true;
  }
}

ThreadLocalSlot::~ThreadLocalSlot() {
  if (valid_) {
    pthread_key_delete(pthread_key_t(key_));
  }
}

void *ThreadLocalSlot::Get() const {
  return valid_ ? pthread_getspecific(pthread_key_t(key_)) : nullptr;
}

bool ThreadLocalSlot::Set(void *value) {
  return valid_ && pthread_setspecific(pthread_key_t(key_), value) == 0;
}

} // namespace Qelvane::Platform
