// The typed message dispatcher of the simulation thread. Typed messages are plain records queued
// in one buffer per kind; the world's fixed handlers take whole buffers, most of them at the end
// of the tick. Two sets of buffers alternate: the current set holds the running tick's messages,
// the other set collects the posts for the next tick and becomes current at the flip.
//
// Buffers are keyed by the token of the kind's name (a 32-bit hash key), and the sets keep their
// entries in insertion order, so every walk over the buffers is the same on every machine.
#pragma once

#include "core/memory/Singleton.h"
#include "core/runtime/FastHashMap.h"
#include "ia/ModularUnitId.h"
#include "ia/save/ChunkSaveReader.h"
#include "ia/save/ChunkSaveWriter.h"
#include "ia/save/PhysicalSaveReader.h"
#include "ia/save/PhysicalSaveWriter.h"
#include "ia/save/SaveLoadContext.h"
#include "ia/settlement/MessageBuffer.h"
#include "ia/settlement/MessageTypeNames.h"

#include <cstdint>

namespace Qelvane {
class TStream;
}

namespace Qelvane::IA {

class TMaskorrMessageDispatcher : public Meta::TSingleton<TMaskorrMessageDispatcher, 0> {
public:
  // A set of buffers: kind name token index to the owned buffer.
  using TBufferSet = TFastHashMap<std::uint32_t, TMessageBuffer *>;

  // Both sets empty, the first one current.
  TMaskorrMessageDispatcher();
  // Destroys every buffer of both sets.
  ~TMaskorrMessageDispatcher() override;

  // Queues a copy of the message in the current set, or in the next tick's set.
  template <class M> void Post(const M &message, bool nextTick) {
    TBufferSet &set = nextTick ? GetNextTickBuffers() : GetCurrentBuffers();
    auto inserted = set.FindOrInsert(M::GetTypeName().GetIndex());
    if (inserted.Inserted) {
      inserted.Item->second = new TMessageBufferImpl<M>();
    }
    static_cast<TMessageBufferImpl<M> *>(inserted.Item->second)->Push(message);
  }

  // The kind's buffer in the current set, or the kind's shared empty buffer; adds no entry.
  template <class M> const TMessageBufferImpl<M> &GetMessages() const {
    if (TMessageBufferImpl<M> *buffer = FindCurrent<M>()) {
      return *buffer;
    }
    return GetEmptyBuffer<M>();
  }
  // The same, under the name the settlement layer uses.
  template <class M> const TMessageBufferImpl<M> &GetBuffer() const { return GetMessages<M>(); }
  // Moves the kind's current messages into an empty local buffer; the set keeps an empty buffer
  // with the local buffer's fresh pool. True when messages were taken.
  template <class M> bool TakeBuffer(TMessageBufferImpl<M> &local) {
    TMessageBufferImpl<M> *buffer = FindCurrent<M>();
    if (buffer == nullptr || buffer->GetCount() == 0) {
      return false;
    }
    buffer->Swap(local);
    return true;
  }
  // Destroys every current message of the kind.
  template <class M> void ClearMessages() {
    TMessageBufferImpl<M> local;
    TakeBuffer(local);
  }
  // Calls handler(message) for each current message of the kind, in posting order, leaving them.
  template <class M, class Handler> void ForEachMessage(Handler &&handler) {
    if (TMessageBufferImpl<M> *buffer = FindCurrent<M>()) {
      for (std::uint32_t i = 0; i < buffer->GetCount(); ++i) {
        handler((*buffer)[i]);
      }
    }
  }

  // Removes every message that concerns the unit, from the next tick's set, then the current one.
  void RemoveMessagesConcerning(TModularUnitId unit);
  // The same, under the name the settlement layer uses.
  void RemoveMessagesReferringTo(TModularUnitId unit) { RemoveMessagesConcerning(unit); }
  // Destroys every buffer of the current set and empties it.
  void DeleteCurrentBuffers();
  // Makes the other set current.
  void SwapTickBuffers();
  // The same, under the name the world's tick end uses.
  void Flip() { SwapTickBuffers(); }

  TBufferSet &GetCurrentBuffers() { return Sets[Current]; }
  TBufferSet &GetNextTickBuffers() { return Sets[1 - Current]; }

  // The kind's current messages: int32 3 (the stream version), then one chunk holding the count
  // and one nested chunk per message.
  template <class M> void SaveMessages(TStream &stream) const;
  // Reads what SaveMessages wrote and posts the messages into the current set, behind those
  // queued. A damaged save posts nothing of the kind and answers false.
  template <class M> bool LoadMessages(TStream &stream);
  // Reads what SaveMessages wrote into loaded, posting nothing; false for a damaged save.
  template <class M> static bool ReadMessages(TStream &stream, TMessageBufferImpl<M> &loaded);
  // Posts the messages read, in order, into the current set.
  template <class M> void PostLoaded(const TMessageBufferImpl<M> &loaded);

  // The five saved kinds, in their save order.
  void SaveAllMessages(TStream &stream) const;
  // Loads the five saved kinds in their save order; false, posting nothing of any kind, when any
  // was damaged.
  bool LoadAllMessages(TStream &stream);

private:
  template <class M> TMessageBufferImpl<M> *FindCurrent() const {
    const auto *entry = Sets[Current].Find(M::GetTypeName().GetIndex());
    return entry != nullptr ? static_cast<TMessageBufferImpl<M> *>(entry->second) : nullptr;
  }
  // One per kind for the whole process, built on first use, never posted into.
  template <class M> static const TMessageBufferImpl<M> &GetEmptyBuffer() {
    static const TMessageBufferImpl<M> empty;
    return empty;
  }
  static void DeleteBuffers(TBufferSet &set);

  TBufferSet Sets[2];
  std::uint32_t Current = 0;
};

// Bytes of a message chunk's header: version and length.
constexpr std::uint32_t kChunkHeaderBytes = 8;

template <class M> void TMaskorrMessageDispatcher::SaveMessages(TStream &stream) const {
  const TMessageBufferImpl<M> &buffer = GetMessages<M>();
  TPhysicalSaveWriter writer(stream, kCurrentSaveVersion, GetCurrentSaveLoadContext());
  TChunkSaveWriter chunk(writer);
  chunk.WriteValue<std::int32_t>(static_cast<std::int32_t>(buffer.GetCount()));
  for (std::uint32_t i = 0; i < buffer.GetCount(); ++i) {
    buffer[i].FillState(chunk);
  }
}

template <class M>
bool TMaskorrMessageDispatcher::ReadMessages(TStream &stream, TMessageBufferImpl<M> &loaded) {
  TPhysicalSaveReader reader(stream, GetCurrentSaveLoadContext());
  TChunkSaveReader chunk(reader);
  const std::int32_t count = chunk.ReadValue<std::int32_t>();
  // Every message is a chunk of its own: a count that its bytes cannot hold is damage.
  if (count < 0 || std::uint64_t(count) * kChunkHeaderBytes > chunk.GetBytesLeft()) {
    chunk.MarkFailed();
  }
  if (reader.HasFailed()) {
    return false;
  }
  for (std::int32_t i = 0; i < count && !reader.HasFailed(); ++i) {
    M message;
    message.LoadState(chunk);
    loaded.Push(message);
  }
  return !reader.HasFailed();
}

template <class M> void TMaskorrMessageDispatcher::PostLoaded(const TMessageBufferImpl<M> &loaded) {
  for (std::uint32_t i = 0; i < loaded.GetCount(); ++i) {
    Post(loaded[i], false);
  }
}

template <class M> bool TMaskorrMessageDispatcher::LoadMessages(TStream &stream) {
  TMessageBufferImpl<M> loaded;
  if (!ReadMessages<M>(stream, loaded)) {
    return false;
  }
  PostLoaded(loaded);
  return true;
}

} // namespace Qelvane::IA
