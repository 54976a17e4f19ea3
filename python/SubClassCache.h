// The cache of resolved script classes: the binding runtime resolves the most specific script
// class of an engine object by walking its registered resolvers (a chain of run-time casts); the
// cache remembers, per dynamic class of the object (its virtual-table pointer), the type found and
// the pointer adjustment, so that later objects of that class take one hash lookup. It is filled
// from the runtime's walk (also when nothing matched) and forgotten with the interpreter run whose
// types it holds.
#pragma once

#include "python/PythonApi.h"

namespace Qelvane::Python {

// The cached type of the object's dynamic class, its stored adjustment added to *native; null
// (and *native unchanged) when the class was never stored. *native points at a polymorphic
// object.
PyTypeObject *LookupSubClassCache(void **native);

// Records the walk's outcome for the original object's dynamic class: the type and the
// adjustment (adjusted - original). The type stays alive for the run (borrowed from the bindings).
void StoreSubClassCache(const void *original, const void *adjusted, PyTypeObject *type);

} // namespace Qelvane::Python
