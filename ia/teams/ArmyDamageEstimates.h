// The damage estimates through which armies compare unit kinds: what one salvo of an ammunition
// is expected to do to a target kind at a distance, what all the salvos a kind carries are worth
// against a target kind, and a kind's damage rate against an armour family. They read only the
// kinds' descriptors, so the computer player may call them on its planning thread.
#pragma once

#include <cstdint>

namespace Qelvane::IA {

class TAmmunition;
class TUniteDescriptor;

// The unlimited answer of GetDamagePotential.
constexpr float kUnlimitedDamagePotential = -1.0f;
// Splash geometry of the salvo estimate: the part of the splash radius counted as a sure hit,
// and the weight of the rest of the splash and the target's radius.
constexpr float kSalvoSureSplashShare = 0.28f;
constexpr float kSalvoSplashWeight = 0.675f;

// Expected damage of one salvo of the ammunition on the target kind at the distance: efficiency
// against the target's armour times the power, scaled by the share of the spread that the splash
// and the target cover (at most 1), times the shots per salvo when there is a salvo.
float ExpectedSalvoDamage(const TAmmunition &ammunition, const TUniteDescriptor &target,
                          float distance);
// The sum over the shooter's mounted weapons of salvos times ExpectedSalvoDamage at the
// ammunition's minimum range; kUnlimitedDamagePotential when a weapon with unlimited salvos
// does damage, unless unlimitedAsOne counts such weapons as one salvo. 0 without weapons.
float GetDamagePotential(const TUniteDescriptor &shooter, const TUniteDescriptor &target,
                         bool unlimitedAsOne);
// The kind's damage rate against the armour family; 0 without weapons or family.
float GetKindDamageRate(const TUniteDescriptor &kind, std::int32_t family);
// The kind is armed (has a weapon manager descriptor) and its weapons damage the family.
bool KindDamagesFamily(const TUniteDescriptor &kind, std::int32_t family);
// The kind passes the armed tests: armed, not an aircraft, with the manager's armed switch and
// its reference weapon.
bool KindPassesArmedTests(const TUniteDescriptor &kind);

} // namespace Qelvane::IA
