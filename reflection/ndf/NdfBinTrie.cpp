#include "reflection/ndf/NdfBinTrie.h"

#include "reflection/ndf/NdfBinByteSink.h"
#include "reflection/ndf/NdfBinFormat.h"

#include <algorithm>
#include <cstring>

namespace Qelvane::NdfBin {

namespace TrieDetail {

// Bytes of a node before its child offsets: segment, value, child count.
constexpr std::size_t kNodeHeaderSize = 12;

using TEntryList = evector<const TTrieEntry *>;

// Writes the node of a group of names that share their first depth segments (sorted), then its
// children.
void WriteGroup(TByteSink &out, const TTrieEntry *const *first, const TTrieEntry *const *last,
                std::uint32_t depth) {
  const std::uint32_t segment = depth == 1 ? 0 : (*first)->Segments[depth - 1];
  std::uint32_t value = kNoIndex;
  if (first != last && (*first)->Segments.size() == depth) {
    value = (*first)->Value;
    ++first;
  }
  // Equal names sort together: later copies of the name that ends here are dropped.
  while (first != last && (*first)->Segments.size() == depth) {
    ++first;
  }
  std::uint32_t childCount = 0;
  for (const TTrieEntry *const *run = first; run != last;) {
    const std::uint32_t childSegment = (*run)->Segments[depth];
    while (run != last && (*run)->Segments[depth] == childSegment) {
      ++run;
    }
    ++childCount;
  }
  out.AppendU32(segment);
  out.AppendU32(value);
  out.AppendU32(childCount);
  const std::size_t offsets = out.Reserve(std::size_t(childCount) * 4);
  std::size_t slot = offsets;
  for (const TTrieEntry *const *run = first; run != last;) {
    const std::uint32_t childSegment = (*run)->Segments[depth];
    const TTrieEntry *const *runEnd = run;
    while (runEnd != last && (*runEnd)->Segments[depth] == childSegment) {
      ++runEnd;
    }
    out.PatchU32(slot, static_cast<std::uint32_t>(out.size() - offsets));
    slot += 4;
    WriteGroup(out, run, runEnd, depth + 1);
    run = runEnd;
  }
}

std::uint32_t ReadU32(const unsigned char *bytes, std::size_t offset) {
  std::uint32_t value;
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

} // namespace TrieDetail

void WriteTrie(TByteSink &out, const TTrieEntries &entries) {
  TrieDetail::TEntryList sorted;
  sorted.Reserve(entries.size());
  for (const TTrieEntry &entry : entries) {
    if (!entry.Segments.empty()) {
      sorted.push_back(&entry);
    }
  }
  if (sorted.empty()) {
    return;
  }
  // Segment by segment after the shared first one; a prefix before the names it starts.
  std::stable_sort(sorted.begin(), sorted.end(), [](const TTrieEntry *a, const TTrieEntry *b) {
    return std::lexicographical_compare(a->Segments.begin() + 1, a->Segments.end(),
                                        b->Segments.begin() + 1, b->Segments.end());
  });
  TrieDetail::WriteGroup(out, sorted.begin(), sorted.end(), 1);
}

ETrieRead ReadTrieNodes(const unsigned char *bytes, std::size_t size, TTrieNodes &nodes,
                        std::size_t &faultOffset) {
  nodes.Clear();
  faultOffset = 0;
  if (size == 0) {
    return ETrieRead::Read;
  }
  struct TPending {
    std::size_t Position;
    std::uint32_t Parent;
    std::uint32_t Depth;
  };
  evector<TPending> pending;
  pending.push_back(TPending{0, kNoIndex, 1});
  // Nodes do not overlap in a well-formed trie: more visits than room for nodes means that
  // offsets share subtrees, which could otherwise multiply the work without bound.
  std::size_t budget = size / TrieDetail::kNodeHeaderSize;
  const auto fail = [&](ETrieRead why, std::size_t offset) {
    nodes.Clear();
    faultOffset = offset;
    return why;
  };
  while (!pending.empty()) {
    const TPending node = pending.back();
    pending.pop_back();
    if (budget-- == 0 || node.Position > size ||
        size - node.Position < TrieDetail::kNodeHeaderSize) {
      return fail(ETrieRead::Malformed, node.Position);
    }
    if (node.Depth > kMaxNameDepth) {
      return fail(ETrieRead::TooDeep, node.Position);
    }
    const std::uint32_t childCount = TrieDetail::ReadU32(bytes, node.Position + 8);
    const std::size_t offsets = node.Position + TrieDetail::kNodeHeaderSize;
    if (childCount > (size - offsets) / 4) {
      return fail(ETrieRead::Malformed, node.Position);
    }
    TTrieNode &read = nodes.emplace_back();
    read.Parent = node.Parent;
    read.Segment = TrieDetail::ReadU32(bytes, node.Position);
    read.Value = TrieDetail::ReadU32(bytes, node.Position + 4);
    read.Depth = static_cast<std::uint16_t>(node.Depth);
    read.IsEntry = read.Value != kNoIndex || childCount == 0;
    const std::uint32_t index = nodes.size() - 1;
    const std::size_t offsetsEnd = offsets + std::size_t(childCount) * 4;
    // Pushed last child first, so that children come out in their stored order.
    for (std::uint32_t c = childCount; c-- > 0;) {
      const std::size_t child = offsets + TrieDetail::ReadU32(bytes, offsets + std::size_t(c) * 4);
      if (child < offsetsEnd) {
        return fail(ETrieRead::Malformed, node.Position);
      }
      pending.push_back(TPending{child, index, node.Depth + 1});
    }
  }
  return ETrieRead::Read;
}

void GetTrieNodeSegments(const TTrieNodes &nodes, std::uint32_t node,
                         TContiguousVectorWithInSituStorage<std::uint32_t, 8> &segments) {
  segments.Resize(nodes[node].Depth);
  for (std::uint32_t at = node, slot = nodes[node].Depth; at != kNoIndex; at = nodes[at].Parent) {
    segments[--slot] = nodes[at].Segment;
  }
}

bool ReadTrie(const unsigned char *bytes, std::size_t size, TTrieEntries &entries) {
  entries.Clear();
  TTrieNodes nodes;
  std::size_t faultOffset = 0;
  if (ReadTrieNodes(bytes, size, nodes, faultOffset) != ETrieRead::Read) {
    return false;
  }
  for (std::uint32_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].IsEntry) {
      TTrieEntry &entry = entries.emplace_back();
      GetTrieNodeSegments(nodes, i, entry.Segments);
      entry.Value = nodes[i].Value;
    }
  }
  return true;
}

bool ReadTrieNames(const unsigned char *bytes, std::size_t size,
                   const evector<RTTI::TClassNameToken> &segments, TTrieNames &names) {
  names.Clear();
  TTrieEntries entries;
  if (!ReadTrie(bytes, size, entries)) {
    return false;
  }
  names.Reserve(entries.size());
  for (const TTrieEntry &entry : entries) {
    auto &named = names.emplace_back();
    for (const std::uint32_t segment : entry.Segments) {
      if (segment >= segments.size()) {
        names.Clear();
        return false;
      }
      named.first.Append(segments[segment]);
    }
    named.second = entry.Value;
  }
  return true;
}

} // namespace Qelvane::NdfBin
