#include "ia/data/TunableConstante.h"

#include "core/runtime/StringStreamable.h"
#include "ia/data/FieldRegistration.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/DataErrorReport.h"
#include "reflection/rtti/Property.h"

#include <cmath>
#include <cstring>

namespace Qelvane::IA {

namespace TunableStatics {

#define QEL_TUNABLE_STATIC(type, name) type name{};
QEL_TUNABLE_TYPED_FIELDS(QEL_TUNABLE_STATIC, const RTTI::TBaseClass *)
#undef QEL_TUNABLE_STATIC

bool UseHexagons = false;
std::int32_t TempsMemoireDamageRecu = 0;
float SquaredDistanceRelaunchMouvementForMoveAndAttack = 0.0f;
float SquaredDistanceMaxPourAttackWhileMoving = 0.0f;
float SquaredDistanceMaxPourAttackWhileMoving_UnitTirIndirecte = 0.0f;
ColorRGBA NamedColors[kNamedColorCount] = {};
bool CombatZoneRadiusSystemDebugEnable = false;
float StealthCoefficient = kDefaultStealthCoefficient;
float StealthCooldownSeconds = kDefaultStealthCooldownSeconds;

void Reset() {
#define QEL_TUNABLE_RESET(type, name) name = decltype(name){};
  QEL_TUNABLE_TYPED_FIELDS(QEL_TUNABLE_RESET, const RTTI::TBaseClass *)
#undef QEL_TUNABLE_RESET
  UseHexagons = false;
  TempsMemoireDamageRecu = 0;
  SquaredDistanceRelaunchMouvementForMoveAndAttack = 0.0f;
  SquaredDistanceMaxPourAttackWhileMoving = 0.0f;
  SquaredDistanceMaxPourAttackWhileMoving_UnitTirIndirecte = 0.0f;
  for (ColorRGBA &color : NamedColors) {
    color = {};
  }
  CombatZoneRadiusSystemDebugEnable = false;
  StealthCoefficient = kDefaultStealthCoefficient;
  StealthCooldownSeconds = kDefaultStealthCooldownSeconds;
}

std::int32_t GetBonusOptique(std::int32_t difficultyCode) {
  return SelectForAIDifficulty(difficultyCode, BonusOptiqueEasy, BonusOptiqueMedium,
                               BonusOptiqueHard);
}

float GetBonusMoney(std::int32_t difficultyCode) {
  return static_cast<float>(
      SelectForAIDifficulty(difficultyCode, BonusMoneyEasy, BonusMoneyMedium, BonusMoneyHard));
}

TCampaignDifficulty GetCampaignDifficulty(std::int32_t level) {
  switch (level) {
  case 1:
    return {StockDeviseSupplementaireFacile, MultiplicateurSeuilPinnedEtMortJoueurFacile,
            MultiplicateurDegatInfligeParLeJoueur_Facile, MultiplicateurSeuilPinnedEtMortIAFacile};
  case 2:
    return {StockDeviseSupplementaireMoyen, MultiplicateurSeuilPinnedEtMortJoueurMoyen,
            MultiplicateurDegatInfligeParLeJoueur_Moyen, MultiplicateurSeuilPinnedEtMortIAMoyen};
  case 3:
    return {StockDeviseSupplementaireDifficile, MultiplicateurSeuilPinnedEtMortJoueurDifficile,
            MultiplicateurDegatInfligeParLeJoueur_Difficile,
            MultiplicateurSeuilPinnedEtMortIADifficile};
  default:
    return {};
  }
}

EVictoryLevel GetVictoryLevel(float scoreRatio) {
  if (scoreRatio >= PalierVictoireTotale) {
    return EVictoryLevel::Total;
  }
  if (scoreRatio >= PalierVictoireMajeure) {
    return EVictoryLevel::Major;
  }
  if (scoreRatio >= PalierVictoireMineure) {
    return EVictoryLevel::Minor;
  }
  return EVictoryLevel::None;
}

std::int32_t GetNbInitialCardsInPool(std::int32_t allianceSize) {
  switch (allianceSize) {
  case 1:
    return NbInitialCardsInPoolForAllianceTaille_1;
  case 2:
    return NbInitialCardsInPoolForAllianceTaille_2;
  case 3:
    return NbInitialCardsInPoolForAllianceTaille_3;
  case 4:
    return NbInitialCardsInPoolForAllianceTaille_4;
  default:
    return 0;
  }
}

const evector<float> *GetPaliersTempsToChooseNewCard(std::int32_t allianceSize) {
  switch (allianceSize) {
  case 1:
    return &PaliersTempsToChooseNewCardForAllianceTaille_1;
  case 2:
    return &PaliersTempsToChooseNewCardForAllianceTaille_2;
  case 3:
    return &PaliersTempsToChooseNewCardForAllianceTaille_3;
  case 4:
    return &PaliersTempsToChooseNewCardForAllianceTaille_4;
  default:
    return nullptr;
  }
}

} // namespace TunableStatics

namespace {

// The simulation tick in seconds, in single precision as the damage memory is converted.
constexpr float kTunableTickSeconds = 0.2f;

// Whole ticks of a duration: truncated toward zero in single precision. Values whose tick count
// no 32-bit integer holds (and NaN) would make the conversion undefined: they saturate (NaN
// gives 0).
std::int32_t TunableSecondsToTicks(float seconds) {
  const float ticks = seconds / kTunableTickSeconds;
  if (std::isnan(ticks)) {
    return 0;
  }
  if (ticks >= 2147483648.0f) {
    return INT32_MAX;
  }
  if (ticks <= -2147483648.0f) {
    return INT32_MIN;
  }
  return static_cast<std::int32_t>(ticks);
}

} // namespace

QEL_IMPLEMENT_CLASS(TTunableConstante, 0, &TTunableConstante::RegisterProperties)

void TTunableConstante::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TTunableConstante;
#define QEL_TUNABLE_REGISTER(type, name) RegisterFieldProperty(metaClass, #name, &Self::name);
  QEL_TUNABLE_TYPED_FIELDS(QEL_TUNABLE_REGISTER, _)
  QEL_TUNABLE_TRANSFORMED_FLOAT_FIELDS(QEL_TUNABLE_REGISTER, _)
#undef QEL_TUNABLE_REGISTER
  const refptr<RTTI::TProperty<bool, Self>> debugEnable =
      RTTI::TProperty<bool, Self>::Create("CombatZoneRadiusSystemDebugEnable");
  debugEnable->SetGetterField(&Self::CombatZoneRadiusSystemDebugEnable);
  debugEnable->SetSetterField(&Self::CombatZoneRadiusSystemDebugEnable);
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(debugEnable.Get()));
}

void TTunableConstante::QelLoaded(RTTI::TQelLoadedContext *context) {
  TParentClass::QelLoaded(context);
  namespace S = TunableStatics;
#define QEL_TUNABLE_COPY(type, name) S::name = name;
  QEL_TUNABLE_BOOL_FIELDS(QEL_TUNABLE_COPY, _)
  QEL_TUNABLE_INT_FIELDS(QEL_TUNABLE_COPY, _)
  QEL_TUNABLE_UNSIGNED_FIELDS(QEL_TUNABLE_COPY, _)
  QEL_TUNABLE_PLAIN_COLOR_FIELDS(QEL_TUNABLE_COPY, _)
  QEL_TUNABLE_UNSIGNED_LIST_FIELDS(QEL_TUNABLE_COPY, _)
  QEL_TUNABLE_NESTED_LIST_FIELDS(QEL_TUNABLE_COPY, _)
  QEL_TUNABLE_FLOAT_LIST_FIELDS(QEL_TUNABLE_COPY, _)
  QEL_TUNABLE_PLAIN_FLOAT_FIELDS(QEL_TUNABLE_COPY, _)
#undef QEL_TUNABLE_COPY
#define QEL_TUNABLE_COPY_REFERENCE(type, name) S::name = name.Get();
  QEL_TUNABLE_REFERENCE_FIELDS(QEL_TUNABLE_COPY_REFERENCE, _)
#undef QEL_TUNABLE_COPY_REFERENCE
  S::CombatZoneRadiusSystemDebugEnable = CombatZoneRadiusSystemDebugEnable;

  S::SquaredDistanceMaxPourAttackWhileMoving =
      DistanceMaxPourAttackWhileMoving * DistanceMaxPourAttackWhileMoving;
  S::SquaredDistanceMaxPourAttackWhileMoving_UnitTirIndirecte =
      DistanceMaxPourAttackWhileMoving_UnitTirIndirecte *
      DistanceMaxPourAttackWhileMoving_UnitTirIndirecte;
  S::SquaredDistanceRelaunchMouvementForMoveAndAttack =
      DistanceRelaunchMouvementForMoveAndAttack * DistanceRelaunchMouvementForMoveAndAttack;
  S::TempsMemoireDamageRecu = TunableSecondsToTicks(TempsMemoireDamageRecu);
  S::UseHexagons = UseHexagons != 0.0f;

  const ColorRGBA named[S::kNamedColorCount] = {
      Color_01_Blue,   Color_02_Red,  Color_03_Teal,        Color_04_Purple,
      Color_05_Orange, Color_06_Pink, Color_07_Green,       Color_08_Brown,
      Color_09_Black,  Color_Neutre,  Color_Camp_Surrended, Color_Invisible};
  std::memcpy(S::NamedColors, named, sizeof(named));

  // Each special colour must be one of the named colours (compared as four bytes); one that is
  // not keeps the static's previous value.
  struct TSpecialColor {
    const char *Name;
    const ColorRGBA &Value;
    ColorRGBA &Static;
  };
  const TSpecialColor specials[] = {
      {"Color_Neutre", Color_Neutre, S::Color_Neutre},
      {"Color_Invisible", Color_Invisible, S::Color_Invisible},
      {"Color_Camp_Surrended", Color_Camp_Surrended, S::Color_Camp_Surrended}};
  for (const TSpecialColor &special : specials) {
    bool found = false;
    for (const ColorRGBA &color : S::NamedColors) {
      found = found || std::memcmp(&color, &special.Value, sizeof(ColorRGBA)) == 0;
    }
    if (found) {
      special.Static = special.Value;
      continue;
    }
    const TQelString<char> property(special.Name);
    const TQelString<char> object = GetDebugName();
    const TStringStreamableImpl<TQelString<char>> propertyText(property);
    const TStringStreamableImpl<TQelString<char>> objectText(object);
    RTTI::ReportDataError(__LINE__, u"Property %1 must reference one of the named colors : %2",
                          {&propertyText, &objectText});
  }
}

} // namespace Qelvane::IA
