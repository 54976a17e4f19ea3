// The game-wide tuning values: game rules, interface feedback and AI behaviour read a few hundred
// numbers that designers set in one NDF object of class TTunableConstante. Loading the object
// copies every value into a program-wide static of the same name (namespace TunableStatics); the
// rest of the engine reads only those statics, never the object, so a reader on any thread pays
// a plain load. A few values are transformed on the way (see QelLoaded). The lists of constants
// by type are in TunableConstanteFields.h.
#pragma once

#include "core/math/Color.h"
#include "core/memory/RefPtr.h"
#include "core/runtime/Vector.h"
#include "ia/data/TunableConstanteFields.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>

namespace Qelvane::IA {

class TTunableConstante : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TTunableConstante, RTTI::TBaseClass)
  // The 273 properties: every member below, and the accessor property
  // "CombatZoneRadiusSystemDebugEnable".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  TTunableConstante() = default;

  // Runs the base hook, then copies every value into its static (a later object overwrites the
  // statics), squaring the distances read against squared lengths, turning the damage memory
  // into ticks and UseHexagons into a boolean, filling the named colour table and checking the
  // three special colours against it.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;

  // The unit descriptors the deployment spawns for each side are the four references.
#define QEL_TUNABLE_MEMBER(type, name) type name{};
  QEL_TUNABLE_TYPED_FIELDS(QEL_TUNABLE_MEMBER, refptr<RTTI::TBaseClass>)
  QEL_TUNABLE_TRANSFORMED_FLOAT_FIELDS(QEL_TUNABLE_MEMBER, float)
#undef QEL_TUNABLE_MEMBER

  // The debug switch of the combat zones: data may set it through its accessor property; it has
  // no other member to write into.
  bool CombatZoneRadiusSystemDebugEnable = false;
};

// The values every subsystem reads. They start at zero, false, empty or null (the stealth tuning
// at its defaults), are written by the after-load of each loaded TTunableConstante (on the
// loading thread, before the simulation) and are only read afterwards.
namespace TunableStatics {

// How many named colours the table holds: nine side colours, then neutral, surrendered side and
// invisible.
inline constexpr std::uint32_t kNamedColorCount = 12;

// References are not counted: the descriptors live as long as the loaded data.
#define QEL_TUNABLE_STATIC(type, name) extern type name;
QEL_TUNABLE_TYPED_FIELDS(QEL_TUNABLE_STATIC, const RTTI::TBaseClass *)
#undef QEL_TUNABLE_STATIC

// Hexagon mode: the data's float, true unless it is 0.
extern bool UseHexagons;
// The damage memory in whole ticks (the data's seconds divided by the 0.2 s tick, truncated).
extern std::int32_t TempsMemoireDamageRecu;
// The squared distances, compared with squared lengths by their readers.
extern float SquaredDistanceRelaunchMouvementForMoveAndAttack;
extern float SquaredDistanceMaxPourAttackWhileMoving;
extern float SquaredDistanceMaxPourAttackWhileMoving_UnitTirIndirecte;
// The named colours: Color_01_Blue to Color_09_Black, Color_Neutre, Color_Camp_Surrended,
// Color_Invisible.
extern ColorRGBA NamedColors[kNamedColorCount];
extern bool CombatZoneRadiusSystemDebugEnable;

// The visibility module's stealth tuning. The data object has no property for them, so they keep
// these neutral values unless the game sets them: a coefficient of 1 leaves every unit's stealth
// value as its kind and weapons make it, and a cooldown of 0 s ends a unit's cooldown at the first
// run of its task.
inline constexpr float kDefaultStealthCoefficient = 1.0f;
inline constexpr float kDefaultStealthCooldownSeconds = 0.0f;
// Scales every unit's stealth value.
extern float StealthCoefficient;
// How long a unit that fired stays unable to hide, in seconds.
extern float StealthCooldownSeconds;

// Puts every static back to zero, false, empty or null (the stealth tuning to its defaults), as at
// program start (a new simulation
// in the same process, tests).
void Reset();

// Picks among a computer player's difficulty triple: code 0 easy, 2 hard, anything else medium.
template <class T> T SelectForAIDifficulty(std::int32_t code, T easy, T medium, T hard) {
  return code == 0 ? easy : code == 2 ? hard : medium;
}
// The tactical optics bonus of a computer player of that difficulty code.
std::int32_t GetBonusOptique(std::int32_t difficultyCode);
// The skirmish money bonus of a computer player of that difficulty code.
float GetBonusMoney(std::int32_t difficultyCode);

// What a campaign of a difficulty level changes: extra starting stock and three multipliers.
struct TCampaignDifficulty {
  std::int32_t ExtraStock = 0;
  float PinnedAndDeathThresholdPlayer = 1.0f;
  float DamageByPlayer = 1.0f;
  float PinnedAndDeathThresholdAI = 1.0f;
};
// Level 1 easy, 2 medium, 3 hard; any other level: no extra stock and multipliers of 1.
TCampaignDifficulty GetCampaignDifficulty(std::int32_t level);

// Victory levels of the end-of-game score ratio.
enum class EVictoryLevel : std::int32_t { None = 0, Minor = 1, Major = 2, Total = 3 };
// None below PalierVictoireMineure, Minor up to PalierVictoireMajeure excluded, Major up to
// PalierVictoireTotale excluded, Total from there.
EVictoryLevel GetVictoryLevel(float scoreRatio);

// The initial card pool size for an alliance of 1 to 4 players; 0 for other sizes.
std::int32_t GetNbInitialCardsInPool(std::int32_t allianceSize);
// The card time steps for an alliance of 1 to 4 players; null for other sizes.
const evector<float> *GetPaliersTempsToChooseNewCard(std::int32_t allianceSize);

} // namespace TunableStatics

} // namespace Qelvane::IA
