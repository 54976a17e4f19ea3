#include "reflection/rtti/AbstractBaseClass.h"

namespace Qelvane::RTTI {

bool TryAddStrongReference(TAbstractBaseClass *object) {
  std::uintptr_t word = Detail::CountWordOf(object).load(std::memory_order_acquire);
  if ((word & 1) != 0) {
    // Inline count 2 x count + 1: a count of 0 is the word 1.
    while (word > 1) {
      if (Detail::CountWordOf(object).compare_exchange_weak(word, word + 2,
                                                            std::memory_order_acquire)) {
        return true;
      }
      if ((word & 1) == 0) {
        break;
      }
    }
    if ((word & 1) != 0) {
      return false;
    }
  }
  std::atomic_ref<std::int32_t> strong(reinterpret_cast<TAdditionalRefAndWeakCount *>(word)->Strong);
  std::int32_t count = strong.load(std::memory_order_acquire);
  while (count > 1) {
    if (strong.compare_exchange_weak(count, count + 2, std::memory_order_acquire)) {
      return true;
    }
  }
  return false;
}

} // namespace Qelvane::RTTI
