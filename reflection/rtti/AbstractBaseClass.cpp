#include "reflection/rtti/AbstractBaseClass.h"

namespace Qelvane::RTTI {

bool TryAddStrongReference(TAbstractBaseClass *object) {
  std::uintptr_t word = Detail::CountWordOf(object).load(std::memory_order_acquire);
  // Inline count: the word is 2 x count + 1, so a count of 0 is the word 1.
  while ((word & 1) != 0) {
    if (word <= 1) {
      return false;
    }
    if (Detail::CountWordOf(object).compare_exchange_weak(word, word + 2,
                                                          std::memory_order_acquire)) {
      return true;
    }
  }
  // The count block's strong count moves in steps of 2 as well.
  std::atomic_ref<std::int32_t> strong(
      reinterpret_cast<TAdditionalRefAndWeakCount *>(word)->Strong);
  std::int32_t count = strong.load(std::memory_order_acquire);
  while (count > 1) {
    if (strong.compare_exchange_weak(count, count + 2, std::memory_order_acquire)) {
      return true;
    }
  }
  return false;
}

} // namespace Qelvane::RTTI
