// The open set of the map's graph searches: a binary min-heap in an array (children of k at 2k + 1
// and 2k + 2) with one fixed discipline, so that entries with equal keys leave in the same order
// on every machine. Push moves the new entry up while its parent's key is strictly greater. Pop
// takes the root, moves the hole down to the child of smaller key (the right one on equal keys, the
// left when it is the only one), then moves the former last entry up from the hole.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace Qelvane::IA {

template <class Key, class Value> class TSearchHeap {
public:
  struct TEntry {
    Key K;
    Value V;
  };

  void Reserve(std::size_t count) { Entries.reserve(count); }
  bool IsEmpty() const { return Entries.empty(); }
  std::size_t GetSize() const { return Entries.size(); }
  void Clear() { Entries.clear(); }

  // Adds the entry.
  void Push(Key key, Value value) {
    Entries.push_back(TEntry{key, value});
    SiftUp(Entries.size() - 1);
  }

  // Removes and returns the entry of least key; the heap must not be empty.
  TEntry Pop() {
    const TEntry top = Entries[0];
    std::size_t hole = 0;
    const std::size_t size = Entries.size();
    for (;;) {
      const std::size_t left = 2 * hole + 1;
      if (left >= size) {
        break;
      }
      const std::size_t right = left + 1;
      std::size_t child = left;
      if (right < size && !(Entries[left].K < Entries[right].K)) {
        child = right;
      }
      Entries[hole] = Entries[child];
      hole = child;
    }
    const TEntry last = Entries[size - 1];
    Entries.pop_back();
    if (hole < Entries.size()) {
      Entries[hole] = last;
      SiftUp(hole);
    }
    return top;
  }

private:
  void SiftUp(std::size_t index) {
    const TEntry entry = Entries[index];
    while (index > 0) {
      const std::size_t parent = (index - 1) / 2;
      if (!(entry.K < Entries[parent].K)) {
        break;
      }
      Entries[index] = Entries[parent];
      index = parent;
    }
    Entries[index] = entry;
  }

  std::vector<TEntry> Entries;
};

} // namespace Qelvane::IA
