#include "core/memory/WeakAndRefCountable.h"

#include "core/memory/WeakContainer.h"

namespace Qelvane {

TWeakAndRefCountable::~TWeakAndRefCountable() {
  if (GetCountBlock() != nullptr) {
    NotifyDestructionWatchers(&CountWord);
  }
  // The watchers may have folded the count back into the word.
  if (TAdditionalRefAndWeakCount *block = GetCountBlock()) {
    block->SetCountWord(nullptr);
    if (block->Weak == 0) {
      delete block;
    }
  }
}

std::int32_t TWeakAndRefCountable::GetStrongCount() const {
  if (const TAdditionalRefAndWeakCount *block = GetCountBlock()) {
    return block->Strong / 2;
  }
  return std::int32_t(CountWord >> 1);
}

TWeakAndRefCountable *TWeakAndRefCountable::FromCountWord(std::uintptr_t *word) {
  // The word sits at a fixed place of the object; offsetof on a polymorphic class is supported by
  // the compiler for this single, non-virtual base.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  constexpr std::size_t offset = offsetof(TWeakAndRefCountable, CountWord);
#pragma GCC diagnostic pop
  return reinterpret_cast<TWeakAndRefCountable *>(reinterpret_cast<unsigned char *>(word) - offset);
}

void DestroyOnLastReference(TWeakAndRefCountable *object, std::uintptr_t *word) {
  if ((*word & 1) == 0) {
    NotifyDestructionWatchers(word);
  }
  delete object;
}

TAdditionalRefAndWeakCount *AcquireWeakCountBlock(std::uintptr_t *word) {
  if ((*word & 1) != 0) {
    auto *block = new TAdditionalRefAndWeakCount{std::int32_t(*word & ~std::uintptr_t(1)), 1, 0};
    *word = reinterpret_cast<std::uintptr_t>(block);
    return block;
  }
  auto *block = reinterpret_cast<TAdditionalRefAndWeakCount *>(*word);
  ++block->Weak;
  return block;
}

void ReleaseWeakCountBlock(std::uintptr_t *word) {
  auto *block = reinterpret_cast<TAdditionalRefAndWeakCount *>(*word);
  if (--block->Weak == 0) {
    *word = std::uintptr_t(std::uint32_t(block->Strong)) | 1;
    delete block;
  }
}

} // namespace Qelvane
