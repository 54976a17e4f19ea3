// The engine's hash maps and sets: open addressing with linear probing over a power-of-two slot
// table, the entries themselves kept in a dense array beside it (in insertion order, except that an
// erase moves the last entry into the freed place), so iteration is a walk over a contiguous array
// and most lookups touch one slot word. Nearly every name table, dictionary and cache of the engine
// is one of these. The table is at most half full; it doubles when an insertion finds the entry
// array full and halves when an erase leaves it at most half used. Slot layout, probing and hashes
// are fixed (OpenHashTable.h, HashWrap.h): a map's iteration order depends on them.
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
    const TOpenHashGeometry &g = OpenHashGeometryOf(Log2Slots());
    const std::uint32_t reduced = ReduceOpenHash(hash, g.S);
    const std::uint32_t expected = (reduced << g.S) & ~g.Mask;
    const std::uint32_t indexMask = g.Mask >> 1; // capacity - 1
    const std::uint32_t *slots = Slots();
    Entry *entries = const_cast<TFastHashTable *>(this)->Entries();
    // A small table's start is the reduced hash's low k bits (what OpenHashProbeStart answers).
    std::uint32_t position = g.FullHashStart ? OpenHashProbeStart(hash, g) : reduced & g.Mask;
    // Most keys sit in their start slot: one word decides before any wider scan.
    const std::uint32_t first = slots[position];
    if (first == 0) {
      return TSlotAndEntry{position, nullptr};
    }
    if ((first & ~g.Mask) == expected) {
      Entry *entry = entries + (first & indexMask);
      if (Equal()(KeyOf(*entry), key)) {
        return TSlotAndEntry{position, entry};
      }
    }
    position = (position + 1) & g.Mask;
    for (;;) {
      position = OpenHashNextCandidate(slots, g.Mask, position, expected);
      const std::uint32_t slot = slots[position];
      if (slot == 0) {
        return TSlotAndEntry{position, nullptr};
      }
      Entry *entry = entries + (slot & indexMask);
      if (Equal()(KeyOf(*entry), key)) {
        return TSlotAndEntry{position, entry};
      }
      position = (position + 1) & g.Mask;
    }
  }

  // The entry of the key, or null.
  [[gnu::always_inline]] Entry *Find(const Key &key) {
    if (size() == 0) {
      return nullptr;
    }
    return FindSlot(key, Hash()(key)).Item;
  }
  const Entry *Find(const Key &key) const { return const_cast<TFastHashTable *>(this)->Find(key); }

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

  // The key's entry; when absent, a new entry (value default-constructed) appended at the slot
  // where the find stopped.
  TInsertResult FindOrInsert(const Key &key) {
    const std::uint32_t hash = Hash()(key);
    std::uint32_t position = 0;
    if (Log2Slots() != 0) {
      const TSlotAndEntry found = FindSlot(key, hash);
      if (found.Item != nullptr) {
        return TInsertResult{found.Item, false};
      }
      position = found.Slot;
    }
    if (size() == Capacity()) {
      GrowForOneMore();
      position = FindSlot(key, hash).Slot;
    }
    Entry *entry = Entries() + size();
    ConstructEntry(entry, key);
    StoreNewSlot(position, hash);
    return TInsertResult{entry, true};
  }

  // Appends an entry for a key known to be absent, without looking for it, and indexes it. Only
  // for keys that cannot be present (or tables that are only filled and read): with a duplicate,
  // finds return the earlier entry until it is erased.
  template <class... ValueArgs> Entry *InsertNew(const Key &key, ValueArgs &&...value) {
    if (size() + 1 > Capacity()) {
      GrowForOneMore();
    }
    const std::uint32_t hash = Hash()(key);
    const TOpenHashGeometry g = Geometry();
    std::uint32_t position = OpenHashProbeStart(hash, g);
    const std::uint32_t *slots = Slots();
    while (slots[position] != 0) {
      position = (position + 1) & g.Mask;
    }
    Entry *entry = Entries() + size();
    ConstructEntry(entry, key, std::forward<ValueArgs>(value)...);
    StoreNewSlot(position, hash);
    return entry;
  }

  // Removes the entry a slot designates (an empty slot does nothing): the slot is deleted by
  // backward shift, the last entry moves into the freed place, and the storage halves when the
  // table was at most half used.
  void EraseSlot(std::uint32_t position) {
    std::uint32_t *slots = Slots();
    const std::uint32_t slot = slots[position];
    if (slot == 0) {
      return;
    }
    const TOpenHashGeometry g = Geometry();
    const std::uint32_t capacity = Capacity();
    const std::uint32_t indexMask = capacity - 1;
    const std::uint32_t index = slot & indexMask;
    const std::uint32_t oldCount = size();
    const std::uint32_t last = oldCount - 1;
    Entry *entries = Entries();
    if (g.FullHashStart) {
      OpenHashTableErase(slots, g.Mask, position, [&](std::uint32_t word) {
        return OpenHashProbeStart(Hash()(KeyOf(entries[word & indexMask])), g);
      });
    } else {
      OpenHashTableErase(slots, g.Mask, position,
                         [&g](std::uint32_t word) { return OpenHashHome(word, g); });
    }
    if (index != last) {
      // The slot of the last entry is found by its index, not by its key, so that a duplicate key
      // left by InsertNew can never be re-pointed in its place.
      std::uint32_t at = OpenHashProbeStart(Hash()(KeyOf(entries[last])), g);
      while (slots[at] == 0 || (slots[at] & indexMask) != last) {
        at = (at + 1) & g.Mask;
      }
      slots[at] = (slots[at] & ~indexMask) | index;
      std::destroy_at(entries + index);
      ::new (static_cast<void *>(entries + index)) Entry(std::move(entries[last]));
    }
    std::destroy_at(entries + last);
    SetCount(last);
    if (oldCount <= capacity / 2) {
      Rehash(capacity / 2);
    }
  }

  // Removes the key's entry; false when absent.
  bool Erase(const Key &key) {
    if (size() == 0) {
      return false;
    }
    const TSlotAndEntry found = FindSlot(key, Hash()(key));
    if (found.Item == nullptr) {
      return false;
    }
    EraseSlot(found.Slot);
    return true;
  }

  // Rehashes to the smallest power of two not below n entries (never below the count).
  void Reserve(std::uint32_t n) { Rehash(PowerOfTwoNotBelow(n)); }

  // Changes the capacity to a power of two of entries (raised to hold the count; 0 frees an empty
  // table's storage). Entries keep their order.
  void Rehash(std::uint32_t capacity) {
    if (capacity < size()) {
      capacity = PowerOfTwoNotBelow(size());
    }
    capacity = PowerOfTwoNotBelow(capacity);
    const std::uint32_t oldCapacity = Capacity();
    if (capacity == oldCapacity) {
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
    const TOpenHashGeometry g = Geometry();
    const std::uint32_t oldIndexMask = oldCapacity - 1;
    std::uint32_t *slots = Slots();
    Entry *entries = Entries();
    if (g.FullHashStart) {
      // The slots cannot give a large table's starts: hash the keys again, walking the dense
      // entries in order.
      for (std::uint32_t i = 0; i < size(); ++i) {
        const std::uint32_t hash = Hash()(KeyOf(entries[i]));
        OpenHashPlace(slots, g.Mask, OpenHashProbeStart(hash, g),
                      (ReduceOpenHash(hash, g.S) << g.S) | i);
      }
    }
    if (!g.FullHashStart) {
      OpenHashForEachUsedSlot(oldSlots, oldGeometry.Mask + 1, [&](std::uint32_t, std::uint32_t slot) {
        const std::uint32_t index = slot & oldIndexMask;
        // A growing table keeps fewer hash bits than the slot holds; a large table that shrinks
        // needs more, and recomputes them from the key.
        const std::uint32_t reduced = g.S >= oldGeometry.S
                                          ? ReduceOpenHash(slot >> oldGeometry.S, g.S)
                                          : ReduceOpenHash(Hash()(KeyOf(entries[index])), g.S);
        // A small table's start is the reduced hash's low k bits.
        OpenHashPlace(slots, g.Mask, reduced & g.Mask, (reduced << g.S) | index);
      });
    }
    if (!stayInObject) {
      ReleaseStorage(oldStorage, oldCapacity);
    }
  }

  // Destroys the entries and keeps the storage with every slot empty.
  void Clear() {
    if (size() != 0) {
      DestroyEntries();
      ZeroWords(Slots(), 2 * std::size_t(Capacity()));
      SetCount(0);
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
  }

  void GrowForOneMore() {
    if (size() >= LargestCount) {
      ThrowBadAlloc(size());
    }
    Reserve(size() + 1);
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

  // Indexes the entry just constructed at index count in the empty slot and counts it.
  void StoreNewSlot(std::uint32_t position, std::uint32_t hash) {
    const TOpenHashGeometry g = Geometry();
    Slots()[position] = (ReduceOpenHash(hash, g.S) << g.S) | size();
    SetCount(size() + 1);
  }

  void DestroyEntries() {
    Entry *entries = Entries();
    for (std::uint32_t i = size(); i > 0; --i) {
      std::destroy_at(entries + i - 1);
    }
  }

  // Copies another table into this empty one (storage of the source's capacity, or none).
  void CopyFrom(const TFastHashTable &other) {
    const std::uint32_t capacity = other.Capacity();
    ReplaceStorage(capacity);
    if (capacity == 0) {
      return;
    }
    const std::uint32_t *from = other.Slots();
    std::uint32_t *to = Slots();
    for (std::size_t i = 0; i < 2 * std::size_t(capacity); ++i) {
      to[i] = from[i];
    }
    Entry *entries = Entries();
    const Entry *source = other.Entries();
    for (std::uint32_t i = 0; i < other.size(); ++i) {
      ::new (static_cast<void *>(entries + i)) Entry(source[i]);
      SetCount(i + 1);
    }
  }

  // Takes over another table's contents; the other is left empty without storage.
  void StealFrom(TFastHashTable &other) {
    if (!other.UsesInObjectRoom()) {
      Header = other.Header;
      Storage = other.Storage;
      other.Header = 0;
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
    other.FreeStorage();
  }

  std::uint32_t Header = 0;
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
