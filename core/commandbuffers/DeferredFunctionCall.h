// The two families of deferred calls: a free function, or a member function of a target object,
// stored with copies of its arguments. Arguments are stored by the function's parameter types with
// references and constness removed, so a parameter taken by constant reference keeps its own copy
// (a string, a counted pointer, a vector stays alive until the call is deleted) and receives a
// reference to that copy when the call is made; pointers, enumerations and scalars are stored as
// they are. Results are discarded. The member family neither counts nor owns its target.
//
//   TDeferredCallHolder call = CreateDeferredCall("Sort", &SortRange, begin, end);
//   TDeferredCallHolder member = CreateDeferredMemberCall("Flush", dico, &TTextureDico::Flush);
//
// Every call comes from the deferred calls' region-segregated pool for its size rounded up to 16
// bytes, so calls of similar size share one region.
#pragma once

#include "core/commandbuffers/DeferredCall.h"
#include "core/memory/PoolAllocation.h"

#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Qelvane {

// Most arguments a deferred call stores.
inline constexpr std::size_t MaxDeferredCallArguments = 13;

namespace StorageStructForArity {

// The stored copies of a call's arguments, one member per parameter in parameter order.
template <class... A> struct storage_struct {
  static_assert(sizeof...(A) <= MaxDeferredCallArguments,
                "deferred calls store at most 13 arguments");

  template <class... Given>
  explicit storage_struct(Given &&...given) : Values(std::forward<Given>(given)...) {}

  std::tuple<A...> Values;
};

// The storage of a parameter type: the value itself, without reference or constness.
template <class P> using storage_of = std::remove_cv_t<std::remove_reference_t<P>>;

// The stored copy as the parameter wants it: moved for a parameter taken by rvalue reference,
// else an lvalue (a reference to the copy for a parameter taken by reference).
template <class P, class S> decltype(auto) pass_stored(S &stored) {
  if constexpr (std::is_rvalue_reference_v<P>) {
    return std::move(stored);
  } else {
    return static_cast<S &>(stored);
  }
}

} // namespace StorageStructForArity

template <class Storage, class Function> class TDeferredFunctionCallWithParams;

template <class... A, class R, class... P>
class TDeferredFunctionCallWithParams<StorageStructForArity::storage_struct<A...>, R (*)(P...)>
    final : public TAbstractDeferredCall {
public:
  QEL_DECLARE_POOL_ALLOCATION_REGION_SEGREGATED(TPoolAllocationRegionSegregated,
                                                TAbstractDeferredCall,
                                                TDeferredFunctionCallWithParams)

  template <class... Given>
  TDeferredFunctionCallWithParams(const char *debugName, R (*function)(P...), Given &&...given)
      : TAbstractDeferredCall(debugName), Arguments(std::forward<Given>(given)...),
        Function(function) {}

  void EvalNow(TSoftwareCommandBufferEvaluator *) override {
    Invoke(std::index_sequence_for<P...>());
  }

private:
  template <std::size_t... I> void Invoke(std::index_sequence<I...>) {
    Function(StorageStructForArity::pass_stored<P>(std::get<I>(Arguments.Values))...);
  }

  StorageStructForArity::storage_struct<A...> Arguments;
  R (*Function)(P...);
};

// The part shared by member calls on targets of type T: the target, neither counted nor owned.
template <class T> class TAbstractDeferredMemberFunctionCall : public TAbstractDeferredCall {
public:
  TAbstractDeferredMemberFunctionCall(const char *debugName, T *target)
      : TAbstractDeferredCall(debugName), Target(target) {}

  // The object the call is made on.
  T *GetTarget() const { return Target; }

protected:
  T *Target;
};

template <class T, class Storage, class Method> class TDeferredMemberFunctionCallWithParams;

// Non-const member functions, and const ones on a const-qualified T.
template <class T, class... A, class R, class C, class... P>
class TDeferredMemberFunctionCallWithParams<T, StorageStructForArity::storage_struct<A...>,
                                            R (C::*)(P...)>
    final : public TAbstractDeferredMemberFunctionCall<T> {
public:
  QEL_DECLARE_POOL_ALLOCATION_REGION_SEGREGATED(TPoolAllocationRegionSegregated,
                                                TAbstractDeferredCall,
                                                TDeferredMemberFunctionCallWithParams)

  template <class... Given>
  TDeferredMemberFunctionCallWithParams(const char *debugName, T *target, R (C::*method)(P...),
                                        Given &&...given)
      : TAbstractDeferredMemberFunctionCall<T>(debugName, target),
        Arguments(std::forward<Given>(given)...), Method(method) {}

  void EvalNow(TSoftwareCommandBufferEvaluator *) override {
    Invoke(std::index_sequence_for<P...>());
  }

private:
  template <std::size_t... I> void Invoke(std::index_sequence<I...>) {
    std::invoke(Method, this->Target,
                StorageStructForArity::pass_stored<P>(std::get<I>(Arguments.Values))...);
  }

  StorageStructForArity::storage_struct<A...> Arguments;
  R (C::*Method)(P...);
};

template <class T, class... A, class R, class C, class... P>
class TDeferredMemberFunctionCallWithParams<T, StorageStructForArity::storage_struct<A...>,
                                            R (C::*)(P...) const>
    final : public TAbstractDeferredMemberFunctionCall<T> {
public:
  QEL_DECLARE_POOL_ALLOCATION_REGION_SEGREGATED(TPoolAllocationRegionSegregated,
                                                TAbstractDeferredCall,
                                                TDeferredMemberFunctionCallWithParams)

  template <class... Given>
  TDeferredMemberFunctionCallWithParams(const char *debugName, T *target,
                                        R (C::*method)(P...) const, Given &&...given)
      : TAbstractDeferredMemberFunctionCall<T>(debugName, target),
        Arguments(std::forward<Given>(given)...), Method(method) {}

  void EvalNow(TSoftwareCommandBufferEvaluator *) override {
    Invoke(std::index_sequence_for<P...>());
  }

private:
  template <std::size_t... I> void Invoke(std::index_sequence<I...>) {
    std::invoke(Method, this->Target,
                StorageStructForArity::pass_stored<P>(std::get<I>(Arguments.Values))...);
  }

  StorageStructForArity::storage_struct<A...> Arguments;
  R (C::*Method)(P...) const;
};

// A new call of the function with copies of the arguments (one per parameter). Throws
// std::bad_alloc when the pool is exhausted; nothing is then kept.
template <class R, class... P, class... Given>
TDeferredCallHolder CreateDeferredCall(const char *debugName, R (*function)(P...),
                                       Given &&...given) {
  static_assert(sizeof...(P) == sizeof...(Given), "one argument per parameter");
  using TCall = TDeferredFunctionCallWithParams<
      StorageStructForArity::storage_struct<StorageStructForArity::storage_of<P>...>, R (*)(P...)>;
  return TDeferredCallHolder(new TCall(debugName, function, std::forward<Given>(given)...));
}

// A new call of the member function on the target with copies of the arguments.
template <class T, class R, class C, class... P, class... Given>
TDeferredCallHolder CreateDeferredMemberCall(const char *debugName, T *target, R (C::*method)(P...),
                                             Given &&...given) {
  static_assert(sizeof...(P) == sizeof...(Given), "one argument per parameter");
  static_assert(std::is_base_of_v<C, std::remove_cv_t<T>>, "the target has the member function");
  using TCall = TDeferredMemberFunctionCallWithParams<
      T, StorageStructForArity::storage_struct<StorageStructForArity::storage_of<P>...>,
      R (C::*)(P...)>;
  return TDeferredCallHolder(new TCall(debugName, target, method, std::forward<Given>(given)...));
}

// A new call of the const member function on the (possibly const) target.
template <class T, class R, class C, class... P, class... Given>
TDeferredCallHolder CreateDeferredMemberCall(const char *debugName, T *target,
                                             R (C::*method)(P...) const, Given &&...given) {
  static_assert(sizeof...(P) == sizeof...(Given), "one argument per parameter");
  static_assert(std::is_base_of_v<C, std::remove_cv_t<T>>, "the target has the member function");
  using TCall = TDeferredMemberFunctionCallWithParams<
      T, StorageStructForArity::storage_struct<StorageStructForArity::storage_of<P>...>,
      R (C::*)(P...) const>;
  return TDeferredCallHolder(new TCall(debugName, target, method, std::forward<Given>(given)...));
}

} // namespace Qelvane
