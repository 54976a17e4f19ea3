// Memory-view providers: counted owners of bytes in memory that hand out views (TMemoryView) of a
// byte range without copying. Every memory-backed stream is one; the container readers take the
// provider of an opened file and read its sections through views. A view points into the
// provider's buffer as it was when the view was made: the provider must outlive its views and must
// not be resized while they live (the live-view count tells how many there are).
//
// A maker (TAbstractMemoryViewProviderMaker) builds providers of its own kind and keeps the set of
// those still alive.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/memory/WeakAndRefCountable.h"

#include <cstdint>
#include <set>

namespace Qelvane {

class TMemoryView;
class TAbstractMemoryViewProviderMaker;

// What GetProviderKind answers for providers whose bytes are in memory (every provider here).
constexpr int kMemoryBackedProviderKind = 3;

class TMemoryViewProvider : public TWeakAndRefCountable {
public:
  TMemoryViewProvider() = default;
  // Leaves the set of the maker that made it.
  ~TMemoryViewProvider() override;
  TMemoryViewProvider(const TMemoryViewProvider &) = delete;
  TMemoryViewProvider &operator=(const TMemoryViewProvider &) = delete;

  // Changes the size where the provider owns growable memory; others ignore it.
  virtual void Resize(std::uint64_t size);
  // A view of [offset, offset + size), answered through its provider side.
  virtual refptr<TMemoryViewProvider> GetView(std::uint64_t offset, std::uint64_t size);
  // Size in bytes.
  virtual std::uint64_t GetProviderSize() = 0;
  // A new view of [offset, offset + size); the range is the caller's to keep inside the bytes.
  virtual refptr<TMemoryView> CreateView(std::uint64_t offset, std::uint64_t size) = 0;
  // Copies count bytes from offset without touching any position.
  virtual void ReadAt(void *destination, std::uint64_t offset, std::uint64_t count) = 0;
  // The kind of provider (kMemoryBackedProviderKind).
  virtual int GetProviderKind() const { return kMemoryBackedProviderKind; }

  // A view of all the bytes.
  refptr<TMemoryView> CreateWholeView();
  // Grows to offset + size when that passes the current size (writers reserve room this way).
  void EnsureSize(std::uint64_t offset, std::uint64_t size);

  // Views of this provider alive now.
  std::uint32_t GetLiveViewCount() const { return LiveViewCount; }
  // Kept by TMemoryView for its lifetime.
  void AddLiveView() { ++LiveViewCount; }
  void RemoveLiveView() { --LiveViewCount; }

  // The maker that made the provider, or null.
  TAbstractMemoryViewProviderMaker *GetMaker() const { return Maker; }

private:
  friend class TAbstractMemoryViewProviderMaker;

  std::uint32_t LiveViewCount = 0;
  TAbstractMemoryViewProviderMaker *Maker = nullptr;
};

class TAbstractMemoryViewProviderMaker : public TWeakAndRefCountable {
public:
  TAbstractMemoryViewProviderMaker() = default;
  // Unlinks the providers still alive (they outlive their maker without a link).
  ~TAbstractMemoryViewProviderMaker() override;
  TAbstractMemoryViewProviderMaker(const TAbstractMemoryViewProviderMaker &) = delete;
  TAbstractMemoryViewProviderMaker &operator=(const TAbstractMemoryViewProviderMaker &) = delete;

  // A provider made by this maker's kind from its four arguments (their meaning is the kind's),
  // recorded in the set and linked back; null when the kind makes none.
  refptr<TMemoryViewProvider> MakeProvider(std::uint64_t first, std::uint64_t second,
                                           std::uint64_t third, std::uint64_t fourth);
  // Providers made and still alive.
  std::size_t GetProviderCount() const { return Providers.size(); }

protected:
  // Builds a provider of the kind.
  virtual refptr<TMemoryViewProvider> CreateProvider(std::uint64_t first, std::uint64_t second,
                                                     std::uint64_t third, std::uint64_t fourth) = 0;

private:
  friend class TMemoryViewProvider;

  std::set<TMemoryViewProvider *> Providers;
};

} // namespace Qelvane
