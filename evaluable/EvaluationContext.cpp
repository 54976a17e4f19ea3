#include "evaluable/EvaluationContext.h"

#include "core/memory/Allocation.h"
#include "evaluable/EvaluableMemory.h"
#include "reflection/rtti/TypeCodes.h"

#include <atomic>
#include <new>

namespace Qelvane::Evaluable {

namespace {

// Written by the time-server manager at its construction and destruction, read without a lock.
std::atomic<TTimeServer *> EvaluationDefaultTimeServer{nullptr};
std::atomic<TRandomStateOfTimeServer> EvaluationRandomStateMapping{nullptr};

} // namespace

TEvaluationContext::TEvaluationContext()
    : TEvaluationContext(EvaluationDefaultTimeServer.load(std::memory_order_acquire)) {}

TEvaluationContext::TEvaluationContext(TTimeServer *timeServer)
    : Entries(InPlaceEntries()), TimeServer(timeServer) {}

TEvaluationContext::~TEvaluationContext() {
  delete Auxiliary;
  while (EntryCount != 0) {
    --EntryCount;
    Entries[EntryCount].~TEvaluationContextEntry();
  }
  if (EntriesOnHeap()) {
    Qelvane_free(1, Entries);
    AddEvaluableMemoryBytes(-std::int64_t(EntryCapacity * sizeof(TEvaluationContextEntry)));
  }
}

void TEvaluationContext::Grow() {
  const std::uint32_t capacity = EntryCapacity * 2;
  const std::int64_t bytes = std::int64_t(capacity * sizeof(TEvaluationContextEntry));
  AddEvaluableMemoryBytes(bytes);
  TEvaluationContextEntry *grown;
  try {
    grown = static_cast<TEvaluationContextEntry *>(Qelvane_mallocOrThrow(1, std::size_t(bytes)));
  } catch (...) {
    AddEvaluableMemoryBytes(-bytes);
    throw;
  }
  for (std::uint32_t i = 0; i < EntryCount; ++i) {
    new (&grown[i]) TEvaluationContextEntry(std::move(Entries[i]));
    Entries[i].~TEvaluationContextEntry();
  }
  if (EntriesOnHeap()) {
    Qelvane_free(1, Entries);
    AddEvaluableMemoryBytes(-std::int64_t(EntryCapacity * sizeof(TEvaluationContextEntry)));
  }
  Entries = grown;
  EntryCapacity = capacity;
}

void TEvaluationContext::AddEntry(const TQelString<char> &name, std::int32_t valueTypeCode,
                                  void *object) {
  if (EntryCount == EntryCapacity) {
    Grow();
  }
  new (&Entries[EntryCount]) TEvaluationContextEntry(name, valueTypeCode, object);
  ++EntryCount;
}

const TEvaluationContextEntry *TEvaluationContext::FindEntry(const TQelString<char> &name) const {
  for (std::uint32_t i = 0; i < EntryCount; ++i) {
    if (Entries[i].GetName() == name) {
      return &Entries[i];
    }
  }
  return nullptr;
}

const TEvaluationContextEntry *
TEvaluationContext::FindEntryInChain(const TQelString<char> &name) const {
  for (const TEvaluationContext *context = this; context != nullptr; context = context->Enclosing) {
    if (const TEvaluationContextEntry *entry = context->FindEntry(name)) {
      return entry;
    }
  }
  return nullptr;
}

void TEvaluationContext::SetUnsigned(const TQelString<char> &name, std::uint32_t value) {
  if (const TEvaluationContextEntry *entry = FindEntry(name)) {
    if (entry->GetValueTypeCode() == RTTI::TypeCode::Unsigned && entry->GetObject() != nullptr) {
      *static_cast<std::uint32_t *>(entry->GetObject()) = value;
    }
    return;
  }
  if (EntryCount == EntryCapacity) {
    Grow();
  }
  new (&Entries[EntryCount]) TEvaluationContextEntry(name, value);
  ++EntryCount;
}

std::uint32_t TEvaluationContext::GetUnsigned(const TQelString<char> &name) const {
  const TEvaluationContextEntry *entry = FindEntryInChain(name);
  if (entry == nullptr || entry->GetValueTypeCode() != RTTI::TypeCode::Unsigned ||
      entry->GetObject() == nullptr) {
    return 0;
  }
  return *static_cast<const std::uint32_t *>(entry->GetObject());
}

void TEvaluationContext::ReplaceUnsigned(const TQelString<char> &name, std::uint32_t value) const {
  const TEvaluationContextEntry *entry = FindEntryInChain(name);
  if (entry != nullptr && entry->GetValueTypeCode() == RTTI::TypeCode::Unsigned &&
      entry->GetObject() != nullptr) {
    *static_cast<std::uint32_t *>(entry->GetObject()) = value;
  }
}

void TEvaluationContext::SetAuxiliary(RTTI::TClassWithVirtualDestructor *auxiliary) {
  if (auxiliary != Auxiliary) {
    delete Auxiliary;
    Auxiliary = auxiliary;
  }
}

void ResetVariabilityStamps(TEvaluationContext &context) {
  for (TEvaluationContext::TVariabilityState &state : context.Variabilities) {
    state = {1, 1};
  }
}

void SetTimeServerHook(TTimeServer *defaultTimeServer, TRandomStateOfTimeServer mapping) {
  EvaluationRandomStateMapping.store(mapping, std::memory_order_release);
  EvaluationDefaultTimeServer.store(defaultTimeServer, std::memory_order_release);
}

void ClearDefaultTimeServer() {
  EvaluationDefaultTimeServer.store(nullptr, std::memory_order_release);
}

TTimeServer *GetDefaultTimeServer() {
  return EvaluationDefaultTimeServer.load(std::memory_order_acquire);
}

TFourLaneRandomGenerator *GetRandomState(const TEvaluationContext &context) {
  const TRandomStateOfTimeServer mapping =
      EvaluationRandomStateMapping.load(std::memory_order_acquire);
  return mapping != nullptr ? mapping(context.GetTimeServer()) : nullptr;
}

} // namespace Qelvane::Evaluable
