// Named callbacks that take one argument, published and found exactly like those without one but
// through one registry per argument type: key mappings with a numeric parameter invoke the float
// form; the engine also uses int, a dynamic-value map and a file name (const TFileName &). Each
// registry is a singleton of its own, created by the application's bootstrap step.
#pragma once

#include "core/memory/Singleton.h"
#include "core/runtime/NamedCallbackBinding.h"

#include <cstdint>

namespace Qelvane {

template <class T> class TNamedCallBackWithParameterManager;

template <class T> class TVirtualNamedCallbackWithParameter : public Detail::TNamedCallbackBase {
public:
  // Registers under the name with the manager of T (nothing while it does not exist).
  explicit TVirtualNamedCallbackWithParameter(const TQelString<char> &name)
      : Detail::TNamedCallbackBase(name) {
    if (auto *manager = TNamedCallBackWithParameterManager<T>::GetInstance()) {
      manager->Register(this);
    }
  }
  // Unregisters and unbinds the handles.
  virtual ~TVirtualNamedCallbackWithParameter() {
    if (auto *manager = TNamedCallBackWithParameterManager<T>::GetInstance()) {
      manager->Unregister(this);
    }
    this->UnbindAllHandles();
  }

  // Performs the action with the argument.
  virtual void Call(T value) = 0;
};

// Forwards Call to a member function of the owner (not owned) that takes the argument.
template <class Owner, class T>
class TNamedCallbackWithParameterItem final : public TVirtualNamedCallbackWithParameter<T> {
public:
  using TMethod = void (Owner::*)(T);

  TNamedCallbackWithParameterItem(const TQelString<char> &name, Owner *owner, TMethod method)
      : TVirtualNamedCallbackWithParameter<T>(name), Object(owner), Method(method) {}

  void Call(T value) override { (Object->*Method)(static_cast<T>(value)); }

  Owner *GetOwner() const { return Object; }

private:
  Owner *Object;
  TMethod Method;
};

template <class T>
class TNamedCallBackWithParameterManager final
    : public Meta::TSingleton<TNamedCallBackWithParameterManager<T>, 0> {
public:
  // Empty; published as the instance of its argument type.
  TNamedCallBackWithParameterManager()
      : Meta::TSingleton<TNamedCallBackWithParameterManager<T>, 0>(this) {}
  // Releases the names; no callback is deleted.
  ~TNamedCallBackWithParameterManager() override = default;

  // The callback registered under the name, or null.
  TVirtualNamedCallbackWithParameter<T> *GetCallback(const TQelString<char> &name) const {
    return Callbacks.Get(name);
  }
  // Calls the callback of the name with the argument; false when none is registered.
  bool Invoke(const TQelString<char> &name, T value) {
    TVirtualNamedCallbackWithParameter<T> *callback = Callbacks.Get(name);
    if (callback == nullptr) {
      return false;
    }
    callback->Call(static_cast<T>(value));
    return true;
  }
  bool IsRegistered(const TQelString<char> &name) const { return Callbacks.Contains(name); }
  std::uint32_t GetCount() const { return Callbacks.size(); }

  // Used by the callbacks' constructor and destructor only.
  void Register(TVirtualNamedCallbackWithParameter<T> *callback) { Callbacks.Register(callback); }
  void Unregister(TVirtualNamedCallbackWithParameter<T> *callback) {
    Callbacks.Unregister(callback);
  }

private:
  Detail::TNamedCallbackMap<TVirtualNamedCallbackWithParameter<T>> Callbacks;
};

template <class T>
class TNamedCallbackWithParameterHandle final : public Detail::TNamedCallbackHandleBase {
public:
  // Shares the name; unbound.
  explicit TNamedCallbackWithParameterHandle(const TQelString<char> &name)
      : Detail::TNamedCallbackHandleBase(name) {}

  // As TNamedCallbackHandle::Invoke, passing the argument.
  bool Invoke(T value) {
    if (!IsBound()) {
      if (auto *manager = TNamedCallBackWithParameterManager<T>::GetInstance()) {
        Bind(manager->GetCallback(GetName()));
      }
    }
    TVirtualNamedCallbackWithParameter<T> *callback = GetBoundCallback();
    if (callback == nullptr) {
      return false;
    }
    callback->Call(static_cast<T>(value));
    return true;
  }
  // The callback bound now, or null.
  TVirtualNamedCallbackWithParameter<T> *GetBoundCallback() const {
    return static_cast<TVirtualNamedCallbackWithParameter<T> *>(GetBound());
  }
};

} // namespace Qelvane
