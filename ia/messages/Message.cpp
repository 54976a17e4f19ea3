#include "ia/messages/Message.h"

#include "core/memory/Allocation.h"

#include <algorithm>
#include <cstring>

namespace Qelvane::IA::Message {

namespace {
bool MessageTokenLess(const TAbstractToken *a, const TAbstractToken *b) {
  return a->GetIdentifier() < b->GetIdentifier();
}
} // namespace

TMessage::TMessage(const TMessageConstructor &constructor) {
  ReserveStorage(constructor.GetSize());
  constructor.Construct(*this);
}

TMessage::TMessage(const TMessage &other) {
  CopyTokensFrom(other);
}

TMessage::TMessage(TMessage &&other) noexcept {
  if (other.UsesHeapStorage()) {
    Storage = other.Storage;
    StorageSize = other.StorageSize;
    StorageCapacity = other.StorageCapacity;
    Tokens = std::move(other.Tokens);
    other.Storage = other.InPlace;
    other.StorageSize = 0;
    other.StorageCapacity = kInPlaceStorageBytes;
    other.Tokens.Clear();
  } else {
    CopyTokensFrom(other);
  }
}

TMessage &TMessage::operator=(const TMessage &other) {
  if (this != &other) {
    DestroyTokens();
    CopyTokensFrom(other);
  }
  return *this;
}

TMessage::~TMessage() {
  DestroyTokens();
}

void TMessage::DestroyTokens() {
  for (TAbstractToken *token : Tokens) {
    token->~TAbstractToken();
  }
  Tokens.Clear();
  if (UsesHeapStorage()) {
    DeallocateBlock(Storage);
    Storage = InPlace;
  }
  StorageSize = 0;
  StorageCapacity = kInPlaceStorageBytes;
}

void TMessage::CopyTokensFrom(const TMessage &other) {
  ReserveStorage(other.StorageSize);
  Tokens.Reserve(other.Tokens.size());
  for (const TAbstractToken *token : other.Tokens) {
    const auto offset = reinterpret_cast<const unsigned char *>(token) - other.Storage;
    Tokens.push_back(token->CopyInto(Storage + offset));
  }
  StorageSize = other.StorageSize;
}

void TMessage::ReserveStorage(std::uint32_t size) {
  const std::uint64_t needed = std::uint64_t(StorageSize) + size;
  if (needed <= StorageCapacity) {
    return;
  }
  auto *block = static_cast<unsigned char *>(AllocateOrThrow(static_cast<std::size_t>(needed)));
  // Tokens are rebuilt at their offsets in the new block; the list keeps its order.
  for (TAbstractToken *&token : Tokens) {
    const auto offset = reinterpret_cast<unsigned char *>(token) - Storage;
    TAbstractToken *moved = token->CopyInto(block + offset);
    token->~TAbstractToken();
    token = moved;
  }
  if (UsesHeapStorage()) {
    DeallocateBlock(Storage);
  }
  Storage = block;
  StorageCapacity = static_cast<std::uint32_t>(needed);
}

void *TMessage::GrowStorage(std::uint32_t size) {
  ReserveStorage(size);
  void *memory = Storage + StorageSize;
  StorageSize += size;
  return memory;
}

void TMessage::Construct(TMessage &target) const {
  target.ReserveStorage(StorageSize);
  const std::uint32_t base = target.StorageSize;
  target.Tokens.Reserve(target.Tokens.size() + Tokens.size());
  for (const TAbstractToken *token : Tokens) {
    const auto offset = reinterpret_cast<const unsigned char *>(token) - Storage;
    target.Tokens.push_back(token->CopyInto(target.Storage + base + offset));
  }
  target.StorageSize = base + StorageSize;
}

void TMessage::SortTokens() {
  TAbstractToken **first = Tokens.data();
  TAbstractToken **last = first + Tokens.size();
  // Introsort; small ranges end in insertion sort. Equal identifiers keep no fixed order.
  std::sort(first, last, MessageTokenLess);
}

const TAbstractToken *TMessage::FindToken(TTokenIdentifier identifier) const {
  const TAbstractToken *const *first = Tokens.data();
  const TAbstractToken *const *last = first + Tokens.size();
  const auto *found = std::lower_bound(first, last, identifier,
                                       [](const TAbstractToken *token, TTokenIdentifier id) {
                                         return token->GetIdentifier() < id;
                                       });
  return found != last && (*found)->GetIdentifier() == identifier ? *found : nullptr;
}

bool TMessage::HasToken(TTokenIdentifier identifier) const {
  for (const TAbstractToken *token : Tokens) {
    if (token->GetIdentifier() == identifier) {
      return true;
    }
    if (token->GetIdentifier() > identifier) {
      return false;
    }
  }
  return false;
}

const void *TMessage::GetTokenValue(TTokenIdentifier identifier) const {
  for (const TAbstractToken *token : Tokens) {
    if (token->GetIdentifier() == identifier) {
      return token->GetValueAddress();
    }
  }
  return nullptr;
}

} // namespace Qelvane::IA::Message
