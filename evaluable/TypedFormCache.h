// The typed forms an untyped expression node keeps of itself: one entry per expected type, each
// holding the typed form built for the three batch slots (no batch, "Always", "ParticleAlways")
// and the generation of the global evaluable cache it was made in. The node keeps the whole cache
// in one word: the address of the 16-aligned entry array with the entry count in its low four
// bits. A cache clear makes every entry stale at once by advancing the generation; a stale entry
// is emptied (keeping its key) the next time it is touched. Only nodes without dependencies use
// it; the cache owns none of the typed forms (the global evaluable cache does).
#pragma once

#include "evaluable/AllocatorForMinicachesPerType.h"

#include <cstdint>

namespace Qelvane::Evaluable {

class TAbstractTypedEvaluable;

// One entry of the cache.
using TEvaluableMiniCache = TMinicacheEntry;

class TTypedFormCache {
public:
  // Batch slots an entry holds.
  static constexpr std::uint32_t SlotCount = 3;

  TTypedFormCache() = default;
  // Frees the entry array.
  ~TTypedFormCache() { FreeMinicache(Word); }
  TTypedFormCache(const TTypedFormCache &) = delete;
  TTypedFormCache &operator=(const TTypedFormCache &) = delete;

  // The typed form stored for the key (an expected type, -1 for none) and batch slot, or null. A
  // stale entry is emptied first. With statify set a substitute is answered as is and an original
  // by its twin when it has one; with statify clear a substitute is answered by the node it
  // stands in for.
  TAbstractTypedEvaluable *Find(std::int32_t key, std::uint32_t slot, bool statify,
                                std::uint32_t generation);
  // Stores a typed form for the key and slot, adding the key's entry when missing (not past 15
  // entries: the further forms are simply not cached). A slot already holding a form keeps it and
  // the two become twins, the held one the substitute. A form that does not depend on the context
  // fills all three slots.
  void Store(std::int32_t key, std::uint32_t slot, TAbstractTypedEvaluable *form,
             std::uint32_t generation);
  // Refreshes the key's entry after a sweep: a stale entry is emptied; each form not marked is
  // replaced by its twin when that one is marked, else removed.
  void Refresh(std::int32_t key, std::uint32_t generation);

  std::uint32_t GetEntryCount() const { return GetMinicacheCount(Word); }
  // The entries, for inspection.
  TEvaluableMiniCache *GetEntries() const { return GetMinicacheEntries(Word); }
  // The tagged word itself.
  std::uintptr_t GetWord() const { return Word; }

private:
  TEvaluableMiniCache *FindEntry(std::int32_t key) const;

  std::uintptr_t Word = 0;
};

} // namespace Qelvane::Evaluable
