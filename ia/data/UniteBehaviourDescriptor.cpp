#include "ia/data/UniteBehaviourDescriptor.h"

#include "ia/data/FieldRegistration.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TUniteBehaviourDescriptor, 0, &TUniteBehaviourDescriptor::RegisterProperties)

void TUniteBehaviourDescriptor::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TUniteBehaviourDescriptor;
  RegisterFieldProperty(metaClass, "NbSoldatInGroupeCombat", &Self::NbSoldatInGroupeCombat);
  RegisterFieldProperty(metaClass, "NbBullet", &Self::NbBullet);
  RegisterFieldProperty(metaClass, "TirEmptyFrames", &Self::TirEmptyFrames);
  RegisterFieldProperty(metaClass, "NoiseMin", &Self::NoiseMin);
  RegisterFieldProperty(metaClass, "NoiseMax", &Self::NoiseMax);
  RegisterFieldProperty(metaClass, "NoiseTimeMin", &Self::NoiseTimeMin);
  RegisterFieldProperty(metaClass, "NoiseTimeMax", &Self::NoiseTimeMax);
  RegisterFieldProperty(metaClass, "NoiseMinOscillations", &Self::NoiseMinOscillations);
  RegisterFieldProperty(metaClass, "NoiseMaxOscillations", &Self::NoiseMaxOscillations);
  RegisterFieldProperty(metaClass, "HorizontalNoiseAmplitude", &Self::HorizontalNoiseAmplitude);
  RegisterFieldProperty(metaClass, "OrientationNoiseAmplitude", &Self::OrientationNoiseAmplitude);
  RegisterFieldProperty(metaClass, "DispersionMax", &Self::DispersionMax);
  RegisterFieldProperty(metaClass, "Dispersion", &Self::Dispersion);
  RegisterFieldProperty(metaClass, "SoldatsDistanceMin", &Self::SoldatsDistanceMin);
  RegisterFieldProperty(metaClass, "MinDistance", &Self::MinDistance);
  RegisterFieldProperty(metaClass, "DeltaDistance", &Self::DeltaDistance);
  RegisterFieldProperty(metaClass, "CoeffRepositionement", &Self::CoeffRepositionement);
  RegisterFieldProperty(metaClass, "RegroupSpeed", &Self::RegroupSpeed);
  RegisterFieldProperty(metaClass, "MargeAnimation", &Self::MargeAnimation);
  RegisterFieldProperty(metaClass, "CircleFormation", &Self::CircleFormation);
  RegisterFieldProperty(metaClass, "UpTimeMin", &Self::UpTimeMin);
  RegisterFieldProperty(metaClass, "UpTimeMax", &Self::UpTimeMax);
  RegisterFieldProperty(metaClass, "UpProba", &Self::UpProba);
  RegisterFieldProperty(metaClass, "IdleLookProba", &Self::IdleLookProba);
  RegisterFieldProperty(metaClass, "ProbaTireDeplacement", &Self::ProbaTireDeplacement);
  RegisterFieldProperty(metaClass, "ProbaTirUp", &Self::ProbaTirUp);
  RegisterFieldProperty(metaClass, "ProbaTirDown", &Self::ProbaTirDown);
  RegisterFieldProperty(metaClass, "ProbaViseMenace", &Self::ProbaViseMenace);
  RegisterFieldProperty(metaClass, "ViseMenaceTimeMin", &Self::ViseMenaceTimeMin);
  RegisterFieldProperty(metaClass, "ViseMenaceTimeMax", &Self::ViseMenaceTimeMax);
  RegisterFieldProperty(metaClass, "FiringUnitRatio", &Self::FiringUnitRatio);
  RegisterFieldProperty(metaClass, "DecalageSeFire", &Self::DecalageSeFire);
  RegisterFieldProperty(metaClass, "OnHitProbaNormalWeapon", &Self::OnHitProbaNormalWeapon);
  RegisterFieldProperty(metaClass, "OnHitProbaOtherWeapon", &Self::OnHitProbaOtherWeapon);
  RegisterFieldProperty(metaClass, "ProbaViolentDeath", &Self::ProbaViolentDeath);
  RegisterFieldProperty(metaClass, "DeathOnExplosionDuration", &Self::DeathOnExplosionDuration);
  RegisterFieldProperty(metaClass, "FallingSpeed", &Self::FallingSpeed);
  RegisterFieldProperty(metaClass, "DropingSpeed", &Self::DropingSpeed);
  RegisterFieldProperty(metaClass, "DropingDistance", &Self::DropingDistance);
  RegisterFieldProperty(metaClass, "TimeToLeaveWorldAfterDroping",
                        &Self::TimeToLeaveWorldAfterDroping);
  RegisterFieldProperty(metaClass, "FreeFallRatio", &Self::FreeFallRatio);
  RegisterFieldProperty(metaClass, "FreeFallSpeedRatio", &Self::FreeFallSpeedRatio);
  RegisterFieldProperty(metaClass, "OnGroundWaitingTime", &Self::OnGroundWaitingTime);
  RegisterFieldProperty(metaClass, "FadeInTime", &Self::FadeInTime);
  RegisterFieldProperty(metaClass, "MarginApparitionDistance", &Self::MarginApparitionDistance);
}

void TUniteBehaviourDescriptor::QelLoaded(RTTI::TQelLoadedContext *context) {
  TParentClass::QelLoaded(context);
  if (NbSoldatInGroupeCombat < kMinimumSoldiers) {
    NbSoldatInGroupeCombat = kMinimumSoldiers;
  }
  const float others = static_cast<float>(NbSoldatInGroupeCombat - 1);
  TotalDispersion = Dispersion * others;
  TotalDispersionMax = DispersionMax * others;
}

} // namespace Qelvane::IA
