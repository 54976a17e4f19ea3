// A token message: a short list of typed tokens built on the sender's stack and posted to the
// token dispatcher. The tokens live back to back in the message's own storage (64 bytes in place,
// a heap block beyond), and the token list points into it. Constructors describe the tokens
// before the message exists, so the storage is reserved once at its final size.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/messages/Token.h"

#include <cstdint>
#include <type_traits>

namespace Qelvane::IA::Message {

class TMessage;

// Appends tokens to a message under construction.
class TMessageConstructor {
public:
  virtual ~TMessageConstructor() = default;
  // Appends this constructor's tokens to the message.
  virtual void Construct(TMessage &message) const = 0;
  // Storage bytes these tokens need.
  virtual std::uint32_t GetSize() const = 0;
};

// Carries a token kind's identifier.
class TIdentifierContainer {
public:
  explicit TIdentifierContainer(TTokenIdentifier identifier) : Identifier(identifier) {}
  TTokenIdentifier GetIdentifier() const { return Identifier; }

private:
  TTokenIdentifier Identifier;
};

class TMessage : public TMessageConstructor {
public:
  // Tokens kept without a heap block: a tick's messages rarely carry more.
  static constexpr std::uint32_t kInPlaceStorageBytes = 64;
  static constexpr std::uint32_t kInPlaceTokenCount = 8;

  TMessage() = default;
  // A message holding the constructor's tokens.
  explicit TMessage(const TMessageConstructor &constructor);
  TMessage(const TMessage &other);
  TMessage(TMessage &&other) noexcept;
  TMessage &operator=(const TMessage &other);
  ~TMessage() override;

  void Construct(TMessage &target) const override;
  std::uint32_t GetSize() const override { return StorageSize; }

  // Reserves storage for size more bytes, keeping the tokens valid.
  void ReserveStorage(std::uint32_t size);
  // Builds a token at the end of the storage and lists it.
  template <class T> void AppendToken(TTokenIdentifier identifier, const T &value) {
    void *memory = GrowStorage(TokenStorageSize<T>());
    Tokens.push_back(::new (memory) TToken<T>(identifier, value));
  }
  // Sorts the token list by identifier (the order of tokens of one identifier is not kept).
  void SortTokens();

  std::uint32_t GetTokenCount() const { return Tokens.size(); }
  const TAbstractToken *GetToken(std::uint32_t index) const { return Tokens[index]; }
  // Binary search of the sorted list: a token of the identifier, or null.
  const TAbstractToken *FindToken(TTokenIdentifier identifier) const;
  // Walks the sorted list, stopping at the first larger identifier.
  bool HasToken(TTokenIdentifier identifier) const;
  // The value of the first token of the identifier, or null.
  const void *GetTokenValue(TTokenIdentifier identifier) const;
  // The typed value of a kind's first token, or null.
  template <class K> const typename K::TValue *GetValue() const {
    return static_cast<const typename K::TValue *>(GetTokenValue(K::kIdentifier));
  }
  // True while the tokens live in a heap block.
  bool UsesHeapStorage() const { return Storage != InPlace; }

private:
  void *GrowStorage(std::uint32_t size);
  void CopyTokensFrom(const TMessage &other);
  void DestroyTokens();

  alignas(kTokenAlignment) unsigned char InPlace[kInPlaceStorageBytes];
  unsigned char *Storage = InPlace;
  std::uint32_t StorageSize = 0;
  std::uint32_t StorageCapacity = kInPlaceStorageBytes;
  TVectorWithInSituStorage<TAbstractToken *, kInPlaceTokenCount> Tokens;
};

// One token of kind K over a value of exactly K's value type.
template <class K> class TTokenConstructor : public TIdentifierContainer, public TMessageConstructor {
public:
  using TValue = typename K::TValue;
  template <class V, class = std::enable_if_t<std::is_same_v<V, TValue>>>
  explicit TTokenConstructor(const V &value) : TIdentifierContainer(K::kIdentifier), Value(&value) {}
  // The constructor keeps the value's address: a temporary would be gone before Construct.
  template <class V> TTokenConstructor(const V &&) = delete;

  void Construct(TMessage &message) const override {
    message.AppendToken<TValue>(GetIdentifier(), *Value);
  }
  std::uint32_t GetSize() const override { return TokenStorageSize<TValue>(); }

private:
  const TValue *Value;
};

// Two constructors in a row: the first's tokens, then the second's.
class TCompositionConstructor : public TMessageConstructor {
public:
  TCompositionConstructor(const TMessageConstructor &first, const TMessageConstructor &second)
      : First(first), Second(second) {}
  void Construct(TMessage &message) const override {
    First.Construct(message);
    Second.Construct(message);
  }
  std::uint32_t GetSize() const override { return First.GetSize() + Second.GetSize(); }

private:
  const TMessageConstructor &First;
  const TMessageConstructor &Second;
};

} // namespace Qelvane::IA::Message
