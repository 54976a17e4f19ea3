// The context of one save or load, created and cleared by the game scripts around it. It collects
// the references that can only be resolved once every object has been read: pointers to states
// of a state machine's stack, and fix-up objects that run after the load.
#pragma once

#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::IA {

class TSaveLoadContext;

// A stack of states that deferred references point into (the state machine module's stack).
class ISavedStateStack {
public:
  virtual ~ISavedStateStack() = default;
  // Number of states on the stack.
  virtual std::uint32_t GetSavedStateCount() const = 0;
  // The state at an index below GetSavedStateCount.
  virtual void *GetSavedState(std::uint32_t index) const = 0;
};

// Work to run once every object of a load exists; not owned by the context.
class TPostLoadFixUp {
public:
  virtual ~TPostLoadFixUp() = default;
  virtual void Resolve(TSaveLoadContext &context) = 0;
};

class TSaveLoadContext {
public:
  virtual ~TSaveLoadContext() = default;
};

class TSaveLoadContextImpl : public TSaveLoadContext {
public:
  // Records that *address must receive the state at index of the stack once the load is over.
  void AddDeferredStateReference(void **address, const ISavedStateStack *stack,
                                 std::uint32_t index);
  // Records a fix-up to run after the deferred references.
  void AddPostLoadFixUp(TPostLoadFixUp *fixUp);
  // Fills the deferred references in registration order (an index outside its stack leaves the
  // address untouched), then runs the fix-ups in registration order.
  void Resolve();

private:
  struct TDeferredStateReference {
    void **Address;
    const ISavedStateStack *Stack;
    std::uint32_t Index;
  };
  evector<TDeferredStateReference> DeferredStates;
  evector<TPostLoadFixUp *> FixUps;
};

// The current context of the simulation thread (null when none).
TSaveLoadContext *GetCurrentSaveLoadContext();
// Replaces the current context without deleting the previous one.
void SetCurrentSaveLoadContext(TSaveLoadContext *context);
// Makes a new empty context current; a context current before is neither resolved nor deleted.
void CreateSaveLoadContext();
// Resolves the current context, deletes it and clears it; nothing when no context is current.
void ClearSaveLoadContext();

} // namespace Qelvane::IA
