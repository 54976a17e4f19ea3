// How the soldiers of an infantry combat group spread, stand up, shoot, die and fall under a
// parachute, per kind of infantry. Unit descriptors and combat-group module descriptors reference
// one; the code that animates the soldiers reads its values and the two group dispersions derived
// at load.
#pragma once

#include "reflection/rtti/BaseClass.h"

#include <cstdint>

namespace Qelvane::IA {

class TUniteBehaviourDescriptor : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TUniteBehaviourDescriptor, RTTI::TBaseClass)
  // Every member below except the two derived dispersions.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // A group has at least two soldiers.
  static constexpr std::int32_t kMinimumSoldiers = 2;

  TUniteBehaviourDescriptor() = default;

  // Raises the group size to at least two, then derives the group dispersions: Dispersion and
  // DispersionMax times (soldiers - 1).
  void QelLoaded(RTTI::TQelLoadedContext *context) override;

  float GetTotalDispersion() const { return TotalDispersion; }
  float GetTotalDispersionMax() const { return TotalDispersionMax; }

  // Group size and ammunition.
  std::int32_t NbSoldatInGroupeCombat = 0;
  std::int32_t NbBullet = 0;
  std::int32_t TirEmptyFrames = 0;
  // Noise of the soldiers' placement.
  float NoiseMin = 0.0f;
  float NoiseMax = 0.0f;
  float NoiseTimeMin = 0.0f;
  float NoiseTimeMax = 0.0f;
  float NoiseMinOscillations = 0.0f;
  float NoiseMaxOscillations = 0.0f;
  float HorizontalNoiseAmplitude = 0.0f;
  float OrientationNoiseAmplitude = 0.0f;
  // Spacing and dispersion.
  float DispersionMax = 0.0f;
  float Dispersion = 0.0f;
  float SoldatsDistanceMin = 0.0f;
  float MinDistance = 0.0f;
  float DeltaDistance = 0.0f;
  float CoeffRepositionement = 0.0f;
  float RegroupSpeed = 0.0f;
  float MargeAnimation = 0.0f;
  bool CircleFormation = false;
  // Standing up and looking.
  float UpTimeMin = 0.0f;
  float UpTimeMax = 0.0f;
  float UpProba = 0.0f;
  float IdleLookProba = 0.0f;
  // Shooting.
  float ProbaTireDeplacement = 0.0f;
  float ProbaTirUp = 0.0f;
  float ProbaTirDown = 0.0f;
  float ProbaViseMenace = 0.0f;
  float ViseMenaceTimeMin = 0.0f;
  float ViseMenaceTimeMax = 0.0f;
  float FiringUnitRatio = 0.0f;
  float DecalageSeFire = 0.0f;
  // Being hit and dying.
  float OnHitProbaNormalWeapon = 0.0f;
  float OnHitProbaOtherWeapon = 0.0f;
  float ProbaViolentDeath = 0.0f;
  float DeathOnExplosionDuration = 0.0f;
  // Parachute drop.
  float FallingSpeed = 0.0f;
  float DropingSpeed = 0.0f;
  float DropingDistance = 0.0f;
  float TimeToLeaveWorldAfterDroping = 0.0f;
  float FreeFallRatio = 0.0f;
  float FreeFallSpeedRatio = 0.0f;
  float OnGroundWaitingTime = 0.0f;
  // Appearing.
  float FadeInTime = 0.0f;
  float MarginApparitionDistance = 0.0f;

private:
  float TotalDispersion = 0.0f;
  float TotalDispersionMax = 0.0f;
};

} // namespace Qelvane::IA
