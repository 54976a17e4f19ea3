// Releasing the references of expression trees without recursion. A tree loaded from data may
// nest as deep as its author likes, and destroying it through each node's destructor, which
// releases its children, which destroy theirs, takes machine stack per level: a long chain would
// overflow the stack on its way out. Destructors of the nodes that hold sub-trees hand their
// references here instead: while one release runs on the thread, the references that the nodes it
// destroys give up wait in a queue, and the outermost release frees them one after another.
#pragma once

#include "core/memory/RefPtr.h"
#include "reflection/rtti/BaseClass.h"

namespace Qelvane::Evaluable {

// Releases the reference (at once, or after the release running on this thread when there is
// one); the reference is null afterwards.
void ReleaseTreeReference(refptr<RTTI::TBaseClass> reference);

// ReleaseTreeReference of a typed reference; nothing for a null one.
template <class T> void ReleaseWithoutRecursion(refptr<T> &reference) {
  if (reference != nullptr) {
    refptr<RTTI::TBaseClass> held(reference);
    reference = nullptr;
    ReleaseTreeReference(std::move(held));
  }
}

// ReleaseWithoutRecursion of every reference of a list, which is left holding nulls.
template <class L> void ReleaseAllWithoutRecursion(L &references) {
  for (auto &reference : references) {
    ReleaseWithoutRecursion(reference);
  }
}

} // namespace Qelvane::Evaluable
