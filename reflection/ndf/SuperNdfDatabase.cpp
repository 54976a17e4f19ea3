#include "reflection/ndf/SuperNdfDatabase.h"

#include "reflection/ndf/NdfDatabaseNode.h"
#include "reflection/ndf/NdfNameMarkers.h"
#include "reflection/rtti/BaseClass.h"

namespace Qelvane {

TSuperNdfDatabase::TSuperNdfDatabase()
    : Root(new TNdfDatabaseNode(TNdfNameSpecialElements::Get().Root, nullptr)) {}

TSuperNdfDatabase::~TSuperNdfDatabase() {
  FreeSubtree(Root);
}

void TSuperNdfDatabase::SetNodeObject(TNdfDatabaseNode *node, RTTI::TBaseClass *object) {
  TScopedLock lock(Lock, "TNdfDatabase");
  // The previous object may be dying on another thread: only DetachNode touches it, once.
  if (node->Object != nullptr) {
    DetachNode(node);
  }
  if (object == nullptr) {
    return;
  }
  if (KeepsObjectIndex()) {
    // A second node would keep a pointer that the object's removal never clears.
    if (const auto *entry = ObjectIndex.Find(object); entry != nullptr && entry->second != node) {
      DetachNode(entry->second);
    }
  }
  node->Object = object;
  ++AttachedObjectCount;
  if (KeepsObjectIndex()) {
    ObjectIndex.FindOrInsert(object).Item->second = node;
  }
  OnObjectAttached(object);
}

bool TSuperNdfDatabase::KeepsObjectIndex() const {
  return true;
}

void TSuperNdfDatabase::DetachNode(TNdfDatabaseNode *node) {
  TScopedLock lock(Lock, "TNdfDatabase");
  RTTI::TBaseClass *object = node->Object;
  if (object == nullptr) {
    return;
  }
  if (const auto *entry = ObjectIndex.Find(object); entry != nullptr && entry->second == node) {
    ObjectIndex.Erase(object);
  }
  node->Object = nullptr;
  --AttachedObjectCount;
}

TNdfDatabaseNode *TSuperNdfDatabase::GetRootNode() const {
  return Root;
}

bool TSuperNdfDatabase::AcceptsObject(const RTTI::TBaseClass *) const {
  return true;
}

bool TSuperNdfDatabase::AcceptsRemoval(const RTTI::TBaseClass *) const {
  return true;
}

void TSuperNdfDatabase::OnObjectAttached(RTTI::TBaseClass *) {}

TNdfDatabaseNode *TSuperNdfDatabase::GetHomeNode() const {
  return Root;
}

void TSuperNdfDatabase::FreeSubtree(TNdfDatabaseNode *node) {
  // Iterative: a degenerate tree may be deeper than the stack allows.
  evector<TNdfDatabaseNode *> pending;
  pending.push_back(node);
  while (!pending.empty()) {
    TNdfDatabaseNode *current = pending.back();
    pending.pop_back();
    for (const auto &child : current->Children) {
      pending.push_back(child.second);
    }
    current->Children.FreeStorage();
    delete current;
  }
}

} // namespace Qelvane
