// Predicates that order and compare keys of the engine's ordered containers and searches: objects
// held by pointer, pairs of a fast token and an integer, pairs of file names, objects sorted by a
// flag of their three key pairs and their name, counted byte strings, values ranked by their
// place in a configured list, and the search of a 32-bit value from a given index. Each is a
// small function object so that containers and algorithms take it as their comparison.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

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

// Pairs of a fast token and a signed 32-bit integer: by the tokens' texts (a token's own order,
// never its index), then, for equal texts, by the integer.
struct TokenIntegerPairLess {
  template <class Token>
  bool operator()(const std::pair<Token, std::int32_t> &a,
                  const std::pair<Token, std::int32_t> &b) const {
    if (a.first < b.first) {
      return true;
    }
    if (b.first < a.first) {
      return false;
    }
    return a.second < b.second;
  }
};

// Pairs of file names: by the first name, then, when neither first name is less, by the second. A
// name is ordered by its alias's text first and, for equal aliases, by its path.
struct FileNamePairLess {
  template <class Name> static bool NameLess(const Name &a, const Name &b) {
    if (a.GetAlias() < b.GetAlias()) {
      return true;
    }
    if (b.GetAlias() < a.GetAlias()) {
      return false;
    }
    return a < b;
  }

  template <class Name>
  bool operator()(const std::pair<Name, Name> &a, const std::pair<Name, Name> &b) const {
    if (NameLess(a.first, b.first)) {
      return true;
    }
    if (NameLess(b.first, a.first)) {
      return false;
    }
    return NameLess(a.second, b.second);
  }
};

// The sort flag of an object keyed by three pairs of words: bit 30 of the second word of its first
// pair whose second word is negative; clear when no second word is negative.
inline bool ThreePairSortFlag(const std::int32_t (&pairs)[3][2]) {
  for (const auto &pair : pairs) {
    if (pair[1] < 0) {
      return (std::uint32_t(pair[1]) >> 30 & 1u) != 0;
    }
  }
  return false;
}

// Sorts objects keyed by three pairs of words (GetKeyPairs) and named by a token (GetName): a clear
// sort flag comes before a set one; between equal flags, the names' texts decide.
struct ThreePairObjectLess {
  template <class T> bool operator()(const T *a, const T *b) const {
    const bool flagA = ThreePairSortFlag(a->GetKeyPairs());
    const bool flagB = ThreePairSortFlag(b->GetKeyPairs());
    if (flagA != flagB) {
      return !flagA;
    }
    return a->GetName() < b->GetName();
  }
};

// Byte strings that carry their length (data and size): the same string is equal, strings of
// different lengths are not, otherwise every byte must match (NUL bytes included).
struct CountedBytesEqual {
  template <class Bytes> bool operator()(const Bytes &a, const Bytes &b) const {
    if (&a == &b) {
      return true;
    }
    if (a.size() != b.size()) {
      return false;
    }
    return a.size() == 0 || std::memcmp(a.data(), b.data(), a.size() * sizeof(*a.data())) == 0;
  }
};

// Ranks values by their last position in an ordered list (the generation parameters' lead-order
// lists): a precedes b when a's last position is before b's; a value missing from the list comes
// after every listed value, so with an empty list no value precedes another. The list is
// referenced, not copied: it must outlive the predicate.
template <class List> class LastListPositionLess {
public:
  using TValue = typename List::value_type;

  explicit LastListPositionLess(const List &list) : Ordered(&list) {}

  bool operator()(const TValue &a, const TValue &b) const { return Position(a) < Position(b); }

private:
  // The last index of the value, or the list's size when it is missing.
  std::size_t Position(const TValue &value) const {
    for (std::size_t i = Ordered->size(); i-- > 0;) {
      if ((*Ordered)[i] == value) {
        return i;
      }
    }
    return Ordered->size();
  }

  const List *Ordered;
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
