// The two listener interfaces of the game-design objects: a condition listener is told when a
// condition it listens to changes state, a variable listener when a variable it listens to
// changes value. Scripts override the notices. Conditions and variables hold their listeners as
// plain pointers, so a listener remembers where it is registered: when it dies it leaves every
// condition and variable holding it, and a notification in progress skips it.
#pragma once

#include "core/runtime/Vector.h"
#include "python/gamedesign/GDScriptObject.h"

namespace Qelvane::IA {

class TGDCondition;
class TGDVariableWithEvent;

class TGDConditionListener : public virtual TGDScriptObject {
public:
  TGDConditionListener() = default;
  // Leaves every condition that holds it.
  virtual ~TGDConditionListener();
  TGDConditionListener(const TGDConditionListener &) = delete;
  TGDConditionListener &operator=(const TGDConditionListener &) = delete;

  // A condition it listens to changed state; nothing in the base.
  virtual void ConditionChanged(TGDCondition *condition);

private:
  friend class TGDCondition;
  // The conditions whose listener lists hold it, each once.
  evector<TGDCondition *> Conditions;
};

class TGDVariableListener : public virtual TGDScriptObject {
public:
  TGDVariableListener() = default;
  // Leaves every variable that holds it.
  virtual ~TGDVariableListener();
  TGDVariableListener(const TGDVariableListener &) = delete;
  TGDVariableListener &operator=(const TGDVariableListener &) = delete;

  // A variable it listens to changed value; nothing in the base.
  virtual void VariableChanged(TGDVariableWithEvent *variable);

private:
  friend class TGDVariableWithEvent;
  // The variables whose listener lists hold it, each once.
  evector<TGDVariableWithEvent *> Variables;
};

} // namespace Qelvane::IA
