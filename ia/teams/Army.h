// A unit composition: how many units of each unit kind. The computer player describes what it
// has, what it faces and what it needs as armies and compares them (can this army destroy that
// one, which enemy kinds are left uncovered, which of ours are exposed); every side keeps one
// army that represents it. Counts are floats (fractions are legal, and a subtraction may leave
// zero or less); a kind occurs once, entries keep their insertion order, and every walk over an
// army follows that order so that the simulation's choices are the same on every machine.
// Held by value; simulation thread and the computer player's planning thread (on its own copies).
#pragma once

#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane {
class TStream;
}

namespace Qelvane::IA {

class TUniteDescriptor;
class TSaveWriter;
class TStreamSaveReader;

class TArmy {
public:
  struct TEntry {
    const TUniteDescriptor *Kind;
    float Count;
  };
  // A saved entry: the kind's 4-byte reference and the 4-byte count.
  static constexpr std::uint32_t kSavedEntryBytes = 8;

  TArmy() = default;
  // A copy of the other army; empty for null.
  explicit TArmy(const TArmy *other);

  // --- Contents ---
  void Clear() { Entries.Clear(); }
  bool IsEmpty() const { return Entries.empty(); }
  const evector<TEntry> &GetEntries() const { return Entries; }
  // Adds the count to the kind's entry, or appends (kind, count); a null kind is ignored.
  void Add(const TUniteDescriptor *kind, float count);
  // Erases the kind's entry when count reaches its count, else subtracts; absent kinds are
  // ignored.
  void Remove(const TUniteDescriptor *kind, float count);
  // Add of every entry of the other army, in its order.
  void AddArmy(const TArmy &other);
  // The kind's count; 0 when absent.
  float GetCount(const TUniteDescriptor *kind) const;

  // --- Queries ---
  // Sum of each kind's price (experience level 0) times its count.
  float GetTotalPrice() const;
  // Some kind has the flag in its initial flag set.
  bool HasFlag(std::uint32_t flag) const;
  // Some kind has a weapon manager descriptor.
  bool HasArmedKind() const;
  // Sum of the counts, each rounded up.
  std::int32_t GetRoundedUpCount() const;
  // Same rounded-up count and, kind by kind, the same counts (0 for an absent kind).
  bool Equals(const TArmy &other) const;

  // --- Comparisons (see ArmyComparison.cpp) ---
  // Called on the attacking army: whether it destroys the targets, their life scaled by the
  // factor; capturable buildings fall to capturers when the match allows capture. Both armies
  // stay unchanged.
  bool CanDestroy(const TArmy &targets, float factor, bool captureAllowed = true) const;
  // Called on the threat: fills uncovered with the threat kinds the responders cannot answer and
  // exposed with the armed responders the threat can hit (both cleared first); answers whether
  // the threat matters to the responders (false for an empty threat, true for no responders).
  bool CompareThreat(const TArmy &responders, TArmy &uncovered, TArmy &exposed) const;

  // --- Save ---
  // Entry count, then per entry the kind's reference and the count.
  void FillState(TSaveWriter &writer) const;
  void FillState(TStream &stream) const;
  // Reads what FillState wrote, appending to the army. A negative count, one the bytes left
  // cannot hold, a non-finite unit count or short bytes answer false (entries read before stay);
  // an entry whose kind no longer exists is dropped, and a kind met twice is merged.
  bool LoadState(TStreamSaveReader &reader);
  bool LoadState(TStream &stream);

private:
  TEntry *Find(const TUniteDescriptor *kind);
  const TEntry *Find(const TUniteDescriptor *kind) const;

  evector<TEntry> Entries;
};

} // namespace Qelvane::IA
