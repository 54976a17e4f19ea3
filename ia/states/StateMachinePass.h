// The state-machine pass of the tactical tick: the one place where orders reach the states of
// units, companies and groups (ProcessOrderChange), where the simulation messages meant for the
// state machines are delivered as events, and where the state service ticks its rows and deletes
// the states that ended. Its ten steps run in a fixed order, so that every machine sees the same
// orders and events in the same sequence. The world it walks (the state machine modules of the
// named controllers, the company and group modules) is reached through TStateMachinePassWorld,
// whose defaults read the running world; group membership and group orders belong to the group
// modules and are seams here.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"
#include "ia/ModularUnitId.h"
#include "ia/orders/OrderParams.h"
#include "ia/settlement/SimulationMessages.h"

#include <cstdint>

namespace Qelvane::IA {

class TMaskorrMessageDispatcher;
class TStateMachineModule;

// A group asks that its pending order be applied to its state machine.
struct TIACheckGroupUnitForSetCurrentOrderMessage
    : TTypedMessage<EMessageTypeName::CheckGroupUnitForSetCurrentOrderMessage> {
  TModularUnitId Group;
  bool Concerns(TModularUnitId u) const { return u == Group; }
};

// The order a group module holds for its group's state machine.
struct TGroupPendingOrder {
  std::int32_t Type = 0;
  Vector3 Position{};
  TModularUnitId Target;
  TOrderParams Params;
};

class TStateMachinePassWorld {
public:
  // The mode the pass gives a group's pending order.
  static constexpr std::int32_t kGroupOrderMode = 2;

  virtual ~TStateMachinePassWorld() = default;
  // Called as each step begins (1 to 10); nothing by default.
  virtual void OnStep(std::int32_t step) { (void)step; }
  // The typed dispatcher; null without one (no message step delivers anything).
  virtual TMaskorrMessageDispatcher *GetDispatcher();
  // The state machine of a unit or company, and of a group; null when it has none.
  virtual TStateMachineModule *FindUnitMachine(TModularUnitId unit);
  virtual TStateMachineModule *FindGroupMachine(TModularUnitId group);
  // The group state machines, in slot order.
  virtual evector<TStateMachineModule *> GetGroupMachines();
  // The company state machines, then the machines of units outside any company list, each in
  // slot order.
  virtual evector<TStateMachineModule *> GetCompanyMachines();
  virtual evector<TStateMachineModule *> GetLoneUnitMachines();
  // The group of the company (its groupable-unit module); none by default.
  virtual TModularUnitId GetGroupOfCompany(TModularUnitId company) {
    (void)company;
    return TModularUnitId();
  }
  // The group module's pending order when it is to be applied now (marking it applied); false
  // when there is none or a single application was made already. None by default.
  virtual bool TakeGroupPendingOrder(TModularUnitId group, TGroupPendingOrder &order) {
    (void)group, (void)order;
    return false;
  }
};

// Runs the ten steps over the world (the running world when none is given).
void RunStateMachinePass(TStateMachinePassWorld &world);
void RunStateMachinePass();

// The end of a load: every state machine of units and companies (active or not, in slot order)
// lets its states reconnect their signals and leaves its loaded mark.
void AfterLoadStateMachines();

} // namespace Qelvane::IA
