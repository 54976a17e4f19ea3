// The identification roll of the tactical game type. A unit seen by an enemy side is only spotted
// until an observer of that side wins a roll against it; the rule named by the observer's scanner
// descriptor holds the base probability, the time between two rolls and the table of modifiers
// (distance band, recent identification, moving target, rolls already made). The reverse scanner
// decides when a roll is made; this file computes its probability and draws it. There is no spot
// roll: spotting is decided by sight alone, so the spot probability always reads 0 once loaded.
#pragma once

#include "core/memory/RefPtr.h"
#include "ia/placement/Scanner.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>

namespace Qelvane::IA {

class TKordaneVisibilityRollRuleDescriptor : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TKordaneVisibilityRollRuleDescriptor, RTTI::TBaseClass)
  // The thirteen values, each also under its French name.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  float ShortDistancePercent = 0.0f;
  float MediumDistancePercent = 0.0f;
  float ShortDistanceModifier = 0.0f;
  float MediumDistanceModifier = 0.0f;
  float LongDistanceModifier = 0.0f;
  float Time1ForAlreadyIdentifyModifier = 0.0f;
  float Time2ForAlreadyIdentifyModifier = 0.0f;
  float Time3ForAlreadyIdentifyModifier = 0.0f;
  float IdentifyAgainLessThanTime1Modifier = 0.0f;
  float IdentifyAgainLessThanTime2Modifier = 0.0f;
  float IdentifyAgainLessThanTime3Modifier = 0.0f;
  float MovingTargetModifier = 0.0f;
  float SeveralIdentifyModifier = 0.0f;
};

// What one roll found, in the order the roll fills it.
struct TIdentifyRollResult {
  float Draw = 0.0f;
  float TimeModifier = 0.0f;
  float SeveralModifier = 0.0f;
  float ExperienceModifier = 0.0f;
  float DistanceModifier = 0.0f;
  float MovingModifier = 0.0f;
  float BaseProbability = 0.0f;
  float Multiplier = 0.0f;
  float Probability = 0.0f;
  // The roll identifies the target.
  bool Succeeded() const { return Probability > Draw; }
};

// What the roll reads of the observer and the target.
struct TIdentifyRollInputs {
  float SquaredDistance = 0.0f;
  float SightRange = 0.0f;
  std::uint16_t RollsMade = 0;
  // Seconds: the current time and the last identification of the target by the observer's side
  // (below 0.01: never).
  float Now = 0.0f;
  float LastIdentificationTime = 0.0f;
  float Multiplier = 1.0f;
  // "Chance_Identification" of the observer's experience level (0 without experience module).
  float ExperienceBonus = 0.0f;
  bool TargetMoving = false;
};

// The uniform draw in [0, 1) of the simulation's generator for the calling thread.
class IIdentifyRollDraw {
public:
  virtual ~IIdentifyRollDraw() = default;
  virtual float Draw() = 0;
};

class TKordaneVisibilityRollRule : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TKordaneVisibilityRollRule, RTTI::TBaseClass)
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Base probabilities below this never roll.
  static constexpr float kMinimumBaseProbability = 0.0001f;
  // Squared sight ranges and last-identification times below this count as none.
  static constexpr float kNegligible = 0.01f;

  // The base hook, then the spot probability forced to 0.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;

  // The roll: its probability from the modifiers, then one draw when it can succeed (no draw
  // otherwise, the draw reading 1).
  TIdentifyRollResult IdentifyRoll(const TIdentifyRollInputs &inputs, IIdentifyRollDraw &draw) const;

  refptr<TKordaneVisibilityRollRuleDescriptor> VisibilityRuleDescriptor;
  // Kept with the rule; no roll reads them.
  refptr<RTTI::TBaseClass> DistanceMultiplierRule;
  refptr<RTTI::TBaseClass> SpeedModifierRule;
  float TimeBetweenEachIdentifyRoll = 0.0f;
  float TimeBetweenEachSpotRoll = 0.0f;
  float SpotBaseProbability = 0.0f;
  float IdentifyBaseProbability = 0.0f;
};

// The scanner descriptor of the tactical game type: its scanners are reverse scanners using the
// named roll rule.
class TKordaneScannerModuleDescriptor : public TScannerModuleDescriptor {
  QEL_DECLARE_CLASS(TKordaneScannerModuleDescriptor, TScannerModuleDescriptor)
  // "VisibilityRollRule".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  TKordaneScannerModuleDescriptor() = default;
  // A reverse scanner bound to this descriptor.
  TModuleInstance *CreateInstance(const TModularUnitId &unit,
                                  TModularUnitDynamicParameters &request,
                                  TUnitCreationParameters &params) const override;

  refptr<TKordaneVisibilityRollRule> VisibilityRollRule;
};

} // namespace Qelvane::IA
