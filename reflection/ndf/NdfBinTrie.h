// The name tries of NDF binaries ("IMPR" for imported names, "EXPR" for exported ones): a set of
// database names, each a sequence of segment indices into the file's "TRAN" table with a u32
// value, stored as a tree that shares leading segments. A node is its segment, its value (or
// none), its child count and one offset per child, relative to its first offset word; children
// follow their parent, each whole subtree before the next, in ascending segment order. The root
// stands for the first segment, which every name shares (the database root "$", segment 0).
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/ReflectionTokens.h"

#include <cstddef>
#include <cstdint>

namespace Qelvane::NdfBin {

class TByteSink;

// One name of a trie.
struct TTrieEntry {
  // Segment indices into "TRAN", the shared first segment included.
  TContiguousVectorWithInSituStorage<std::uint32_t, 8> Segments;
  // The value of the name; kNoIndex on a name declared without value.
  std::uint32_t Value = 0;
};
using TTrieEntries = evector<TTrieEntry>;

// Appends the trie of the entries (nothing for none). The root takes segment 0 whatever the
// names' first segment; of two equal names only the first is kept; empty names are skipped.
void WriteTrie(TByteSink &out, const TTrieEntries &entries);

// One node of a trie as read. Nodes come in trie order (each before its children, each child's
// whole subtree before the next child), so a reader can keep the current name as a path that it
// cuts to the node's depth and extends by its segment: no name is ever copied whole.
struct TTrieNode {
  // The index of the parent node; kNoIndex for the root.
  std::uint32_t Parent = 0;
  // The segment index into "TRAN" (not checked here).
  std::uint32_t Segment = 0;
  // The value of the name ending here, or kNoIndex.
  std::uint32_t Value = 0;
  // Segments of the node's name, the root's included (1 for the root).
  std::uint16_t Depth = 0;
  // True for an entry: a leaf, or an inner node with a value.
  bool IsEntry = false;
};
using TTrieNodes = evector<TTrieNode>;

enum class ETrieRead {
  Read,
  // A node, a child count or an offset outside the bytes, or a child that does not follow its
  // parent.
  Malformed,
  // A node deeper than kMaxNameDepth.
  TooDeep,
};

// Reads every node of a trie in trie order (none for an empty trie). On failure the nodes are
// cleared and faultOffset receives the offset of the node at fault.
ETrieRead ReadTrieNodes(const unsigned char *bytes, std::size_t size, TTrieNodes &nodes,
                        std::size_t &faultOffset);

// The segment indices of a node's name, root first.
void GetTrieNodeSegments(const TTrieNodes &nodes, std::uint32_t node,
                         TContiguousVectorWithInSituStorage<std::uint32_t, 8> &segments);

// The entries of a trie in trie order (each leaf, and each inner node with a value): true on
// success; false, with no entry, when ReadTrieNodes fails.
bool ReadTrie(const unsigned char *bytes, std::size_t size, TTrieEntries &entries);

// A trie's names as database names, each with its value: the entries of ReadTrie with every
// segment index replaced by its token of "TRAN" (read into segments). False, with no name, when
// the trie is malformed or a segment index lies past the table.
using TTrieNames = evector<QelPair<TNdfName, std::uint32_t>>;
bool ReadTrieNames(const unsigned char *bytes, std::size_t size,
                   const evector<RTTI::TClassNameToken> &segments, TTrieNames &names);

} // namespace Qelvane::NdfBin
