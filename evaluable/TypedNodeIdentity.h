// When two typed nodes are the same computation: the same class and variant on the same children
// in the same order. Sharing identical nodes lets typing build each distinct sub-expression once.
// The class is known by its per-class static tag (GetClassTag), not by the address of its table of
// virtual functions, which the compiler may merge or duplicate; addresses are compared whole.
#pragma once

#include "evaluable/AbstractTypedEvaluable.h"

#include <cstdint>

namespace Qelvane::Evaluable {

// The 32 bits of an address that hashing mixes: its two halves folded.
inline std::uint32_t FoldNodeAddress(const void *address) {
  const auto word = std::uint64_t(reinterpret_cast<std::uintptr_t>(address));
  return std::uint32_t(word ^ (word >> 32));
}

// Hash of a node's identity: h = count·1499 + (tag XOR 0xD2BF17C1), then for each child
// h = ((h >> 2) + 2h) XOR child, in 32-bit arithmetic.
inline std::uint32_t HashTypedNodeIdentity(const TAbstractTypedEvaluable &node) {
  // Odd multiplier and salt that spread small child counts and tags over the word.
  constexpr std::uint32_t CountMultiplier = 1499;
  constexpr std::uint32_t TagSalt = 0xD2BF17C1u;
  std::uint32_t h =
      node.GetChildCount() * CountMultiplier + (FoldNodeAddress(node.GetClassTag()) ^ TagSalt);
  for (std::uint32_t i = 0; i < node.GetChildCount(); ++i) {
    h = ((h >> 2) + 2 * h) ^ FoldNodeAddress(node.GetChild(i));
  }
  return h;
}

// True when both are the same node, or of the same class and variant on the same children.
inline bool AreIdenticalTypedNodes(const TAbstractTypedEvaluable &a,
                                   const TAbstractTypedEvaluable &b) {
  if (&a == &b) {
    return true;
  }
  if (a.GetClassTag() != b.GetClassTag() || a.GetChildCount() != b.GetChildCount()) {
    return false;
  }
  for (std::uint32_t i = 0; i < a.GetChildCount(); ++i) {
    if (a.GetChild(i) != b.GetChild(i)) {
      return false;
    }
  }
  return true;
}

} // namespace Qelvane::Evaluable
