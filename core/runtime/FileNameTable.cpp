#include "core/runtime/FileNameTable.h"

#include "core/memory/BlockPool.h"
#include "core/platform/DebugOutput.h"
#include "core/platform/Thread.h"
#include "core/runtime/AsciiCase.h"
#include "core/runtime/Exception.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/FileName.h"
#include "core/runtime/OnceInit.h"
#include "core/runtime/QelStringHash.h"
#include "core/runtime/Vector.h"

#include <memory>
#include <new>

namespace Qelvane::Detail {

namespace {

// Nodes and child maps come from pools carving 512 blocks per chunk: paths are many and small.
constexpr std::int32_t kBlocksPerChunk = 512;
constexpr std::uintptr_t kSingleChildTag = 1;
constexpr std::uintptr_t kChildMapTag = 2;
constexpr std::uintptr_t kTagMask = 3;

// Component texts as the map sees them: a stored key points into the table's text by offset
// (the text grows and moves), a looked-up key at the caller's characters.
struct TComponentKey {
  const std::string *Base;
  const char *Text;
  std::uint32_t Start;
  std::uint32_t Length;
  std::uint32_t Hash;

  const char *Data() const { return Base != nullptr ? Base->data() + Start : Text; }
  bool operator==(const TComponentKey &other) const {
    return Length == other.Length && AsciiCompareNoCaseN(Data(), other.Data(), Length) == 0;
  }
};

struct TComponentKeyHash {
  std::uint32_t operator()(const TComponentKey &key) const { return key.Hash; }
};

// Children of a node with more than one child, keyed by component id (the integer hash).
using TChildMap = TFastHashMap<std::uint32_t, TFileNameNode *>;

static_assert(sizeof(TFileNameNode) % 8 == 0 && sizeof(TChildMap) % 8 == 0,
              "pool blocks keep the two low bits of their address free for the child tags");

std::atomic<TFileNameTable *> GlobalTable{nullptr};

} // namespace

struct TFileNameTable::TImpl {
  // Every component text, each followed by "/".
  std::string ComponentText;
  TFastHashMap<TComponentKey, std::uint32_t, TComponentKeyHash> ComponentMap;
  // (start, end) of each component in ComponentText, by id.
  evector<QelPair<std::uint32_t, std::uint32_t>> ComponentRanges;
  TBlockPool NodePool{sizeof(TFileNameNode), Domain::DefaultDomain(), "TFileNameNode",
                      kBlocksPerChunk};
  TBlockPool ChildMapPool{sizeof(TChildMap), Domain::DefaultDomain(), "TFileNameChildSet",
                          kBlocksPerChunk};
  TOnceState GeneratedDataRootOnce;
  std::unique_ptr<TFileName> GeneratedDataRoot;
};

TFileNameTable *GetFileNameTable() {
  return GlobalTable.load(std::memory_order_acquire);
}

TFileNameTable &RequireFileNameTable() {
  TFileNameTable *table = GetFileNameTable();
  if (table == nullptr) {
    throw EException("File names used before the core start-up");
  }
  return *table;
}

TFileNameTable::TFileNameTable() : Impl(new TImpl) {
  Root.ReferenceCount.store(1, std::memory_order_relaxed);
  Root.Parent = nullptr;
  Root.ComponentId = 0;
  Root.Children = 0;
  DotDotId = InternComponent("..", 2);
}

void TFileNameTable::ReleaseCachedNames() {
  Impl->GeneratedDataRoot.reset();
}

template <class Visit> void TFileNameTable::ForEachNode(TFileNameNode *node, const Visit &visit) {
  const std::uintptr_t children = node->Children;
  if ((children & kTagMask) == kSingleChildTag) {
    ForEachNode(reinterpret_cast<TFileNameNode *>(children & ~kTagMask), visit);
  } else if ((children & kTagMask) == kChildMapTag) {
    for (const auto &entry : *reinterpret_cast<TChildMap *>(children & ~kTagMask)) {
      ForEachNode(entry.second, visit);
    }
  }
  visit(node);
}

TFileNameTable::~TFileNameTable() {
  // Nodes still referenced are exactly the nodes still in the tree: walk it (the pools' own walks
  // need the thread-local heaps, which are gone by the time the core cleans this table up).
  std::string leaked;
  ForEachNode(&Root, [this, &leaked](TFileNameNode *node) {
    if (node->Parent != nullptr) {
      AppendComponentText(node->ComponentId, leaked);
      leaked += ", ";
    }
    if ((node->Children & kTagMask) == kChildMapTag) {
      std::destroy_at(reinterpret_cast<TChildMap *>(node->Children & ~kTagMask));
    }
  });
  if (Root.ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1) {
    Platform::WriteDebugOutput("Des TFileName sont leak\xC3\xA9s!!! Voici une liste des tokens "
                               "leak\xC3\xA9s:\n" +
                               leaked + "\n");
  }
  delete Impl;
}

std::uint32_t TFileNameTable::InternComponent(const char *text, std::size_t length) {
  const TComponentKey key{nullptr, text, 0, static_cast<std::uint32_t>(length),
                          StringHash::HashIgnoringCase(text, length)};
  TScopedLock lock(Lock, "TFileNameTable");
  if (const auto *entry = Impl->ComponentMap.Find(key)) {
    return entry->second;
  }
  const auto id = static_cast<std::uint32_t>(Impl->ComponentRanges.size());
  const auto start = static_cast<std::uint32_t>(Impl->ComponentText.size());
  Impl->ComponentRanges.push_back({start, start + key.Length});
  try {
    Impl->ComponentText.append(text, length);
    Impl->ComponentText += '/';
    Impl->ComponentMap.InsertNew(
        TComponentKey{&Impl->ComponentText, nullptr, start, key.Length, key.Hash}, id);
  } catch (...) {
    Impl->ComponentRanges.pop_back();
    Impl->ComponentText.resize(start);
    throw;
  }
  return id;
}

void TFileNameTable::AppendComponentText(std::uint32_t componentId, std::string &out) const {
  const auto &range = Impl->ComponentRanges[componentId];
  out.append(Impl->ComponentText, range.first, range.second - range.first);
}

TFileNameNode *TFileNameTable::FindChild(TFileNameNode *parent, std::uint32_t componentId) const {
  const std::uintptr_t children = parent->Children;
  if ((children & kTagMask) == kSingleChildTag) {
    auto *child = reinterpret_cast<TFileNameNode *>(children & ~kTagMask);
    return child->ComponentId == componentId ? child : nullptr;
  }
  if ((children & kTagMask) == kChildMapTag) {
    const auto *map = reinterpret_cast<const TChildMap *>(children & ~kTagMask);
    const auto *entry = map->Find(componentId);
    return entry != nullptr ? entry->second : nullptr;
  }
  return nullptr;
}

void TFileNameTable::AddChild(TFileNameNode *parent, TFileNameNode *child) {
  const std::uintptr_t children = parent->Children;
  if (children == 0) {
    parent->Children = reinterpret_cast<std::uintptr_t>(child) | kSingleChildTag;
    return;
  }
  if ((children & kTagMask) == kSingleChildTag) {
    auto *only = reinterpret_cast<TFileNameNode *>(children & ~kTagMask);
    void *block = Impl->ChildMapPool.Allocate();
    auto *map = ::new (block) TChildMap();
    try {
      map->InsertNew(only->ComponentId, only);
      map->InsertNew(child->ComponentId, child);
    } catch (...) {
      std::destroy_at(map);
      Impl->ChildMapPool.Free(block);
      throw;
    }
    parent->Children = reinterpret_cast<std::uintptr_t>(map) | kChildMapTag;
    return;
  }
  reinterpret_cast<TChildMap *>(children & ~kTagMask)->InsertNew(child->ComponentId, child);
}

void TFileNameTable::RemoveChild(TFileNameNode *parent, TFileNameNode *child) {
  const std::uintptr_t children = parent->Children;
  if ((children & kTagMask) == kSingleChildTag) {
    parent->Children = 0;
    return;
  }
  auto *map = reinterpret_cast<TChildMap *>(children & ~kTagMask);
  map->Erase(child->ComponentId);
  if (map->size() == 1) {
    TFileNameNode *remaining = map->begin()->second;
    std::destroy_at(map);
    Impl->ChildMapPool.Free(map);
    parent->Children = reinterpret_cast<std::uintptr_t>(remaining) | kSingleChildTag;
  }
}

TFileNameNode *TFileNameTable::GetOrCreateChild(TFileNameNode *parent, std::uint32_t componentId) {
  for (;;) {
    {
      TScopedLock lock(Lock, "TFileNameTable");
      TFileNameNode *child = FindChild(parent, componentId);
      if (child == nullptr) {
        void *block = Impl->NodePool.Allocate();
        auto *node = ::new (block) TFileNameNode{{1}, parent, componentId, 0};
        try {
          AddChild(parent, node);
        } catch (...) {
          Impl->NodePool.Free(block);
          throw;
        }
        parent->ReferenceCount.fetch_add(1, std::memory_order_relaxed);
        return node;
      }
      // A node whose count already reached 0 is being removed by its last holder: never revive
      // it, wait until it has left the tree and create a new one.
      std::int32_t count = child->ReferenceCount.load(std::memory_order_relaxed);
      while (count != 0) {
        if (child->ReferenceCount.compare_exchange_weak(count, count + 1,
                                                        std::memory_order_acq_rel)) {
          return child;
        }
      }
    }
    Platform::SpinPause();
  }
}

void TFileNameTable::AddReference(TFileNameNode *node) {
  if (node != nullptr) {
    node->ReferenceCount.fetch_add(1, std::memory_order_relaxed);
  }
}

void TFileNameTable::Release(TFileNameNode *node) {
  while (node != nullptr && node->Parent != nullptr) {
    if (node->ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1) {
      return;
    }
    TFileNameNode *parent = node->Parent;
    {
      TScopedLock lock(Lock, "TFileNameTable");
      RemoveChild(parent, node);
      Impl->NodePool.Free(node);
    }
    node = parent;
  }
  if (node != nullptr) {
    // The root: only its count moves; it never leaves.
    node->ReferenceCount.fetch_sub(1, std::memory_order_acq_rel);
  }
}

const TFileName &TFileNameTable::GetGeneratedDataRoot() {
  Impl->GeneratedDataRootOnce.Run(
      [this] { Impl->GeneratedDataRoot = std::make_unique<TFileName>(TMountAliasToken("ZZ"), TFileName::FromPath("Gen")); });
  return *Impl->GeneratedDataRoot;
}

} // namespace Qelvane::Detail

namespace Qelvane {

void CreateFileNameTable() {
  if (Detail::GlobalTable.load(std::memory_order_acquire) == nullptr) {
    Detail::GlobalTable.store(new Detail::TFileNameTable(), std::memory_order_release);
  }
}

void DestroyFileNameTable() {
  Detail::TFileNameTable *table = Detail::GlobalTable.load(std::memory_order_acquire);
  if (table == nullptr) {
    return;
  }
  table->ReleaseCachedNames();
  Detail::GlobalTable.store(nullptr, std::memory_order_release);
  delete table;
}

} // namespace Qelvane
