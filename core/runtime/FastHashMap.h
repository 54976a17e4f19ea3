// The engine's hash maps and sets: open addressing with linear probing over a power-of-two slot
// table, the entries themselves kept in a dense array beside it (in insertion order, except that an
// erase moves the last entry into the freed place), so iteration is a walk over a contiguous array
// and most lookups test one group of slot words and read one entry. Nearly every name table,
// dictionary and cache of the engine is one of these. The table is at most half full; it doubles
// when an insertion finds the entry array full and halves when an erase leaves it at most a
// quarter used. Iteration order depends only on the calls made (the dense array); the slot layout
// and probing (OpenHashTable.h) only decide speed.
//
// A map is two words: a header (bits 27-31: k, the base-2 logarithm of the slot count, 0 without
// storage; bits 0-26: the entry count) and the storage block: room for C = 2^(k-1) entries, then
// 2^k 32-bit slots. A map may keep room for a few entries inside itself (InObjectCapacity); it
// then allocates only beyond that room.
//
// Maps have no lock; each one is guarded by its owner.
#pragma once

#include "core/math/QelVector.h"
#include "core/memory/Allocation.h"
#include "core/memory/Allocator.h"
#include "core/runtime/HashWrap.h"
#include "core/runtime/OpenHashTable.h"

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace Qelvane {

namespace Detail {

// Room for the entries and slots of a table inside its object; none for a capacity of 0.
template <class Entry, std::uint32_t Capacity> struct TFastHashInObjectRoom {
  static constexpr bool Present = true;
  alignas(Entry) unsigned char Entries[Capacity * sizeof(Entry)];
  std::uint32_t Slots[2 * Capacity];
};

template <class Entry> struct TFastHashInObjectRoom<Entry, 0> {
  static constexpr bool Present = false;
  static constexpr unsigned char *Entries = nullptr;
  static constexpr std::uint32_t *Slots = nullptr;
};

// The table shared by maps (Entry = QelPair<Key, Value>) and sets (Entry = Key).
template <class Entry, class Key, class Hash, class Equal, std::uint32_t InObjectCapacity, class A>
class TFastHashTable {
  static_assert(InObjectCapacity == 0 || (InObjectCapacity & (InObjectCapacity - 1)) == 0,
                "the in-object room holds a power-of-two number of entries");
  static_assert(alignof(Entry) <= 16, "entries are aligned to at most the allocator's 16 bytes");
  using ByteAllocator = typename std::allocator_traits<A>::template rebind_alloc<unsigned char>;
  static constexpr bool IsSet = std::is_same_v<Entry, Key>;

public:
  using value_type = Entry;
  using iterator = Entry *;
  using const_iterator = const Entry *;

  // Most entries a table holds (the header's 27 count bits).
  static constexpr std::uint32_t LargestCount = (std::uint32_t(1) << 27) - 1;

  // Where a find stopped: the slot position and the entry found there, or null with the first
  // empty slot met on the key's probe path.
  struct TSlotAndEntry {
    std::uint32_t Slot;
    Entry *Item;
  };

  // The entry of a find-or-insert and whether it was inserted.
  struct TInsertResult {
    Entry *Item;
    bool Inserted;
  };

  TFastHashTable() = default;
  TFastHashTable(const TFastHashTable &other) { CopyFrom(other); }
  TFastHashTable(TFastHashTable &&other) noexcept { StealFrom(other); }
  ~TFastHashTable() { FreeStorage(); }

  // Copies the source's capacity, slots and entries (self-assignment does nothing).
  TFastHashTable &operator=(const TFastHashTable &other) {
    if (&other != this) {
      DestroyEntries();
      SetCount(0);
      if (Capacity() != other.Capacity()) {
        ReplaceStorage(other.Capacity());
      }
      CopyFrom(other);
    }
    return *this;
  }

  TFastHashTable &operator=(TFastHashTable &&other) noexcept {
    if (&other != this) {
      FreeStorage();
      StealFrom(other);
    }
    return *this;
  }

  // Number of entries.
  std::uint32_t size() const { return Header & CountMask; }
  bool empty() const { return size() == 0; }
  // Entries the storage holds (a power of two, 0 without storage).
  std::uint32_t Capacity() const {
    const std::uint32_t k = Log2Slots();
    return k != 0 ? std::uint32_t(1) << (k - 1) : 0;
  }
  // True while the storage is the room inside the object.
  bool UsesInObjectRoom() const { return InObjectCapacity != 0 && Storage == InObjectEntries(); }

  // The dense entry array.
  Entry *begin() { return Entries(); }
  Entry *end() { return Entries() + size(); }
  const Entry *begin() const { return Entries(); }
  const Entry *end() const { return Entries() + size(); }

  // Walks the key's probe path (storage required). Returns the slot holding the key and its entry,
  // or the first empty slot met and null.
  // Kept inline: finds are the hot path of every name table, and a call costs as much as the
  // find of a small table.
  [[gnu::always_inline]] TSlotAndEntry FindSlot(const Key &key, std::uint32_t hash) const {
    const TLayout layout = Layout();
    const std::uint32_t position = Probe(layout, key, ProbeOf(hash, *layout.Geometry));
    const std::uint32_t slot = layout.Slots[position];
    return TSlotAndEntry{position,
                         slot != 0 ? layout.Entries + (slot & layout.IndexMask) : nullptr};
  }

  // The entry of the key, or null.
  [[gnu::always_inline]] Entry *Find(const Key &key) {
    if (size() == 0) {
      return nullptr;
    }
    return FindSlot(key, Hash()(key)).Item;
  }
  [[gnu::always_inline]] const Entry *Find(const Key &key) const {
    return const_cast<TFastHashTable *>(this)->Find(key);
  }

  // The entry of the key, or end() when absent.
  Entry *FindOrEnd(const Key &key) {
    Entry *entry = Find(key);
    return entry != nullptr ? entry : end();
  }
  const Entry *FindOrEnd(const Key &key) const {
    const Entry *entry = Find(key);
    return entry != nullptr ? entry : end();
  }

  // True when the key is present.
  bool Contains(const Key &key) const { return Find(key) != nullptr; }

  // The key's entry; when absent, a new entry (value default-constructed) appended and indexed
  // in the first empty or deleted slot of the key's probe path.
  TInsertResult FindOrInsert(const Key &key) {
    const std::uint32_t hash = Hash()(key);
    if (Log2Slots() != 0) {
      const TLayout layout = Layout();
      const TKeyProbe probe = ProbeOf(hash, *layout.Geometry);
      const std::uint32_t found = Probe(layout, key, probe);
      if (const std::uint32_t slot = layout.Slots[found]; slot != 0) {
        return TInsertResult{layout.Entries + (slot & layout.IndexMask), false};
      }
      if (HasRoomForOneMore()) {
        // A deleted slot on the key's path takes the new entry before the empty slot the find
        // stopped at.
        const std::uint32_t position =
            Deleted == 0 ? found
                         : OpenHashFirstFree(layout.Slots, layout.Geometry->Mask, probe.Start);
        return TInsertResult{Append(layout, position, probe.Tag, key), true};
      }
    }
    MakeRoomForOneMore();
    return TInsertResult{AppendNew(hash, key), true};
  }

  // Appends an entry for a key known to be absent, without looking for it, and indexes it. Only
  // for keys that cannot be present (or tables that are only filled and read): with a duplicate,
  // finds return the earlier entry until it is erased.
  template <class... ValueArgs> Entry *InsertNew(const Key &key, ValueArgs &&...value) {
    if (!HasRoomForOneMore()) {
      MakeRoomForOneMore();
    }
    return AppendNew(Hash()(key), key, std::forward<ValueArgs>(value)...);
  }

  // Removes the entry a slot designates (an empty or deleted slot does nothing): the slot is
  // marked deleted (or emptied when it ends its run), the last entry moves into the freed place,
  // and the storage halves when the erase leaves the table at most a quarter used.
  void EraseSlot(std::uint32_t position) {
    if (Log2Slots() == 0) {
      return;
    }
    const TLayout layout = Layout();
    if (layout.Slots[position] > OpenHashDeletedSlot) {
      EraseAt(layout, position);
    }
  }

  // Removes the key's entry; false when absent.
  bool Erase(const Key &key) {
    if (size() == 0) {
      return false;
    }
    const TLayout layout = Layout();
    const std::uint32_t position = Probe(layout, key, ProbeOf(Hash()(key), *layout.Geometry));
    if (layout.Slots[position] == 0) {
      return false;
    }
    EraseAt(layout, position);
    return true;
  }

  // Rehashes to the smallest power of two not below n entries (never below the count).
  void Reserve(std::uint32_t n) { Rehash(PowerOfTwoNotBelow(n)); }

  // Changes the capacity to a power of two of entries (raised to hold the count; 0 frees an empty
  // table's storage). Entries keep their order. At the same capacity it only clears the slots of
  // erased entries away.
  void Rehash(std::uint32_t capacity) {
    if (capacity < size()) {
      capacity = PowerOfTwoNotBelow(size());
    }
    capacity = PowerOfTwoNotBelow(capacity);
    const std::uint32_t oldCapacity = Capacity();
    if (capacity == oldCapacity && Deleted == 0) {
      return;
    }
    if (capacity == 0) {
      FreeStorage();
      return;
    }
    if (oldCapacity == 0) {
      ResetStorage(capacity);
      return;
    }
    const TOpenHashGeometry oldGeometry = Geometry();
    unsigned char *oldStorage = Storage;
    std::uint32_t *oldSlots = Slots();
    const bool stayInObject = UsesInObjectRoom() && capacity <= InObjectCapacity;
    std::uint32_t keptSlots[InObjectCapacity != 0 ? 2 * InObjectCapacity : 1];
    if (stayInObject) {
      // Same room: the entries stay; the old slots are read from a copy.
      for (std::uint32_t i = 0; i <= oldGeometry.Mask; ++i) {
        keptSlots[i] = oldSlots[i];
      }
      oldSlots = keptSlots;
      SetLog2Slots(LogOf(capacity) + 1);
    } else {
      Entry *oldEntries = Entries();
      Storage = AllocateStorage(capacity);
      SetLog2Slots(LogOf(capacity) + 1);
      Entry *entries = Entries();
      for (std::uint32_t i = 0; i < size(); ++i) {
        ::new (static_cast<void *>(entries + i)) Entry(std::move(oldEntries[i]));
        std::destroy_at(oldEntries + i);
      }
    }
    ZeroWords(Slots(), 2 * std::size_t(capacity));
    Deleted = 0;
    const TOpenHashGeometry g = Geometry();
    const std::uint32_t oldIndexMask = oldCapacity - 1;
    std::uint32_t *slots = Slots();
    Entry *entries = Entries();
    if (g.FullHashStart || capacity < oldCapacity) {
      // The slots cannot give a large table's starts, and a table that shrinks is at most a
      // quarter used, its slots mostly empty: hash the keys again, walking the dense entries.
      for (std::uint32_t i = 0; i < size(); ++i) {
        const std::uint32_t hash = Hash()(KeyOf(entries[i]));
        const TKeyProbe probe = ProbeOf(hash, g);
        slots[OpenHashFirstFree(slots, g.Mask, probe.Start)] = probe.Tag | i;
      }
    } else {
      // A small table's start lies in the tag, and a growing table keeps as many tag bits as the
      // old slots hold or fewer. The values are copied into the walk, which would otherwise read
      // them again after every slot it stores.
      const std::uint32_t oldS = oldGeometry.S;
      const std::uint32_t s = g.S;
      const std::uint32_t mask = g.Mask;
      OpenHashForEachUsedSlot(oldSlots, oldGeometry.Mask + 1, [=](std::uint32_t slot) {
        const std::uint32_t hash = slot >> oldS; // the hash's low bits the tag keeps
        // The new table is at most half full: the first slot is mostly free.
        std::uint32_t at = hash & mask;
        while (slots[at] != 0) {
          at = (at + 1) & mask;
        }
        slots[at] = (hash << s) | OpenHashTagMark | (slot & oldIndexMask);
      });
    }
    if (!stayInObject) {
      ReleaseStorage(oldStorage, oldCapacity);
    }
  }

  // Destroys the entries and keeps the storage with every slot empty.
  void Clear() {
    if (size() != 0 || Deleted != 0) {
      DestroyEntries();
      ZeroWords(Slots(), 2 * std::size_t(Capacity()));
      SetCount(0);
      Deleted = 0;
    }
  }

  // Destroys the entries and gives storage for exactly the capacity (a power of two; 0 frees it),
  // every slot empty.
  void ResetStorage(std::uint32_t capacity) {
    DestroyEntries();
    SetCount(0);
    ReplaceStorage(PowerOfTwoNotBelow(capacity));
    if (Log2Slots() != 0) {
      ZeroWords(Slots(), 2 * std::size_t(Capacity()));
    }
    Deleted = 0;
  }

  // Destroys the entries and releases the storage; the table is empty without storage.
  void FreeStorage() {
    DestroyEntries();
    SetCount(0);
    ReplaceStorage(0);
  }

  // Same entries by key (and value, for maps), whatever their order.
  friend bool operator==(const TFastHashTable &a, const TFastHashTable &b) {
    if (&a == &b) {
      return true;
    }
    if (a.size() != b.size()) {
      return false;
    }
    for (const Entry &entry : b) {
      const Entry *found = a.Find(KeyOf(entry));
      if (found == nullptr) {
        return false;
      }
      if constexpr (!IsSet) {
        if (!(found->second == entry.second)) {
          return false;
        }
      }
    }
    return true;
  }

  // The slot words, for tests of the table's layout; null without storage.
  const std::uint32_t *SlotWords() const { return Log2Slots() != 0 ? Slots() : nullptr; }
  // The header word.
  std::uint32_t HeaderWord() const { return Header; }

protected:
  static const Key &KeyOf(const Entry &entry) {
    if constexpr (IsSet) {
      return entry;
    } else {
      return entry.first;
    }
  }

private:
  static constexpr std::uint32_t CountMask = (std::uint32_t(1) << 27) - 1;
  static constexpr std::uint32_t Log2Shift = 27;

  static std::uint32_t PowerOfTwoNotBelow(std::uint32_t n) {
    std::uint32_t power = n == 0 ? 0 : 1;
    while (power < n) {
      power <<= 1;
    }
    return power;
  }

  static std::uint32_t LogOf(std::uint32_t powerOfTwo) {
    return 31 - static_cast<std::uint32_t>(__builtin_clz(powerOfTwo));
  }

  // Bytes of the entry array of a heap block, rounded up so that the slots are 4-aligned.
  static std::size_t EntryBytes(std::uint32_t capacity) {
    return (std::size_t(capacity) * sizeof(Entry) + 3) & ~std::size_t(3);
  }

  static std::size_t StorageBytes(std::uint32_t capacity) {
    return EntryBytes(capacity) + 2 * std::size_t(capacity) * sizeof(std::uint32_t);
  }

  std::uint32_t Log2Slots() const { return Header >> Log2Shift; }
  void SetLog2Slots(std::uint32_t k) { Header = (k << Log2Shift) | (Header & CountMask); }
  void SetCount(std::uint32_t count) { Header = (Header & ~CountMask) | count; }
  TOpenHashGeometry Geometry() const { return MakeOpenHashGeometry(Log2Slots()); }

  unsigned char *InObjectEntries() const {
    if constexpr (InObjectCapacity != 0) {
      return const_cast<unsigned char *>(Room.Entries);
    } else {
      return nullptr;
    }
  }

  Entry *Entries() { return std::launder(reinterpret_cast<Entry *>(Storage)); }
  const Entry *Entries() const { return std::launder(reinterpret_cast<const Entry *>(Storage)); }

  std::uint32_t *Slots() const {
    if constexpr (InObjectCapacity != 0) {
      if (Storage == InObjectEntries()) {
        return const_cast<std::uint32_t *>(Room.Slots);
      }
    }
    return reinterpret_cast<std::uint32_t *>(Storage + EntryBytes(Capacity()));
  }

  unsigned char *AllocateStorage(std::uint32_t capacity) {
    if (capacity <= InObjectCapacity) {
      return InObjectEntries();
    }
    ByteAllocator allocator;
    return std::allocator_traits<ByteAllocator>::allocate(allocator, StorageBytes(capacity));
  }

  void ReleaseStorage(unsigned char *storage, std::uint32_t capacity) {
    if (storage == nullptr || storage == InObjectEntries()) {
      return;
    }
    ByteAllocator allocator;
    std::allocator_traits<ByteAllocator>::deallocate(allocator, storage, StorageBytes(capacity));
  }

  // Replaces the storage by uninitialised storage for the capacity (no entries live).
  void ReplaceStorage(std::uint32_t capacity) {
    if (capacity == Capacity()) {
      return;
    }
    unsigned char *storage = capacity != 0 ? AllocateStorage(capacity) : nullptr;
    ReleaseStorage(Storage, Capacity());
    Storage = storage;
    SetLog2Slots(capacity != 0 ? LogOf(capacity) + 1 : 0);
    Deleted = 0;
  }

  template <class... ValueArgs>
  static void ConstructEntry(Entry *entry, const Key &key, ValueArgs &&...value) {
    if constexpr (IsSet) {
      static_assert(sizeof...(ValueArgs) == 0, "a set entry is its key");
      ::new (static_cast<void *>(entry)) Entry(key);
    } else {
      using Value = decltype(entry->second);
      ::new (static_cast<void *>(entry)) Entry{key, Value(std::forward<ValueArgs>(value)...)};
    }
  }

  // What the hot paths derive from the header once (storage required): the table's geometry,
  // its slots, its entries and the index bits of a slot (capacity - 1).
  struct TLayout {
    const TOpenHashGeometry *Geometry;
    std::uint32_t *Slots;
    Entry *Entries;
    std::uint32_t IndexMask;
  };

  [[gnu::always_inline]] TLayout Layout() const {
    const std::uint32_t k = Log2Slots();
    const std::uint32_t capacity = std::uint32_t(1) << (k - 1);
    unsigned char *storage = Storage;
    std::uint32_t *slots = reinterpret_cast<std::uint32_t *>(storage + EntryBytes(capacity));
    if constexpr (InObjectCapacity != 0) {
      if (storage == InObjectEntries()) {
        slots = const_cast<std::uint32_t *>(Room.Slots);
      }
    }
    return TLayout{&OpenHashGeometryOf(k), slots, std::launder(reinterpret_cast<Entry *>(storage)),
                   capacity - 1};
  }

  // A key's tag (the hash bits its slots carry above the index bits) and the start of its probe
  // path.
  struct TKeyProbe {
    std::uint32_t Tag;
    std::uint32_t Start;
  };

  [[gnu::always_inline]] static TKeyProbe ProbeOf(std::uint32_t hash, const TOpenHashGeometry &g) {
    return TKeyProbe{OpenHashTag(hash, g), OpenHashProbeStart(hash, g)};
  }

  // Walks the key's probe path: the slot holding it, or the first empty slot met.
  [[gnu::always_inline]] static std::uint32_t Probe(const TLayout &layout, const Key &key,
                                                    TKeyProbe probe) {
    const TOpenHashGeometry &g = *layout.Geometry;
    return OpenHashFind(layout.Slots, g.Mask, probe.Start, g.TagBits, probe.Tag,
                        [&](std::uint32_t slot) {
                          return Equal()(KeyOf(layout.Entries[slot & layout.IndexMask]), key);
                        });
  }

  // Constructs the entry at index count and indexes it in the empty or deleted slot at position
  // (room required).
  template <class... ValueArgs>
  Entry *Append(const TLayout &layout, std::uint32_t position, std::uint32_t tag, const Key &key,
                ValueArgs &&...value) {
    const std::uint32_t index = size();
    Entry *entry = layout.Entries + index;
    ConstructEntry(entry, key, std::forward<ValueArgs>(value)...);
    Deleted -= layout.Slots[position] == OpenHashDeletedSlot;
    layout.Slots[position] = tag | index;
    SetCount(index + 1);
    return entry;
  }

  // Appends an entry for a key taken as absent, in the first empty or deleted slot of its path
  // (room required).
  template <class... ValueArgs>
  Entry *AppendNew(std::uint32_t hash, const Key &key, ValueArgs &&...value) {
    const TLayout layout = Layout();
    const TKeyProbe probe = ProbeOf(hash, *layout.Geometry);
    const std::uint32_t position =
        OpenHashFirstFree(layout.Slots, layout.Geometry->Mask, probe.Start);
    return Append(layout, position, probe.Tag, key, std::forward<ValueArgs>(value)...);
  }

  // Removes the entry of a used slot (see EraseSlot).
  void EraseAt(const TLayout &layout, std::uint32_t position) {
    const TOpenHashGeometry &g = *layout.Geometry;
    std::uint32_t *slots = layout.Slots;
    Entry *entries = layout.Entries;
    const std::uint32_t index = slots[position] & layout.IndexMask;
    const std::uint32_t last = size() - 1;
    // A slot followed by an empty one ends its run: no probe goes past it, so it empties.
    // Computed without a branch: which case arises is data the branch predictor cannot learn.
    const std::uint32_t endsRun = slots[(position + 1) & g.Mask] == 0;
    slots[position] = OpenHashDeletedSlot & ~(0u - endsRun);
    Deleted += 1 - endsRun;
    if (index != last) {
      // The slot of the last entry is found by its whole word (hash bits and index), so that a
      // duplicate key left by InsertNew can never be re-pointed in its place.
      const TKeyProbe probe = ProbeOf(Hash()(KeyOf(entries[last])), g);
      const std::uint32_t at =
          OpenHashFirstMatching(slots, g.Mask, probe.Start, ~0u, probe.Tag | last);
      slots[at] = probe.Tag | index;
      std::destroy_at(entries + index);
      ::new (static_cast<void *>(entries + index)) Entry(std::move(entries[last]));
    }
    std::destroy_at(entries + last);
    SetCount(last);
    // Halving only at a quarter leaves the halved table half used: a map whose size swings
    // round a power of two does not rehash on every other call, and emptying a map rehashes half
    // as many entries as it held, not as many.
    const std::uint32_t capacity = layout.IndexMask + 1;
    if (capacity > 1 && last <= capacity / 4) {
      Rehash(capacity / 2);
    }
  }

  // True when one more entry keeps the entries and the deleted slots within the capacity, so
  // that the slots stay at most half used.
  bool HasRoomForOneMore() const { return size() + Deleted < Capacity(); }

  // Makes room for one more entry: the capacity doubles when the entries fill more than three
  // quarters of it; otherwise a rehash at the same capacity clears the deleted slots away. The
  // quarter left free makes the insertions before the next such rehash at least a third as many
  // as the entries it moves.
  void MakeRoomForOneMore() {
    if (size() >= LargestCount) {
      ThrowBadAlloc(size());
    }
    const std::uint32_t capacity = Capacity();
    if (size() + 1 > capacity - capacity / 4) {
      Rehash(capacity != 0 ? 2 * capacity : 1);
    } else {
      Rehash(capacity);
    }
  }

  void DestroyEntries() {
    Entry *entries = Entries();
    for (std::uint32_t i = size(); i > 0; --i) {
      std::destroy_at(entries + i - 1);
    }
  }

  // Copies another table into this empty one (storage of the source's capacity, or none). When
  // an entry's copy throws, this table is left empty without storage.
  void CopyFrom(const TFastHashTable &other) {
    const std::uint32_t capacity = other.Capacity();
    ReplaceStorage(capacity);
    if (capacity == 0) {
      return;
    }
    Entry *entries = Entries();
    const Entry *source = other.Entries();
    try {
      for (std::uint32_t i = 0; i < other.size(); ++i) {
        ::new (static_cast<void *>(entries + i)) Entry(source[i]);
        SetCount(i + 1);
      }
    } catch (...) {
      // Nothing is left behind: a constructor that throws never runs its destructor.
      FreeStorage();
      throw;
    }
    const std::uint32_t *from = other.Slots();
    std::uint32_t *to = Slots();
    for (std::size_t i = 0; i < 2 * std::size_t(capacity); ++i) {
      to[i] = from[i];
    }
    Deleted = other.Deleted;
  }

  // Takes over another table's contents; the other is left empty without storage.
  void StealFrom(TFastHashTable &other) {
    if (!other.UsesInObjectRoom()) {
      Header = other.Header;
      Deleted = other.Deleted;
      Storage = other.Storage;
      other.Header = 0;
      other.Deleted = 0;
      other.Storage = nullptr;
      return;
    }
    const std::uint32_t capacity = other.Capacity();
    ReplaceStorage(capacity);
    const std::uint32_t *from = other.Slots();
    std::uint32_t *to = Slots();
    for (std::size_t i = 0; i < 2 * std::size_t(capacity); ++i) {
      to[i] = from[i];
    }
    Entry *entries = Entries();
    Entry *source = other.Entries();
    for (std::uint32_t i = 0; i < other.size(); ++i) {
      ::new (static_cast<void *>(entries + i)) Entry(std::move(source[i]));
    }
    SetCount(other.size());
    Deleted = other.Deleted;
    other.FreeStorage();
  }

  std::uint32_t Header = 0;
  // Slots marked deleted; kept in what would otherwise be padding before the pointer.
  std::uint32_t Deleted = 0;
  unsigned char *Storage = nullptr;
  [[no_unique_address]] TFastHashInObjectRoom<Entry, InObjectCapacity> Room;
};

} // namespace Detail

// The hash map: entries QelPair<K, V> (key, then value).
template <class K, class V, class H = HashWrap::default_hash<K>,
          class E = HashWrap::default_equal<K>, std::uint32_t InObjectCapacity = 0,
          class A = allocator<unsigned char>>
class TFastHashMap : public Detail::TFastHashTable<QelPair<K, V>, K, H, E, InObjectCapacity, A> {
public:
  using key_type = K;
  using mapped_type = V;

  // The key's value, or the default when absent.
  V GetValueOrDefault(const K &key, const V &defaultValue) const {
    const QelPair<K, V> *entry = this->Find(key);
    return entry != nullptr ? entry->second : defaultValue;
  }
};

// The hash set: entries are the keys.
template <class K, class H = HashWrap::default_hash<K>, class E = HashWrap::default_equal<K>,
          std::uint32_t InObjectCapacity = 0, class A = allocator<unsigned char>>
class TFastHashSet : public Detail::TFastHashTable<K, K, H, E, InObjectCapacity, A> {
public:
  using key_type = K;
};

// The map keyed by narrow program strings, hashed by their cached case-sensitive hash.
template <class V> using TStringFastHashMap = TFastHashMap<TQelString<char>, V>;

} // namespace Qelvane
