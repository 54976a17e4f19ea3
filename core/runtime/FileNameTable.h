// The one global table behind file names: the interned component texts (one string with offsets)
// and the tree of path nodes, one node per distinct path, each holding a reference on its
// parent. A file name is a reference on its leaf node, so copying, comparing and hashing a name
// never touches text. Internal to the file-name code; other code uses TFileName.
#pragma once

#include "core/runtime/CriticalSection.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Qelvane {

class TFileName;

namespace Detail {

// One path node, from the table's node pool.
struct TFileNameNode {
  // References held by file names and by child nodes.
  std::atomic<std::int32_t> ReferenceCount;
  // The parent node; null only for the root.
  TFileNameNode *Parent;
  // Index of the component text.
  std::uint32_t ComponentId;
  // No child (0), the only child (pointer | 1) or a child map (pointer | 2).
  std::uintptr_t Children;
};

class TFileNameTable;

// The table, or null before its creation and after its destruction.
TFileNameTable *GetFileNameTable();
// The table; throws EException when it does not exist.
TFileNameTable &RequireFileNameTable();

class TFileNameTable {
public:
  TFileNameTable();
  // Drops the root's permanent reference and reports the nodes still referenced.
  ~TFileNameTable();
  TFileNameTable(const TFileNameTable &) = delete;
  TFileNameTable &operator=(const TFileNameTable &) = delete;

  // The id of a component text (compared ignoring case), interning it on first sight.
  std::uint32_t InternComponent(const char *text, std::size_t length);
  // The id of "..".
  std::uint32_t GetDotDotId() const { return DotDotId; }
  // The node without parent under which every path hangs.
  TFileNameNode *GetRoot() { return &Root; }

  // The child of `parent` with the component id, created when absent; returned with one more
  // reference for the caller.
  TFileNameNode *GetOrCreateChild(TFileNameNode *parent, std::uint32_t componentId);
  // One more reference on a node (null does nothing).
  static void AddReference(TFileNameNode *node);
  // Drops one reference; a node whose count reaches 0 leaves the tree and releases its parent.
  void Release(TFileNameNode *node);

  // Appends the component text of the id; the caller holds GetLock().
  void AppendComponentText(std::uint32_t componentId, std::string &out) const;
  // Guards the component texts and the tree.
  TCriticalSection &GetLock() { return Lock; }

  // The generated-data root ("ZZ:Gen"), made once per table.
  const TFileName &GetGeneratedDataRoot();
  // Releases the names the table caches for others, before it leaves.
  void ReleaseCachedNames();

private:
  struct TImpl;
  void AddChild(TFileNameNode *parent, TFileNameNode *child);
  void RemoveChild(TFileNameNode *parent, TFileNameNode *child);
  TFileNameNode *FindChild(TFileNameNode *parent, std::uint32_t componentId) const;
  // Visits the subtree's nodes, children before their parent.
  template <class Visit> void ForEachNode(TFileNameNode *node, const Visit &visit);

  mutable TCriticalSection Lock;
  TImpl *Impl;
  TFileNameNode Root;
  std::uint32_t DotDotId = 0;
};

} // namespace Detail

// Creates the file-name table with ".." interned as component 0 (core start-up).
void CreateFileNameTable();
// Destroys it (core clean-up); names still alive then release nothing.
void DestroyFileNameTable();

} // namespace Qelvane
