// The canonical form of a typed expression: the tree flattened in post-order (children before
// their parent, a shared sub-node once at its first place, the root last), cut at the nodes that
// a generated node takes as parameters instead of compiling them (constants, slower uniform
// sub-trees, nodes without a description, nodes over objects). Its MD5 digest is the key under
// which a generated node that computes the whole region at once is registered, so that typing
// can replace an interpreted sub-tree by compiled code. Lives for one lookup.
#pragma once

#include "core/runtime/FastHashMap.h"
#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"
#include "evaluable/EvaluableOverloadRegistry.h"

#include <cstdint>

namespace Qelvane::Evaluable {

class TAbstractTypedEvaluable;
class TTypingFrame;

// One recorded node: its children's indices (none for a parameter), its index and whether it is
// a parameter of the generated node.
struct TCanonicalItem {
  // Most nodes have at most four children.
  static constexpr std::uint32_t InPlaceChildCount = 4;

  TAbstractTypedEvaluable *Node = nullptr;
  TContiguousVectorWithInSituStorage<std::uint32_t, InPlaceChildCount> Children;
  std::uint32_t Index = 0;
  bool Leaf = false;
};

struct TCanonicalNodeHash {
  std::uint32_t operator()(const TAbstractTypedEvaluable *node) const;
};

class TCanonicalForm {
public:
  // Written in place of a parameter's sub-tree: a value no index of a real tree reaches.
  static constexpr std::uint32_t LeafMarker = 0x12348526u;
  // The room of the item list: most compilable regions are smaller.
  static constexpr std::uint32_t InPlaceItemCount = 32;

  // Records the tree under the root (the form must be empty).
  void Flatten(TAbstractTypedEvaluable &root);
  // The MD5 of the form: item count, then per item the marker or the child indices and the
  // description text, then the item's non-uniform byte; every integer 32-bit little-endian.
  TGeneratedDigest ComputeDigest() const;

  std::uint32_t GetItemCount() const { return Items.size(); }
  const TCanonicalItem &GetItem(std::uint32_t index) const { return Items[index]; }

  // True when the node is a parameter of the region under its parent (null for the root).
  static bool IsLeaf(const TAbstractTypedEvaluable &node, const TAbstractTypedEvaluable *parent);

private:
  void Walk(TAbstractTypedEvaluable &node, const TAbstractTypedEvaluable *parent);

  TFastHashMap<TAbstractTypedEvaluable *, std::uint32_t, TCanonicalNodeHash> Indices;
  TContiguousVectorWithInSituStorage<TCanonicalItem, InPlaceItemCount> Items;
};

// The answer of a generated-node lookup: the node (null when none) and whether the digest was
// computed, which makes the answer final for the looked-up node.
struct TGeneratedLookup {
  TAbstractTypedEvaluable *Node = nullptr;
  bool DigestComputed = false;
};

// Looks the node's canonical form up among the registered generated nodes; a node without
// children, a constant or a form too small for the node gives no digest.
TGeneratedLookup FindGeneratedNode(TAbstractTypedEvaluable &node, TTypingFrame *frame);
// The registration name of a digest: "CodeGen" and its 32 lower-case hexadecimal digits.
TQelString<char> FormatGeneratedName(const TGeneratedDigest &digest);

} // namespace Qelvane::Evaluable
