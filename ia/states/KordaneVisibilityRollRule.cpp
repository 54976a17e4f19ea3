#include "ia/states/KordaneVisibilityRollRule.h"

#include "ia/data/FieldRegistration.h"
#include "ia/states/KordaneScannerReverse.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/ReflectionTokens.h"

#include <algorithm>

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TKordaneVisibilityRollRuleDescriptor, 0,
                    &TKordaneVisibilityRollRuleDescriptor::RegisterProperties)
QEL_IMPLEMENT_CLASS(TKordaneVisibilityRollRule, 0, &TKordaneVisibilityRollRule::RegisterProperties)
QEL_IMPLEMENT_CLASS(TKordaneScannerModuleDescriptor, 0,
                    &TKordaneScannerModuleDescriptor::RegisterProperties)

namespace {

template <class T, class C>
void RegisterRollField(RTTI::TMetaClass *metaClass, const char *name, const char *frenchName,
                       T C::*member) {
  RegisterFieldProperty(metaClass, name, member);
  metaClass->RegisterPropertyAlias(RTTI::TPropertyNameToken(frenchName),
                                   RTTI::TPropertyNameToken(name));
}

} // namespace

void TKordaneVisibilityRollRuleDescriptor::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TKordaneVisibilityRollRuleDescriptor;
  RegisterRollField(metaClass, "ShortDistancePercent", "PourcentageCourteDistance",
                    &Self::ShortDistancePercent);
  RegisterRollField(metaClass, "MediumDistancePercent", "PourcentageMoyenneDistance",
                    &Self::MediumDistancePercent);
  RegisterRollField(metaClass, "ShortDistanceModifier", "ModificateurCourteDistance",
                    &Self::ShortDistanceModifier);
  RegisterRollField(metaClass, "MediumDistanceModifier", "ModificateurMoyenneDistance",
                    &Self::MediumDistanceModifier);
  RegisterRollField(metaClass, "LongDistanceModifier", "ModificateurLongueDistance",
                    &Self::LongDistanceModifier);
  RegisterRollField(metaClass, "Time1ForAlreadyIdentifyModifier", "Time1ForReIdentModificateur",
                    &Self::Time1ForAlreadyIdentifyModifier);
  RegisterRollField(metaClass, "Time2ForAlreadyIdentifyModifier", "Time2ForReIdentModificateur",
                    &Self::Time2ForAlreadyIdentifyModifier);
  RegisterRollField(metaClass, "Time3ForAlreadyIdentifyModifier", "Time3ForReIdentModificateur",
                    &Self::Time3ForAlreadyIdentifyModifier);
  RegisterRollField(metaClass, "IdentifyAgainLessThanTime1Modifier",
                    "ModificateurReIdentAvantTime1", &Self::IdentifyAgainLessThanTime1Modifier);
  RegisterRollField(metaClass, "IdentifyAgainLessThanTime2Modifier",
                    "ModificateurReIdentAvantTime2", &Self::IdentifyAgainLessThanTime2Modifier);
  RegisterRollField(metaClass, "IdentifyAgainLessThanTime3Modifier",
                    "ModificateurReIdentAvantTime3", &Self::IdentifyAgainLessThanTime3Modifier);
  RegisterRollField(metaClass, "MovingTargetModifier", "ModificateurCibleEnMouvement",
                    &Self::MovingTargetModifier);
  RegisterRollField(metaClass, "SeveralIdentifyModifier", "ModificateurPlusieursIdentSuccessive",
                    &Self::SeveralIdentifyModifier);
}

void TKordaneVisibilityRollRule::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TKordaneVisibilityRollRule;
  RegisterFieldProperty(metaClass, "VisibilityRuleDescriptor", &Self::VisibilityRuleDescriptor);
  RegisterFieldProperty(metaClass, "DistanceMultiplierRule", &Self::DistanceMultiplierRule);
  RegisterFieldProperty(metaClass, "SpeedModifierRule", &Self::SpeedModifierRule);
  RegisterFieldProperty(metaClass, "TimeBetweenEachIdentifyRoll",
                        &Self::TimeBetweenEachIdentifyRoll);
  RegisterFieldProperty(metaClass, "TimeBetweenEachSpotRoll", &Self::TimeBetweenEachSpotRoll);
  RegisterFieldProperty(metaClass, "SpotBaseProbability", &Self::SpotBaseProbability);
  RegisterFieldProperty(metaClass, "IdentifyBaseProbability", &Self::IdentifyBaseProbability);
}

void TKordaneVisibilityRollRule::QelLoaded(RTTI::TQelLoadedContext *context) {
  RTTI::TBaseClass::QelLoaded(context);
  SpotBaseProbability = 0.0f;
}

TIdentifyRollResult TKordaneVisibilityRollRule::IdentifyRoll(const TIdentifyRollInputs &inputs,
                                                             IIdentifyRollDraw &draw) const {
  // -1 marks a draw not made yet.
  TIdentifyRollResult result;
  result.Draw = -1.0f;
  result.BaseProbability = IdentifyBaseProbability;
  result.Multiplier = inputs.Multiplier;
  if (result.BaseProbability < kMinimumBaseProbability) {
    result.Draw = 1.0f;
    return result;
  }
  static const TKordaneVisibilityRollRuleDescriptor kNoModifiers;
  const TKordaneVisibilityRollRuleDescriptor &table =
      VisibilityRuleDescriptor != nullptr ? *VisibilityRuleDescriptor : kNoModifiers;
  result.ExperienceModifier = inputs.ExperienceBonus;
  const float squaredRange = inputs.SightRange * inputs.SightRange;
  if (squaredRange > kNegligible) {
    const float q = inputs.SquaredDistance / squaredRange;
    if (q < table.ShortDistancePercent * table.ShortDistancePercent) {
      result.DistanceModifier = table.ShortDistanceModifier;
    } else if (q < table.MediumDistancePercent * table.MediumDistancePercent) {
      result.DistanceModifier = table.MediumDistanceModifier;
    } else {
      result.DistanceModifier = table.LongDistanceModifier;
    }
  }
  if (inputs.LastIdentificationTime >= kNegligible) {
    const float elapsed = inputs.Now - inputs.LastIdentificationTime;
    if (elapsed < table.Time1ForAlreadyIdentifyModifier) {
      result.TimeModifier = table.IdentifyAgainLessThanTime1Modifier;
    } else if (elapsed < table.Time2ForAlreadyIdentifyModifier) {
      result.TimeModifier = table.IdentifyAgainLessThanTime2Modifier;
    } else if (elapsed < table.Time3ForAlreadyIdentifyModifier) {
      result.TimeModifier = table.IdentifyAgainLessThanTime3Modifier;
    }
  }
  result.MovingModifier = inputs.TargetMoving ? table.MovingTargetModifier : 0.0f;
  result.SeveralModifier = float(inputs.RollsMade) * table.SeveralIdentifyModifier;
  result.Probability = (result.MovingModifier + result.DistanceModifier +
                        result.ExperienceModifier + result.SeveralModifier + result.TimeModifier +
                        result.BaseProbability) *
                       result.Multiplier;
  if (result.Probability <= 0.0f) {
    result.Draw = 1.0f;
    return result;
  }
  result.Probability = std::min(result.Probability, 1.0f);
  if (result.Draw == -1.0f) {
    result.Draw = draw.Draw();
  }
  return result;
}

void TKordaneScannerModuleDescriptor::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterFieldProperty(metaClass, "VisibilityRollRule",
                        &TKordaneScannerModuleDescriptor::VisibilityRollRule);
}

TModuleInstance *TKordaneScannerModuleDescriptor::CreateInstance(const TModularUnitId &,
                                                                 TModularUnitDynamicParameters &,
                                                                 TUnitCreationParameters &) const {
  return new TKordaneScannerReverse(this);
}

} // namespace Qelvane::IA
