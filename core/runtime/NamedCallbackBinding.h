// The bookkeeping shared by every kind of named callback: a callback knows the handles bound to
// it and a handle knows the callback it is bound to, so that whichever dies first unbinds the
// other (no callback ever holds a dead handle, no handle a dead callback); and the name-to-callback
// map of a manager, in which a name has at most one entry and a dying callback removes only its
// own. Nothing here is locked: one manager is used by one thread at a time.
#pragma once

#include "core/runtime/FastHashMap.h"
#include "core/runtime/QelString.h"

#include <cstdint>

namespace Qelvane::Detail {

class TNamedCallbackHandleBase;

class TNamedCallbackBase {
public:
  // Shares the name; no handle is bound.
  explicit TNamedCallbackBase(const TQelString<char> &name);
  // Unbinds the handles still bound and frees the bound-handle set.
  ~TNamedCallbackBase();
  TNamedCallbackBase(const TNamedCallbackBase &) = delete;
  TNamedCallbackBase &operator=(const TNamedCallbackBase &) = delete;

  // The name the callback is registered under; fixed for its life.
  const TQelString<char> &GetName() const { return Name; }
  // Sets the bound callback of every bound handle to null.
  void UnbindAllHandles();
  // Handles bound now.
  std::uint32_t GetBoundHandleCount() const;

private:
  friend class TNamedCallbackHandleBase;
  struct TBoundHandleSet;

  void AddHandle(TNamedCallbackHandleBase *handle);
  void RemoveHandle(TNamedCallbackHandleBase *handle);

  TQelString<char> Name;
  // Created when the first handle binds, kept until the callback dies.
  TBoundHandleSet *BoundHandles = nullptr;
};

class TNamedCallbackHandleBase {
public:
  // Shares the name; unbound.
  explicit TNamedCallbackHandleBase(const TQelString<char> &name);
  // Leaves the bound callback's set.
  ~TNamedCallbackHandleBase();
  TNamedCallbackHandleBase(const TNamedCallbackHandleBase &) = delete;
  TNamedCallbackHandleBase &operator=(const TNamedCallbackHandleBase &) = delete;

  const TQelString<char> &GetName() const { return Name; }
  bool IsBound() const { return Bound != nullptr; }

protected:
  // Binds to the callback (null leaves the handle unbound).
  void Bind(TNamedCallbackBase *callback);
  TNamedCallbackBase *GetBound() const { return Bound; }

private:
  friend class TNamedCallbackBase;

  TQelString<char> Name;
  TNamedCallbackBase *Bound = nullptr;
};

// The map of one manager: a name maps to the callback registered last under it.
template <class Callback> class TNamedCallbackMap {
public:
  // The callback of the name, or null.
  Callback *Get(const TQelString<char> &name) const {
    return Callbacks.GetValueOrDefault(name, nullptr);
  }
  bool Contains(const TQelString<char> &name) const { return Callbacks.Contains(name); }
  std::uint32_t size() const { return Callbacks.size(); }

  // Maps the callback's name to it; a callback registered earlier under the name is no longer
  // reachable by name (its bound handles keep it until it dies).
  void Register(Callback *callback) {
    Callbacks.FindOrInsert(callback->GetName()).Item->second = callback;
  }
  // Removes the name's entry when it maps to this callback, then unbinds the callback's handles.
  void Unregister(Callback *callback) {
    const auto *entry = Callbacks.Find(callback->GetName());
    if (entry != nullptr && entry->second == callback) {
      Callbacks.Erase(callback->GetName());
    }
    callback->UnbindAllHandles();
  }

private:
  TStringFastHashMap<Callback *> Callbacks;
};

} // namespace Qelvane::Detail
