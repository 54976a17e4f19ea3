#pragma once
// A test-only script class over the game-design objects, standing in for the generated classes:
// each stand-in owns one native object (deleting it when the stand-in dies), is that object's
// script object, carries attributes, pickles through GetPyState and SetPyState, and tells this
// layer which native objects a script object wraps. Stand-ins are made by kind ("condition",
// "variable", "compare", "condition_listener", "variable_listener") with `gd(kind)` in scripts.
#include "python/PythonApi.h"
#include "python/gamedesign/GDCondition.h"
#include "python/gamedesign/GDOperator.h"
#include "python/gamedesign/GDVariable.h"

#include <string>
#include <vector>

namespace Qelvane::Python::Test {

// A condition listener that logs its notices ("<name>:<state>").
class LoggingConditionListener : public IA::TGDConditionListener {
public:
  void ConditionChanged(IA::TGDCondition *condition) override;
  std::string Name;
  std::vector<std::string> *Log = nullptr;
  // Runs once per notice, after logging.
  void (*Action)(LoggingConditionListener &self, IA::TGDCondition &condition) = nullptr;
};

// A variable listener that logs its notices ("<name>:<value>").
class LoggingVariableListener : public IA::TGDVariableListener {
public:
  void VariableChanged(IA::TGDVariableWithEvent *variable) override;
  std::string Name;
  std::vector<std::string> *Log = nullptr;
  void (*Action)(LoggingVariableListener &self, IA::TGDVariableInteger &variable) = nullptr;
};

// Installs the stand-in class and the function `gd` in the namespace, and the conversions.
void InstallGDStandIns(PyObject *scriptNamespace);

// A new stand-in of the kind (a new reference), or null with the error set.
PyObject *NewGDStandIn(const char *kind);

// The native object of a stand-in.
IA::TGDScriptObject *NativeOfStandIn(PyObject *standIn);

} // namespace Qelvane::Python::Test
