// Token filters: the tests a subscription puts on the tokens of a message. A filter tests the
// tokens of one identifier: by value type, or by comparing the value (equal, different, greater).
// Filters exist only while a subscription is inserted: they leave plain entries in the dispatch
// tree and are deleted. Subscribers describe filters through constructors, which are usually
// locals of the subscribing code.
#pragma once

#include "ia/messages/DispatchNode.h"
#include "ia/messages/Token.h"

#include <type_traits>

namespace Qelvane::IA::Message {

class TAbstractTokenFilter;

// Describes a filter; Construct makes it.
class TTokenFilterConstructor {
public:
  virtual ~TTokenFilterConstructor() = default;
  // A new filter, negated when asked.
  virtual TAbstractTokenFilter *Construct(bool negated) const = 0;
};

class TAbstractTokenFilter : public TTokenFilterConstructor {
public:
  TAbstractTokenFilter(bool negated, TTokenIdentifier identifier)
      : Negated(negated), Identifier(identifier) {}
  // A clone whose negated flag is inverted when negate is true.
  TAbstractTokenFilter *Construct(bool negate) const override {
    TAbstractTokenFilter *clone = Clone();
    if (negate) {
      clone->Negated = !clone->Negated;
    }
    return clone;
  }
  // An exact copy.
  virtual TAbstractTokenFilter *Clone() const = 0;
  // Enters this filter's entry for the conjunction into the bin's tree.
  virtual void AttachTo(TDispatchBin &bin, std::uint32_t conjunction) const = 0;
  // The filter's test on one token of its identifier (negation is the caller's business).
  virtual bool Accepts(const TAbstractToken &token) const = 0;

  bool IsNegated() const { return Negated; }
  TTokenIdentifier GetIdentifier() const { return Identifier; }

private:
  bool Negated;
  TTokenIdentifier Identifier;
};

// Accepts a token of value type T (Anything: every token).
template <class T> class TTokenTypeFilter final : public TAbstractTokenFilter {
public:
  using TAbstractTokenFilter::TAbstractTokenFilter;
  TAbstractTokenFilter *Clone() const override { return new TTokenTypeFilter(*this); }
  void AttachTo(TDispatchBin &bin, std::uint32_t conjunction) const override {
    if constexpr (std::is_same_v<T, Anything>) {
      bin.GetEntries().Add(conjunction, IsNegated());
    } else {
      bin.GetOrCreateNode<T>().GetEntries().Add(conjunction, IsNegated());
    }
  }
  bool Accepts(const TAbstractToken &token) const override {
    if constexpr (std::is_same_v<T, Anything>) {
      return true;
    } else {
      return token.GetValueType() == TTokenValueTraits<T>::kTag;
    }
  }
};

// The comparators of value filters.
struct TokenComparator_Equal {
  static constexpr ETokenComparison kComparison = ETokenComparison::Equal;
  template <class T> static bool Test(const T &token, const T &filter) {
    return TTokenValueTraits<T>::Equal(token, filter);
  }
};
struct TokenComparator_Different {
  static constexpr ETokenComparison kComparison = ETokenComparison::Different;
  template <class T> static bool Test(const T &token, const T &filter) {
    return !TTokenValueTraits<T>::Equal(token, filter);
  }
};
struct TokenComparator_Greater {
  static constexpr ETokenComparison kComparison = ETokenComparison::Greater;
  template <class T> static bool Test(const T &token, const T &filter) {
    return TTokenValueTraits<T>::Less(filter, token);
  }
};

// Compares the token's value with its own.
template <class T, class Comparator> class TTokenValueFilter final : public TAbstractTokenFilter {
public:
  TTokenValueFilter(bool negated, TTokenIdentifier identifier, const T &value)
      : TAbstractTokenFilter(negated, identifier), Value(value) {}
  TAbstractTokenFilter *Clone() const override { return new TTokenValueFilter(*this); }
  void AttachTo(TDispatchBin &bin, std::uint32_t conjunction) const override {
    bin.GetOrCreateNode<T>().Insert(Comparator::kComparison, Value, conjunction, IsNegated());
  }
  // A token of another value type never passes (kinds have one value type, so it cannot occur).
  bool Accepts(const TAbstractToken &token) const override {
    return token.GetValueType() == TTokenValueTraits<T>::kTag &&
           Comparator::Test(static_cast<const TToken<T> &>(token).GetValue(), Value);
  }
  const T &GetValue() const { return Value; }

private:
  T Value;
};

// A type filter on kind K: tokens of K's value type, or any token with T = Anything.
template <class K, class T = typename K::TValue>
class TTokenTypeFilterConstructor final : public TTokenFilterConstructor {
  static_assert(std::is_same_v<T, Anything> || std::is_same_v<T, typename K::TValue>,
                "a kind is filtered with its own value type");

public:
  TAbstractTokenFilter *Construct(bool negated) const override {
    return new TTokenTypeFilter<T>(negated, K::kIdentifier);
  }
};

// A value filter on kind K against a value of exactly K's value type (copied when constructed).
template <class K, class Comparator>
class TTokenValueFilterConstructor final : public TTokenFilterConstructor {
public:
  using TValue = typename K::TValue;
  template <class V, class = std::enable_if_t<std::is_same_v<V, TValue>>>
  explicit TTokenValueFilterConstructor(const V &value) : Value(&value) {}
  // The constructor keeps the value's address: a temporary would be gone before Construct.
  template <class V> TTokenValueFilterConstructor(const V &&) = delete;
  TAbstractTokenFilter *Construct(bool negated) const override {
    return new TTokenValueFilter<TValue, Comparator>(negated, K::kIdentifier, *Value);
  }

private:
  const TValue *Value;
};

} // namespace Qelvane::IA::Message
