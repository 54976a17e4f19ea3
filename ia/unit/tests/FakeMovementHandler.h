// A movement handler for tests of the code that steers units: it moves nothing by itself. Tests
// set its kind, activity, motion and destination, and read back the speed modifiers it was given,
// by set and key (1 where none was set, as a handler starts).
#pragma once

#include "ia/unit/BaseUniteServices.h"

#include <cstdint>
#include <map>
#include <utility>

namespace Qelvane::IA::UnitTest {

class FakeMovementHandler : public IUnitMovementHandler {
public:
  using TModifierKey = std::pair<std::int32_t, std::int32_t>;

  explicit FakeMovementHandler(std::int32_t kind = kLandVehicle) : Kind(kind) {}
  std::int32_t GetKind() const override { return Kind; }
  bool IsActive() const override { return Active; }
  void AttachUnit(TBaseUnite *) override {}
  void Stop() override {}
  bool ReplacePathByStandingTarget(Vector3 &) override { return false; }
  void SetSpeedModifier(std::int32_t set, std::int32_t key, float value) override {
    Modifiers[{set, key}] = value;
  }
  float GetSpeedModifier(std::int32_t set, std::int32_t key) const override {
    const auto found = Modifiers.find({set, key});
    return found != Modifiers.end() ? found->second : 1.0f;
  }
  bool IsMoving() const override { return Moving; }
  float GetSpeedValue() const override { return 0.0f; }
  Vector3 EstimateFuturePosition(float, std::int32_t) const override { return {}; }
  Vector3 GetDestination() const override { return Destination; }
  void EnterWorld(const Vector3 &, const Vector3 &, const Vector3 &, float) override {}
  void SetWeaponsValue(float) override {}
  void SetOrientationTarget(TBaseUnite *target, bool shootable, bool, const IUnitTurret *turret) override {
    Facing = target;
    FacingShootable = shootable;
    FacingTurret = turret;
    ++OrientationCalls;
  }
  void ClearOrientationTarget() override {
    Facing = nullptr;
    FacingTurret = nullptr;
    ++OrientationCalls;
  }

  std::int32_t Kind;
  bool Active = true;
  bool Moving = false;
  Vector3 Destination{};
  // The last orientation target (null once cleared) and how many times one was set or cleared.
  TBaseUnite *Facing = nullptr;
  bool FacingShootable = false;
  const IUnitTurret *FacingTurret = nullptr;
  int OrientationCalls = 0;
  std::map<TModifierKey, float> Modifiers;
};

} // namespace Qelvane::IA::UnitTest
