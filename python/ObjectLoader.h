// The body of the bindings' "ObjectLoader", through which saved script state makes its objects
// again: a class called with its arguments, or a registered loader function called with its
// arguments. Saved data must not make the game call whatever it names: only classes the bindings
// register, classes defined by modules of the compiled-script importer (the game's own scripts)
// and loader functions the bindings register are called; anything else is refused with a
// ValueError carrying the object.
#pragma once

#include "python/PythonApi.h"

namespace Qelvane::Python {

// Registers a class the bindings let saves make, for this interpreter run.
void RegisterLoadableClass(PyTypeObject *type);
// Registers a loader function of the second form, for this interpreter run.
void RegisterLoaderFunction(PyObject *function);

// The class called with the arguments (a tuple); ValueError carrying the class or the arguments
// otherwise. A new reference, or null with the error set.
PyObject *ObjectLoader(PyObject *type, PyObject *arguments);
// None for None; for a 2-tuple (function, arguments), the registered function called with the
// arguments; ValueError carrying the object otherwise.
PyObject *ObjectLoader(PyObject *form);

} // namespace Qelvane::Python
