// A subscription as the dispatcher sees it: the callback, its level and the numbers of its
// conjunctions. The dispatcher owns a holder from its insertion; the subscriber keeps the pointer
// only to unsubscribe, after which the holder is marked removed and deleted at the end of the
// tick.
#pragma once

#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::IA::Message {

class TMessage;

class TCallbackHolder {
public:
  // Conjunction numbers kept without a heap block: most subscriptions have one or two.
  static constexpr std::uint32_t kInPlaceConjunctions = 2;

  explicit TCallbackHolder(std::int32_t level) : Level(level) {}
  TCallbackHolder(const TCallbackHolder &) = delete;
  TCallbackHolder &operator=(const TCallbackHolder &) = delete;
  virtual ~TCallbackHolder() = default;
  // Delivers a message.
  virtual void Call(const TMessage &message) = 0;

  std::int32_t GetLevel() const { return Level; }
  bool IsRemoved() const { return Removed; }

  TVectorWithInSituStorage<std::uint32_t, kInPlaceConjunctions> Conjunctions;
  std::int32_t Level;
  bool Removed = false;
};

// Calls a member function of a subscriber object.
template <class T> class TMethodCallbackHolder final : public TCallbackHolder {
public:
  using TMethod = void (T::*)(const TMessage &);
  TMethodCallbackHolder(std::int32_t level, T *object, TMethod method)
      : TCallbackHolder(level), Object(object), Method(method) {}
  void Call(const TMessage &message) override { (Object->*Method)(message); }

private:
  T *Object;
  TMethod Method;
};

// Calls a free function.
class TFunctionCallbackHolder final : public TCallbackHolder {
public:
  using TFunction = void (*)(const TMessage &);
  TFunctionCallbackHolder(std::int32_t level, TFunction function)
      : TCallbackHolder(level), Function(function) {}
  void Call(const TMessage &message) override { Function(message); }

private:
  TFunction Function;
};

} // namespace Qelvane::IA::Message
