// The shared state of a company (a unit that stands for a group of member units): the company
// unit's identifier, the kind of its members and where it stands. The company's unit list module
// owns it and tells it when members join, leave or run out; the combat layer's full record
// derives from this one and does its own per-tick passes on those calls.
#pragma once

#include "core/math/QelVector.h"
#include "ia/ModularUnitId.h"

#include <cstdint>

namespace Qelvane::IA {

class TUniteDescriptor;

class TCompanyState {
public:
  TCompanyState(TModularUnitId company, const TUniteDescriptor *memberKind);
  virtual ~TCompanyState() = default;
  TCompanyState(const TCompanyState &) = delete;
  TCompanyState &operator=(const TCompanyState &) = delete;

  // A member joined or left.
  virtual void OnMemberAdded(TModularUnitId member) { (void)member; }
  virtual void OnMemberRemoved(TModularUnitId member) { (void)member; }
  // The last member is gone.
  virtual void OnCompanyEmpty() {}

  TModularUnitId GetCompanyUnit() const { return CompanyUnit; }
  const TUniteDescriptor *GetMemberKind() const { return MemberKind; }
  // The full strength: the member kind's company size (0 without a kind).
  std::int32_t GetCompanySize() const;
  const Vector3 &GetPosition() const { return Position; }
  void SetPosition(const Vector3 &position) { Position = position; }

private:
  TModularUnitId CompanyUnit;
  const TUniteDescriptor *MemberKind;
  Vector3 Position{};
};

} // namespace Qelvane::IA
