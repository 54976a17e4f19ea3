// Predicates that order and compare objects held by pointer, as keys of ordered containers and
// searches, and the search of a 32-bit value from a given index. Keys of particular types (token
// pairs, file-name pairs) keep their predicates beside their types.
#pragma once

#include <cstdint>

namespace Qelvane {

// Two object pointers are equal when they are the same pointer, or both non-null and the objects
// are equal; a null and a non-null pointer are not.
struct PointeeEqual {
  template <class T> bool operator()(const T *a, const T *b) const {
    if (a == b) {
      return true;
    }
    return a != nullptr && b != nullptr && *a == *b;
  }
};

// Orders object pointers by their objects: equal pointers are not less, a null pointer is less
// than a non-null one, otherwise the objects' own order decides.
struct PointeeLess {
  template <class T> bool operator()(const T *a, const T *b) const {
    if (a == b || b == nullptr) {
      return false;
    }
    return a == nullptr || *a < *b;
  }
};

// The first index in [start, end) whose element equals the key, else the sequence's size.
template <class Sequence>
std::uint32_t FindFromIndex(const Sequence &sequence, std::uint32_t start, std::uint32_t end,
                            std::uint32_t key) {
  for (std::uint32_t i = start; i < end && i < sequence.size(); ++i) {
    if (static_cast<std::uint32_t>(sequence[i]) == key) {
      return i;
    }
  }
  return static_cast<std::uint32_t>(sequence.size());
}

} // namespace Qelvane
