// A unit position the company tests set by hand: where the unit stands and its altitude mode
// (1, on the ground, unless a test changes it).
#pragma once

#include "ia/unit/BaseUniteServices.h"

namespace Qelvane::IA::CompanyTest {

class FakeCompanyPosition : public IUnitPosition {
public:
  Vector3 Position{};
  std::int32_t State = 1;
  const Vector3 &GetPosition() const override { return Position; }
  const Vector3 &GetDirection() const override { return Position; }
  Vector3 GetVelocity() const override { return {}; }
  float GetAngle(std::uint32_t) const override { return 0.0f; }
  void SetAngle(std::uint32_t, float) override {}
  std::uint16_t SetPosition(const Vector3 &position) override {
    Position = position;
    return 0;
  }
  std::int32_t GetAltitudeMode() const override { return State; }
  void SetModuleCode(std::int32_t) override {}
  void LeaveWorld() override {}
};

} // namespace Qelvane::IA::CompanyTest
