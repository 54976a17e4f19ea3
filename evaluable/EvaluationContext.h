// The context of one evaluation of typed expressions: for each variability (how often a value may
// change), the change stamp its cached values are compared with and the number of values that a
// batch holds at that level (1 when the value is the same for the whole batch); the named values
// the expressions may read; the running action and the time server whose random state random
// nodes draw from. Built on the stack by whoever evaluates (an action, a particle evolver) or
// kept and reset by a running action.
#pragma once

#include "core/runtime/ClassWithVirtualDestructor.h"
#include "evaluable/EvaluationContextEntry.h"

#include <cstdint>

namespace Qelvane {
class TFourLaneRandomGenerator;
}

namespace Qelvane::Evaluable {

// The owner of a random state (a time server of the sequencing); opaque to expressions.
class TTimeServer;

class TEvaluationContext {
public:
  // The variability levels, from "Constant" to "ParticleAlways", in their fixed order.
  static constexpr std::uint32_t VariabilityCount = 11;
  // Entries held in the context itself before the list moves to the heap: most contexts carry
  // an action's few parameters.
  static constexpr std::uint32_t InPlaceEntryCount = 3;

  // Per variability: the stamp the level is at and the batch size at that level.
  struct TVariabilityState {
    std::int32_t Stamp = 1;
    std::int32_t BatchSize = 1;
  };

  // Every stamp and batch size at 1, no entry; the time server is the hook's default.
  TEvaluationContext();
  // With the time server given (null: none).
  explicit TEvaluationContext(TTimeServer *timeServer);
  // Destroys the auxiliary object, then the entries last first, then frees heap storage.
  ~TEvaluationContext();
  TEvaluationContext(const TEvaluationContext &) = delete;
  TEvaluationContext &operator=(const TEvaluationContext &) = delete;

  // The batch size at the variability of that index (index < VariabilityCount).
  std::uint32_t GetBatchSize(std::uint32_t variabilityIndex) const {
    return std::uint32_t(Variabilities[variabilityIndex].BatchSize);
  }
  // The change stamp of the variability of that index.
  std::int32_t GetStamp(std::uint32_t variabilityIndex) const {
    return Variabilities[variabilityIndex].Stamp;
  }
  // Sets the stamp and batch size of the variability of that index.
  void SetVariabilityState(std::uint32_t variabilityIndex, std::int32_t stamp,
                           std::int32_t batchSize) {
    Variabilities[variabilityIndex] = {stamp, batchSize};
  }

  // Appends a named value (heap storage, counted in the expression memory, past three).
  void AddEntry(const TQelString<char> &name, std::int32_t valueTypeCode, void *object);
  // The entry of that name, or null.
  const TEvaluationContextEntry *FindEntry(const TQelString<char> &name) const;
  // The entry of that name in this context, else in the nearest enclosing one; null when none.
  const TEvaluationContextEntry *FindEntryInChain(const TQelString<char> &name) const;
  // Named unsigned values. Set: on this context only, replaces the value of an unsigned entry of
  // that name, leaves an entry of another kind alone, else appends an entry holding the value.
  void SetUnsigned(const TQelString<char> &name, std::uint32_t value);
  // The value of the nearest entry of that name along the chain; 0 when none is unsigned there.
  std::uint32_t GetUnsigned(const TQelString<char> &name) const;
  // Replaces the value of the nearest entry of that name along the chain when it is unsigned;
  // changes nothing otherwise (no entry is added).
  void ReplaceUnsigned(const TQelString<char> &name, std::uint32_t value) const;
  std::uint32_t GetEntryCount() const { return EntryCount; }
  // True once the entries have moved to the heap.
  bool EntriesOnHeap() const { return Entries != InPlaceEntries(); }

  // Gives the context an auxiliary object that it owns and deletes (replacing any former one).
  void SetAuxiliary(RTTI::TClassWithVirtualDestructor *auxiliary);
  RTTI::TClassWithVirtualDestructor *GetAuxiliary() const { return Auxiliary; }
  // The running action, not owned.
  void SetActionInstance(void *action) { ActionInstance = action; }
  void *GetActionInstance() const { return ActionInstance; }
  TTimeServer *GetTimeServer() const { return TimeServer; }
  // The context this one is evaluated within, whose named values it also sees; not owned.
  void SetEnclosing(const TEvaluationContext *enclosing) { Enclosing = enclosing; }
  const TEvaluationContext *GetEnclosing() const { return Enclosing; }

  TVariabilityState Variabilities[VariabilityCount];

private:
  TEvaluationContextEntry *InPlaceEntries() {
    return reinterpret_cast<TEvaluationContextEntry *>(InPlaceStorage);
  }
  const TEvaluationContextEntry *InPlaceEntries() const {
    return reinterpret_cast<const TEvaluationContextEntry *>(InPlaceStorage);
  }
  void Grow();

  TEvaluationContextEntry *Entries;
  std::uint32_t EntryCount = 0;
  std::uint32_t EntryCapacity = InPlaceEntryCount;
  alignas(TEvaluationContextEntry) unsigned char
      InPlaceStorage[InPlaceEntryCount * sizeof(TEvaluationContextEntry)];
  RTTI::TClassWithVirtualDestructor *Auxiliary = nullptr;
  void *ActionInstance = nullptr;
  TTimeServer *TimeServer = nullptr;
  const TEvaluationContext *Enclosing = nullptr;
};

// Sets the change stamp and batch size of every variability of the context to 1, as a reused
// context starts each evaluation.
void ResetVariabilityStamps(TEvaluationContext &context);

// The mapping from a time server to its random generator.
using TRandomStateOfTimeServer = TFourLaneRandomGenerator *(*)(TTimeServer *);
// Installs the default time server and the mapping (the time-server manager, when made).
void SetTimeServerHook(TTimeServer *defaultTimeServer, TRandomStateOfTimeServer mapping);
// Forgets the default time server, keeping the mapping (the manager, when destroyed).
void ClearDefaultTimeServer();
// The default time server of the hook, or null.
TTimeServer *GetDefaultTimeServer();
// The random generator of the context's time server, through the hook's mapping (null without
// one).
TFourLaneRandomGenerator *GetRandomState(const TEvaluationContext &context);
// The same: the generator the random nodes of an evaluation draw from.
inline TFourLaneRandomGenerator *GetRandomGenerator(const TEvaluationContext &context) {
  return GetRandomState(context);
}

} // namespace Qelvane::Evaluable
