#include "core/runtime/FastHashMap.h"

#include "core/runtime/QelString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace Qelvane {
namespace {

using TIntMap = TFastHashMap<int, int>;

std::vector<int> KeysInOrder(const TIntMap &map) {
  std::vector<int> keys;
  for (const auto &entry : map) {
    keys.push_back(entry.first);
  }
  return keys;
}

// The slot rules, written out here rather than taken from the table's code: a table of 2^k slots
// keeps s = max(k - 1, 14) index bits under the tag, the hash shifted left by s with bit 31 set;
// the probe starts at the hash's low k bits while k + s <= 32, else at the top k bits of the hash
// times 0x9E3779B9.
struct TSlotRules {
  std::uint32_t K;
  std::uint32_t S;
  std::uint32_t Mask;

  explicit TSlotRules(std::uint32_t capacity) : K(1) {
    while ((std::uint32_t(1) << K) < 2 * capacity) {
      ++K;
    }
    S = std::max<std::uint32_t>(K - 1, 14);
    Mask = (std::uint32_t(1) << K) - 1;
  }
  std::uint32_t Tag(std::uint32_t hash) const { return (hash << S) | 0x80000000u; }
  std::uint32_t Start(std::uint32_t hash) const {
    return K + S <= 32 ? hash & Mask : (hash * 0x9E3779B9u) >> (32 - K);
  }
};

// Checks the table's invariants: every used slot designates a distinct live entry whose key
// hashes to that slot's stored bits, and lies on its probe path with no empty slot between its
// start and itself (deleted slots, 1, may lie there); entries and deleted slots together fill at
// most the capacity, so that the table stays at most half full.
template <class Map> void ExpectConsistentTable(const Map &map) {
  const std::uint32_t capacity = map.Capacity();
  if (capacity == 0) {
    EXPECT_EQ(map.size(), 0u);
    return;
  }
  const TSlotRules rules(capacity);
  const std::uint32_t *slots = map.SlotWords();
  std::vector<bool> seen(map.size(), false);
  std::uint32_t used = 0;
  std::uint32_t deleted = 0;
  for (std::uint32_t position = 0; position <= rules.Mask; ++position) {
    const std::uint32_t slot = slots[position];
    deleted += slot == 1;
    if (slot <= 1) {
      continue;
    }
    ++used;
    const std::uint32_t index = slot & (capacity - 1);
    ASSERT_LT(index, map.size());
    EXPECT_FALSE(seen[index]);
    seen[index] = true;
    const auto &entry = *(map.begin() + index);
    const std::uint32_t hash = HashWrap::default_hash<int>()(entry.first);
    EXPECT_EQ(slot >> rules.S, rules.Tag(hash) >> rules.S);
    for (std::uint32_t at = rules.Start(hash); at != position; at = (at + 1) & rules.Mask) {
      ASSERT_NE(slots[at], 0u) << "hole on the probe path of key " << entry.first;
    }
  }
  EXPECT_EQ(used, map.size());
  EXPECT_LE(used + deleted, capacity);
}

TEST(FastHashMap, HashesAreTheEngineFormulas) {
  EXPECT_EQ(HashWrap::default_hash<int>()(0), 0x2BA41874u);
  EXPECT_EQ(HashWrap::default_hash<unsigned>()(1), 0x2BA410C5u);
  EXPECT_EQ(HashWrap::HashPointer(reinterpret_cast<void *>(0x10)), 0x2BA58337u);
  EXPECT_EQ(HashWrap::HashPointer(reinterpret_cast<void *>(0x80000010)), 0xE8899A67u);
  // Only the low 32 bits of a pointer count.
  EXPECT_EQ(HashWrap::HashPointer(reinterpret_cast<void *>(0x700000000010)), 0x2BA58337u);
  EXPECT_EQ(HashWrap::default_hash<float>()(1.0f), HashWrap::HashInteger32(0x3F800000u));
}

// Slot words of small tables, worked out from the table's rules alone: a key's tag is its hash
// shifted left by 14 (the index bits below 2^16 slots) with bit 31 set, the probe starts at the
// hash's low k bits, linear probing, growth re-placing the old slots in slot order; an erase marks
// its slot deleted (1), or empties it when the next slot is empty, and moves the last entry into
// the freed index; an insertion takes the first empty or deleted slot of its key's path.
TEST(FastHashMap, SmallTablesPlaceSlotsWhereTheRulesSay) {
  using TSlots = std::vector<std::uint32_t>;
  const auto slotsOf = [](const TIntMap &map) {
    return TSlots(map.SlotWords(), map.SlotWords() + 2 * map.Capacity());
  };
  struct Case {
    const char *name;
    std::vector<int> keys;
    TSlots slots;
  };
  const std::vector<Case> cases = {
      // hash(0) = 0x2BA41874: tag 0x861D0000, start 0; hash(1) = 0x2BA410C5: tag 0x84314000,
      // start 1.
      {"two keys in four slots", {0, 1}, {0x861D0000, 0x84314001, 0, 0}},
      // Grown 1 -> 2 -> 4 -> 8 entries; the starts 4, 5, 5, 4 and 7 in 16 slots.
      {"five keys in sixteen slots",
       {0, 1, 2, 3, 4},
       {0, 0, 0, 0, 0x861D0000, 0x84314001, 0xFA194002, 0xF83D0003, 0xFEC1C004, 0, 0, 0, 0, 0, 0,
        0}},
      // 19 starts at 14; 10, 18 and 35 at 15; 6 at 0: the run wraps round the end of the table.
      {"a run that wraps",
       {19, 10, 18, 35, 6},
       {0xFFFBC003, 0xE93BC001, 0xF2880004, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF5EF8000,
        0xF3D3C002}},
  };
  for (const Case &c : cases) {
    TIntMap map;
    for (int key : c.keys) {
      map.InsertNew(key, key);
    }
    EXPECT_EQ(slotsOf(map), c.slots) << c.name;
  }
  TIntMap map;
  for (int key : {19, 10, 18, 35, 6}) {
    map.InsertNew(key, key);
  }
  // 19's slot (14) is followed by 18's: it is marked deleted, so that the finds of 18, 35 and 10
  // still pass it. 6, the last entry, moves to index 0.
  ASSERT_TRUE(map.Erase(19));
  EXPECT_EQ(slotsOf(map), (TSlots{0xFFFBC003, 0xE93BC001, 0xF2880000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  0, 1, 0xF3D3C002}));
  EXPECT_EQ(KeysInOrder(map), (std::vector<int>{6, 10, 18, 35}));
  // 6's slot (2) is followed by an empty one: no probe passes it, it empties. 35 moves to index 0.
  ASSERT_TRUE(map.Erase(6));
  EXPECT_EQ(slotsOf(map),
            (TSlots{0xFFFBC000, 0xE93BC001, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0xF3D3C002}));
  EXPECT_EQ(KeysInOrder(map), (std::vector<int>{35, 10, 18}));
  for (int key : {35, 10, 18}) {
    EXPECT_EQ(map.Find(key)->second, key);
  }
  // 19 starts at 14 again: its find goes on to the empty slot 2, and the insertion takes the
  // deleted slot 14 with index 3.
  EXPECT_TRUE(map.FindOrInsert(19).Inserted);
  EXPECT_EQ(slotsOf(map), (TSlots{0xFFFBC000, 0xE93BC001, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  0xF5EF8003, 0xF3D3C002}));
  EXPECT_EQ(KeysInOrder(map), (std::vector<int>{35, 10, 18, 19}));
}

// A million keys must spread over the whole table: the runs of used slots stay short, so finds
// and inserts probe a few slots whatever the table size.
TEST(FastHashMap, LargeTablesKeepRunsShort) {
  for (const bool sequential : {true, false}) {
    // Scattered keys: the odd multiplier makes them distinct.
    const auto keyOf = [sequential](int i) {
      return sequential ? i : static_cast<int>(static_cast<std::uint32_t>(i) * 2654435761u);
    };
    TIntMap map;
    for (int i = 0; i < 1000000; ++i) {
      map.InsertNew(keyOf(i), i);
    }
    ASSERT_EQ(map.Capacity(), 1u << 20);
    // Mean over used slots of the length of the run that holds the slot.
    const std::uint32_t slotCount = 2 * map.Capacity();
    const std::uint32_t *slots = map.SlotWords();
    std::uint32_t first = 0;
    while (slots[first] != 0) {
      ++first;
    }
    std::uint64_t weighted = 0;
    std::uint64_t used = 0;
    std::uint32_t longest = 0;
    std::uint32_t run = 0;
    for (std::uint32_t i = 1; i <= slotCount; ++i) {
      if (slots[(first + i) % slotCount] != 0) {
        ++run;
        continue;
      }
      weighted += std::uint64_t(run) * run;
      used += run;
      longest = std::max(longest, run);
      run = 0;
    }
    EXPECT_EQ(used, map.size());
    EXPECT_LT(double(weighted) / double(used), 16.0) << (sequential ? "sequential" : "scattered");
    EXPECT_LT(longest, 400u) << (sequential ? "sequential" : "scattered");
    // Every key is still found.
    std::uint32_t found = 0;
    for (int i = 0; i < 1000000; ++i) {
      const auto *entry = map.Find(keyOf(i));
      found += entry != nullptr && entry->second == i;
    }
    EXPECT_EQ(found, 1000000u);
  }
}

TEST(FastHashMap, GrowsByDoublingAsEntriesArrive) {
  TIntMap map;
  EXPECT_EQ(map.Capacity(), 0u);
  EXPECT_FALSE(map.Contains(3));
  EXPECT_EQ(map.FindOrEnd(3), map.end());
  std::vector<std::uint32_t> capacities;
  for (int key = 0; key < 5; ++key) {
    map.FindOrInsert(key * 7).Item->second = key;
    capacities.push_back(map.Capacity());
  }
  EXPECT_EQ(capacities, (std::vector<std::uint32_t>{1, 2, 4, 4, 8}));
  // Header: k = log2(capacity) + 1 over the count.
  EXPECT_EQ(map.HeaderWord(), (4u << 27) | 5u);
  EXPECT_EQ(map.GetValueOrDefault(21, -1), 3);
  EXPECT_EQ(map.GetValueOrDefault(22, -1), -1);
  const auto again = map.FindOrInsert(21);
  EXPECT_FALSE(again.Inserted);
  EXPECT_EQ(again.Item->second, 3);
  ExpectConsistentTable(map);
}

TEST(FastHashMap, EraseMovesTheLastEntryAndShrinksOnlyAtAQuarter) {
  TIntMap map;
  for (int key : {10, 20, 30}) {
    map.InsertNew(key, key * 2);
  }
  EXPECT_TRUE(map.Erase(20));
  EXPECT_EQ(KeysInOrder(map), (std::vector<int>{10, 30}));
  EXPECT_EQ(map.Find(30)->second, 60);
  EXPECT_FALSE(map.Erase(20));

  // The capacity halves when an erase leaves at most a quarter of it used.
  struct Case {
    int entries;
    std::uint32_t room;
    std::uint32_t capacityAfterOneErase;
  };
  for (Case c : {Case{1, 1, 1}, Case{1, 2, 1}, Case{2, 4, 2}, Case{3, 4, 4}, Case{3, 8, 4},
                 Case{4, 8, 8}, Case{5, 8, 8}}) {
    TIntMap shrinking;
    shrinking.Reserve(c.room);
    for (int key = 0; key < c.entries; ++key) {
      shrinking.InsertNew(key);
    }
    ASSERT_EQ(shrinking.Capacity(), c.room);
    shrinking.Erase(0);
    EXPECT_EQ(shrinking.Capacity(), c.capacityAfterOneErase) << c.entries << " in " << c.room;
    ExpectConsistentTable(shrinking);
  }

  // A map whose size swings round a power of two keeps its capacity: neither halved at 8 entries
  // nor doubled again at 9.
  TIntMap swinging;
  for (int key = 0; key < 9; ++key) {
    swinging.InsertNew(key);
  }
  for (int key = 9; key < 109; ++key) {
    swinging.Erase(key - 9);
    ASSERT_EQ(swinging.Capacity(), 16u) << key;
    swinging.InsertNew(key);
    ASSERT_EQ(swinging.Capacity(), 16u) << key;
  }
  ExpectConsistentTable(swinging);
}

// Entries erased and inserted at a steady count leave deleted slots behind; the table clears them
// away at its capacity instead of growing, and never fills up with them.
TEST(FastHashMap, DeletedSlotsAreClearedAwayWithoutGrowing) {
  std::mt19937 random(20261218);
  TIntMap map;
  std::vector<int> live;
  for (int key = 0; key < 600; ++key) {
    map.InsertNew(key, key);
    live.push_back(key);
  }
  ASSERT_EQ(map.Capacity(), 1024u);
  for (int key = 600; key < 20000; ++key) {
    const std::size_t victim = random() % live.size();
    ASSERT_TRUE(map.Erase(live[victim]));
    live[victim] = key;
    ASSERT_TRUE(map.FindOrInsert(key).Inserted);
    if (key % 1000 == 0) {
      ExpectConsistentTable(map);
    }
  }
  EXPECT_EQ(map.Capacity(), 1024u);
  ExpectConsistentTable(map);
  for (int key : live) {
    ASSERT_NE(map.Find(key), nullptr) << key;
  }

  // A full map that loses and regains one entry at a time does not rehash at every insertion.
  TIntMap full;
  full.Reserve(1024);
  for (int key = 0; key < 1024; ++key) {
    full.InsertNew(key, key);
  }
  int storages = 0;
  const QelPair<int, int> *storage = full.begin();
  for (int key = 1024; key < 3024; ++key) {
    full.Erase(key - 1024);
    full.FindOrInsert(key);
    storages += full.begin() != storage;
    storage = full.begin();
  }
  EXPECT_LE(storages, 4);
  ExpectConsistentTable(full);
}

TEST(FastHashMap, KeyWhoseHashIsZeroIsStoredWithBit31) {
  struct ZeroHash {
    std::uint32_t operator()(int) const { return 0; }
  };
  TFastHashMap<int, int, ZeroHash> map;
  map.InsertNew(5, 50);
  map.InsertNew(6, 60);
  const std::uint32_t *slots = map.SlotWords();
  EXPECT_EQ(slots[0], 0x80000000u);
  EXPECT_EQ(slots[1], 0x80000001u);
  EXPECT_EQ(map.Find(6)->second, 60);
  EXPECT_TRUE(map.Erase(5));
  EXPECT_EQ(map.Find(6)->second, 60);
}

TEST(FastHashMap, DuplicatesFromInsertNewNeverCorruptTheTable) {
  TIntMap map;
  map.InsertNew(1, 100);
  map.InsertNew(2, 200);
  map.InsertNew(1, 101);
  EXPECT_EQ(map.size(), 3u);
  EXPECT_EQ(map.Find(1)->second, 100);
  // Erasing the middle entry moves the later duplicate into its place: its own slot, not the
  // earlier duplicate's, must follow it.
  EXPECT_TRUE(map.Erase(2));
  ExpectConsistentTable(map);
  EXPECT_EQ(map.Find(1)->second, 100);
  EXPECT_TRUE(map.Erase(1));
  EXPECT_EQ(map.Find(1)->second, 101);
  ExpectConsistentTable(map);
}

TEST(FastHashMap, RandomInsertsAndErasesMatchAnOrderedModel) {
  std::mt19937 random(20240601);
  TIntMap map;
  std::map<int, int> model;
  for (int step = 0; step < 10000; ++step) {
    const int key = static_cast<int>(random() % 600) - 100;
    if (random() % 3 != 0) {
      const auto result = map.FindOrInsert(key);
      EXPECT_EQ(result.Inserted, model.count(key) == 0);
      result.Item->second = step;
      model[key] = step;
    } else {
      EXPECT_EQ(map.Erase(key), model.erase(key) == 1);
    }
    if (step % 500 == 0) {
      ExpectConsistentTable(map);
    }
  }
  ExpectConsistentTable(map);
  ASSERT_EQ(map.size(), model.size());
  for (const auto &[key, value] : model) {
    const auto *entry = map.Find(key);
    ASSERT_NE(entry, nullptr) << key;
    EXPECT_EQ(entry->second, value);
  }
  // Erasing everything leaves no slot behind.
  for (const auto &[key, value] : model) {
    map.Erase(key);
  }
  EXPECT_EQ(map.size(), 0u);
  EXPECT_EQ(map.Capacity(), 1u);
  EXPECT_EQ(map.SlotWords()[0] | map.SlotWords()[1], 0u);
}

TEST(FastHashMap, LargeTablesShrinkWithRecomputedHashes) {
  TIntMap map;
  for (int key = 0; key < 40000; ++key) {
    map.InsertNew(key, -key);
  }
  EXPECT_EQ(map.Capacity(), 65536u); // 2^17 slots: 16 index bits, starts from the full hash
  ExpectConsistentTable(map);
  for (int key = 0; key < 20000; ++key) {
    ASSERT_TRUE(map.Erase(key));
  }
  EXPECT_EQ(map.Capacity(), 65536u);
  ExpectConsistentTable(map);
  for (int key = 20000; key < 36000; ++key) {
    ASSERT_TRUE(map.Erase(key));
  }
  // Shrank at 16384, 8192 and 4096 entries, down to 2^14 slots, whose starts the slots keep.
  EXPECT_EQ(map.Capacity(), 8192u);
  ExpectConsistentTable(map);
  for (int key = 36000; key < 40000; ++key) {
    ASSERT_EQ(map.Find(key)->second, -key);
  }
}

TEST(FastHashMap, InObjectRoomServesSmallMaps) {
  using TRoomMap =
      TFastHashMap<int, int, HashWrap::default_hash<int>, HashWrap::default_equal<int>, 16>;
  TRoomMap map;
  for (int key = 0; key < 16; ++key) {
    map.InsertNew(key, key);
  }
  EXPECT_TRUE(map.UsesInObjectRoom());
  TRoomMap copy(map);
  EXPECT_TRUE(copy.UsesInObjectRoom());
  EXPECT_TRUE(copy == map);
  map.InsertNew(16, 16);
  EXPECT_FALSE(map.UsesInObjectRoom());
  EXPECT_EQ(map.Capacity(), 32u);
  for (int key = 0; key < 10; ++key) {
    map.Erase(key);
  }
  EXPECT_TRUE(map.UsesInObjectRoom());
  for (int key = 10; key <= 16; ++key) {
    ASSERT_EQ(map.Find(key)->second, key);
  }
  TRoomMap moved(std::move(map));
  EXPECT_EQ(moved.size(), 7u);
  EXPECT_EQ(map.size(), 0u);
}

TEST(FastHashMap, CopiesCompareByContentNotOrder) {
  TIntMap a;
  TIntMap b;
  for (int key = 0; key < 20; ++key) {
    a.InsertNew(key, key * 3);
    b.InsertNew(19 - key, (19 - key) * 3);
  }
  EXPECT_TRUE(a == b);
  b.Find(7)->second = 0;
  EXPECT_FALSE(a == b);
  TIntMap c;
  c.InsertNew(1);
  c = a;
  EXPECT_TRUE(c == a);
  EXPECT_EQ(c.Capacity(), a.Capacity());
  c.Clear();
  EXPECT_EQ(c.size(), 0u);
  EXPECT_EQ(c.Capacity(), a.Capacity());
  EXPECT_FALSE(c.Contains(3));
  c.FreeStorage();
  EXPECT_EQ(c.Capacity(), 0u);
}

// A value whose copy throws once a count of copies runs out.
int FragileCopiesLeft = 0;
struct TFragile {
  int Value = 0;
  TFragile() = default;
  explicit TFragile(int value) : Value(value) {}
  TFragile(const TFragile &other) : Value(other.Value) {
    if (FragileCopiesLeft-- == 0) {
      throw std::runtime_error("copy refused");
    }
  }
  TFragile(TFragile &&) noexcept = default;
};

// A copy whose entries fail to copy half-way leaves nothing behind (the leak check of the
// sanitizer build sees the storage otherwise) and the source untouched.
TEST(FastHashMap, CopyThatThrowsLeavesNothingBehind) {
  using TFragileMap = TFastHashMap<int, TFragile>;
  TFragileMap source;
  for (int key = 0; key < 40; ++key) {
    source.InsertNew(key, key);
  }
  FragileCopiesLeft = 20;
  EXPECT_THROW(TFragileMap copy(source), std::runtime_error);
  TFragileMap target;
  target.InsertNew(7, 7);
  FragileCopiesLeft = 20;
  EXPECT_THROW(target = source, std::runtime_error);
  EXPECT_EQ(target.size(), 0u);
  EXPECT_EQ(target.Find(7), nullptr);
  target.InsertNew(8, 8);
  EXPECT_EQ(target.Find(8)->second.Value, 8);
  EXPECT_EQ(source.size(), 40u);
  EXPECT_EQ(source.Find(39)->second.Value, 39);
}

TEST(FastHashMap, SetsAndStringKeys) {
  TFastHashSet<const void *> set;
  int objects[3];
  for (int &object : objects) {
    set.InsertNew(&object);
  }
  EXPECT_TRUE(set.Contains(&objects[1]));
  set.Erase(&objects[1]);
  EXPECT_FALSE(set.Contains(&objects[1]));
  EXPECT_EQ(set.size(), 2u);

  TStringFastHashMap<int> names;
  names.FindOrInsert(TQelString<char>("Unite")).Item->second = 1;
  names.FindOrInsert(TQelString<char>("Batiment")).Item->second = 2;
  EXPECT_EQ(names.GetValueOrDefault(TQelString<char>("Batiment"), 0), 2);
  EXPECT_TRUE(names.Erase(TQelString<char>("Unite")));
  EXPECT_EQ(names.Find(TQelString<char>("Unite")), nullptr);
}

} // namespace
} // namespace Qelvane
