// Script classes of the engine's saveable objects. The bindings register, for each saveable class
// that has a script class, a cast to that class and its script type; an engine object handed to a
// script gets the script class of the last class in the fixed list below that it belongs to (the
// most derived one, as the list runs from bases to derived classes). The bindings also give the
// maker of script objects over native ones; until they exist, tests register stand-ins.
#pragma once

#include "python/PythonApi.h"

namespace Qelvane::IA {
class TAbstractSaveable;
}

namespace Qelvane::Python {

// The saveable classes with script classes, in the order they are tested.
enum class ESaveableWrapperClass : int {
  Networkable,
  ModularUnitInstance,
  Team,
  BaseUnite,
  UniteBarycentre,
  UniteFakeTarget,
  UniteDalleBatimentDepot,
  UniteGamePlay,
  UniteGhost,
  SaveableNoTerminateCheck,
  Stratege,
  LDContainer,
  EvaluablesManager,
  ProductionProcess,
};
inline constexpr int kSaveableWrapperClassCount = 14;

// The object as the class (the pointer the class's script wrapper holds), or null when the object
// is not one.
using TSaveableCast = void *(*)(IA::TAbstractSaveable *object);
// A new script object of the type over the native object, or null with the error set.
using TNativeWrapperFactory = PyObject *(*)(void *native, PyTypeObject *type);

// Registers the class's cast and script type for this interpreter run (the table keeps a
// reference to the type).
void RegisterSaveableWrapperType(ESaveableWrapperClass which, TSaveableCast cast,
                                 PyTypeObject *type);
// Installs the maker of script objects (null: none) for this interpreter run.
void SetNativeWrapperFactory(TNativeWrapperFactory factory);

// The script type of the last registered class the object belongs to, the object's pointer as
// that class in `native`; null (and `native` untouched) when none matches.
PyTypeObject *ResolveSaveableWrapperType(IA::TAbstractSaveable *object, void **native);

// The script object of an engine object (a new reference): None for null; null with TypeError
// "no script class for ..." when no class matches or no maker is installed.
PyObject *ScriptObjectForSaveable(IA::TAbstractSaveable *object);

} // namespace Qelvane::Python
