// The company's side of the automatic behaviour: a candidate one member chose becomes one
// common movement of all members, and each member then runs the automatic behaviour, but only
// when every member rests idle in its root state. What the decision needs of the company (its
// members, cells, escape cell and group move) comes through a small interface its owner answers.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"
#include "ia/states/AutomaticBehaviourQueries.h"
#include "ia/states/UnitStateServices.h"

#include <cstdint>

namespace Qelvane::IA {

class TBaseUnite;

// The company as the decision sees it.
class ICompanyForAutomaticBehaviour {
public:
  virtual ~ICompanyForAutomaticBehaviour() = default;
  // The members in company order.
  virtual evector<TBaseUnite *> GetMembers() const = 0;
  // The centre of the company and of its current hexagon cell (height 0).
  virtual Vector3 GetCentre() const = 0;
  virtual Vector3 GetCurrentCellCentre() const = 0;
  // The centre of the escape cell from the threat point; false when there is none.
  virtual bool FindEscapeCell(const Vector3 &threat, Vector3 &centre) const = 0;
  // The flight level the company is about to take.
  virtual void SetPendingCategory(std::int32_t category) = 0;
  // Moves the members as one group to the point (an attack's placements on the target when
  // attack is set); answers each member's place, none for a member without one.
  virtual evector<QelPair<TBaseUnite *, Vector3>>
  MoveMembersTogether(const Vector3 &point, TBaseUnite *target, bool attack) = 0;
};

class TCompanyAutomaticDecision {
public:
  TCompanyAutomaticDecision(ICompanyForAutomaticBehaviour &company,
                            IAutomaticBehaviourQueries &queries)
      : Company(company), Queries(queries) {}

  // Turns the candidate into a movement of all members and starts it on each, when every
  // member's top state is the caller's (only the root state, 2, leads on).
  void Decide(const TAutomaticCandidate &candidate, std::uint16_t callerState);

private:
  // Starts the candidate on the member's root state.
  static void Start(TBaseUnite &member, const TAutomaticCandidate &candidate);
  static std::uint16_t TopStateOf(const TBaseUnite &member);
  // The hold position of the first member that passes the test; unset (all zero) for none.
  template <class Test> Vector3 FirstHoldPosition(const evector<TBaseUnite *> &members, Test test);

  ICompanyForAutomaticBehaviour &Company;
  IAutomaticBehaviourQueries &Queries;
};

} // namespace Qelvane::IA
