// The queues of typed simulation messages: one buffer per message kind and tick set, its messages
// in a block pool of its own, so that posting costs no heap allocation per message and a whole
// tick's messages go back to the heap at once. Handlers take a whole buffer in constant time by
// swapping pools and vectors with an empty local buffer.
#pragma once

#include "core/memory/BlockPool.h"
#include "core/memory/MemoryDomain.h"
#include "core/runtime/Vector.h"
#include "ia/ModularUnitId.h"

#include <cstdint>
#include <new>
#include <utility>

namespace Qelvane::IA {

class TMessageBuffer {
public:
  TMessageBuffer() = default;
  TMessageBuffer(const TMessageBuffer &) = delete;
  TMessageBuffer &operator=(const TMessageBuffer &) = delete;
  virtual ~TMessageBuffer() = default;
  // Number of queued messages.
  virtual std::uint32_t GetCount() const = 0;
  // Removes and destroys the messages that concern the unit; the others keep their order.
  virtual void RemoveMatching(TModularUnitId unit) = 0;
};

template <class M> class TMessageBufferImpl final : public TMessageBuffer {
public:
  TMessageBufferImpl() : Pool(NewPool()) {}
  ~TMessageBufferImpl() override {
    Clear();
    delete Pool;
  }

  // Copies the message into a block of the pool and queues it.
  void Push(const M &message) { Messages.push_back(::new (Pool->Allocate()) M(message)); }
  std::uint32_t GetCount() const override { return Messages.size(); }
  void RemoveMatching(TModularUnitId unit) override {
    std::uint32_t kept = 0;
    for (std::uint32_t read = 0; read < Messages.size(); ++read) {
      M *message = Messages[read];
      if (message->Concerns(unit)) {
        message->~M();
        Pool->Free(message);
      } else {
        Messages[kept++] = message;
      }
    }
    Messages.Resize(kept);
  }
  // Exchanges pools and queues with another buffer of the kind, in constant time.
  void Swap(TMessageBufferImpl &other) {
    std::swap(Pool, other.Pool);
    std::swap(Messages, other.Messages);
  }
  // Destroys every message and gives every chunk of the pool back at once.
  void Clear() {
    for (M *message : Messages) {
      message->~M();
    }
    Messages.ClearKeepingStorage();
    Pool->ReleaseAllChunks();
  }

  M &operator[](std::uint32_t index) { return *Messages[index]; }
  const M &operator[](std::uint32_t index) const { return *Messages[index]; }
  // Blocks of the pool holding a message.
  std::uint32_t GetBlocksInUse() const {
    TBlockPoolBase::TStatistics statistics{};
    Pool->GetStatistics(statistics);
    return statistics.BlocksInUse;
  }

private:
  static TBlockPool *NewPool() {
    return new TBlockPool(static_cast<std::uint32_t>(sizeof(M)), Domain::DefaultDomain(),
                          "TMessageBufferImpl");
  }
  static_assert(sizeof(M) % alignof(M) == 0, "pool blocks keep the record's alignment");

  TBlockPool *Pool;
  evector<M *> Messages;
};

} // namespace Qelvane::IA
