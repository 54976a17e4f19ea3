#include "python/gamedesign/GDListeners.h"

#include "python/gamedesign/GDCondition.h"
#include "python/gamedesign/GDVariable.h"

namespace Qelvane::IA {

TGDConditionListener::~TGDConditionListener() {
  // Each condition takes the listener out of its list (and out of this one's).
  while (!Conditions.empty()) {
    Conditions.back()->ForgetListener(this);
  }
}

void TGDConditionListener::ConditionChanged(TGDCondition *) {}

TGDVariableListener::~TGDVariableListener() {
  while (!Variables.empty()) {
    Variables.back()->ForgetListener(this);
  }
}

void TGDVariableListener::VariableChanged(TGDVariableWithEvent *) {}

} // namespace Qelvane::IA
