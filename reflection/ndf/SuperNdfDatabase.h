// The mechanics of the NDF object database: a tree of name nodes under the root "$", an index
// from each attached object to its node, and the one recursive lock that guards both. What the
// game's database adds on top (the objects' exported bit, path look-ups, reports) is TNdfDatabase;
// the virtual operations here are the points where it hooks in.
#pragma once

#include "core/runtime/CriticalSection.h"
#include "core/runtime/FastHashMap.h"

#include <cstdint>

namespace Qelvane {

struct TNdfDatabaseNode;

namespace RTTI {
class TBaseClass;
} // namespace RTTI

class TSuperNdfDatabase {
public:
  using TObjectIndex = TFastHashMap<const RTTI::TBaseClass *, TNdfDatabaseNode *>;

  // An empty tree: the root "$" alone.
  TSuperNdfDatabase();
  TSuperNdfDatabase(const TSuperNdfDatabase &) = delete;
  TSuperNdfDatabase &operator=(const TSuperNdfDatabase &) = delete;

  // Under the lock: the node's previous object, if any, is detached (DetachNode); the object then
  // goes into the node, counted and indexed, and OnObjectAttached tells about it. An object
  // attached elsewhere leaves its previous node first (one node per object).
  virtual void SetNodeObject(TNdfDatabaseNode *node, RTTI::TBaseClass *object);
  // Whether attached objects are indexed (so their node is found from the object).
  virtual bool KeepsObjectIndex() const;
  // Under the lock: the node's object leaves the index and the node, and is uncounted.
  virtual void DetachNode(TNdfDatabaseNode *node);
  // The root "$".
  virtual TNdfDatabaseNode *GetRootNode() const;
  // Predicates kept for derived databases; both answer true here.
  virtual bool AcceptsObject(const RTTI::TBaseClass *object) const;
  virtual bool AcceptsRemoval(const RTTI::TBaseClass *object) const;
  // Called under the lock for every object that SetNodeObject attaches; nothing here.
  virtual void OnObjectAttached(RTTI::TBaseClass *object);
  // Where relative names start: the root.
  virtual TNdfDatabaseNode *GetHomeNode() const;
  // Frees every node.
  virtual ~TSuperNdfDatabase();

  // The database lock; hold it while using nodes that other threads may remove.
  TCriticalSection &GetLock() const { return Lock; }
  // Objects attached to nodes.
  std::uint32_t GetAttachedObjectCount() const { return AttachedObjectCount; }

protected:
  // Frees a node and everything below it (each child first leaves its parent's children).
  static void FreeSubtree(TNdfDatabaseNode *node);

  mutable TCriticalSection Lock;
  std::uint32_t AttachedObjectCount = 0;
  TObjectIndex ObjectIndex;
  TNdfDatabaseNode *Root;
};

} // namespace Qelvane
