// Gathers, while a node computes its dependency list, the rebindable nodes and the dependency
// lists of its children, each once, so that the node can share a single child list or build the
// sorted union of several.
#pragma once

#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::Evaluable {

class TEvaluable;
class TRebindableDependencyList;

class TDependencyCollector {
public:
  // A collector that gathers lists (see MakeList).
  TDependencyCollector() = default;
  // A collector that only lists the direct children a node hands it, in order, without touching
  // their dependency lists: the dependency walk uses it to visit a tree without recursion.
  explicit TDependencyCollector(evector<TEvaluable *> *children) : Children(children) {}

  // The list of direct children when the collector only lists them, else null.
  evector<TEvaluable *> *GetChildListing() const { return Children; }
  // Adds a rebindable node met directly; a node already held is not added again.
  void AddNode(TEvaluable *node);
  // Adds a child's list; a list already held is not added again.
  void AddList(TRebindableDependencyList *list);

  const evector<TEvaluable *> &GetNodes() const { return Nodes; }
  const evector<TRebindableDependencyList *> &GetLists() const { return Lists; }

  // The list the node stores (one counted reference is the caller's to take): the shared empty
  // list, the one list collected, or a new sorted union of every node and list item.
  TRebindableDependencyList *MakeList() const;

private:
  evector<TEvaluable *> Nodes;
  evector<TRebindableDependencyList *> Lists;
  evector<TEvaluable *> *Children = nullptr;
};

} // namespace Qelvane::Evaluable
