// The events state machines offer to their states, and the parameter records of the events that
// the state-machine pass delivers: a typed simulation message (event 27, or the message's own
// event number for unit state-machine events) and a company's order change within its group
// (event 26). Event numbers travel inside saved messages, so they never change.
#pragma once

#include "ia/ModularUnitId.h"
#include "ia/settlement/MessageTypeNames.h"
#include "ia/unit/BaseUnite.h"

#include <cstdint>

namespace Qelvane::IA {

namespace StateMachineEvent {
// The unit became disabled (damage, stress).
constexpr std::int32_t Disabled = 0;
// The movement handler's intermediate report on a request; its end (the message's flag set for
// the last kind).
constexpr std::int32_t MoveProgress = 1;
constexpr std::int32_t MoveEnded = 2;
// The unit was given an order.
constexpr std::int32_t OrderChanged = TBaseUnite::kEventOrderChanged;
// The disabling ended.
constexpr std::int32_t DisableEnded = 12;
// Turret reports: salvos done, a weapon able to fire chosen, none able, firing stopped.
constexpr std::int32_t SalvosDone = 14;
constexpr std::int32_t WeaponChosen = 15;
constexpr std::int32_t NoWeaponAble = 16;
// The company root state ends its units' attack.
constexpr std::int32_t EndAttack = 17;
constexpr std::int32_t TurretCannotFire = 18;
constexpr std::int32_t CompanyInGroupOrderChanged = 26;
constexpr std::int32_t SimulationMessage = 27;
// The company shoot interpreter stops its units' shooting.
constexpr std::int32_t StopShooting = 28;
} // namespace StateMachineEvent

// A typed simulation message offered to the states; valid during the offer only.
class TStateMachineEventParameters_IAMessage : public TStateMachineEventParameters {
public:
  template <class M>
  explicit TStateMachineEventParameters_IAMessage(const M &message)
      : Kind(M::kKind), Message(&message) {}
  TStateMachineEventParameters *Clone() const override {
    return new TStateMachineEventParameters_IAMessage(*this);
  }
  EMessageTypeName GetKind() const { return Kind; }
  // The message when it is of kind M; null otherwise.
  template <class M> const M *As() const {
    return Kind == M::kKind ? static_cast<const M *>(Message) : nullptr;
  }

private:
  EMessageTypeName Kind;
  const void *Message;
};

// A company of the group changed its order.
class TStateMachineEventParameters_CompanyInGroupOrderChanged
    : public TStateMachineEventParameters {
public:
  TStateMachineEventParameters_CompanyInGroupOrderChanged(TModularUnitId company,
                                                          std::int32_t value)
      : Company(company), Value(value) {}
  TStateMachineEventParameters *Clone() const override {
    return new TStateMachineEventParameters_CompanyInGroupOrderChanged(*this);
  }
  TModularUnitId Company;
  std::int32_t Value;
};

} // namespace Qelvane::IA
