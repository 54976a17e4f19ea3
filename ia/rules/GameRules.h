// The match rules as the sides read them: how the population cap is counted, whether losing the
// last command unit beats a side, which score reasons count, and the team-play options. One
// object exists per match, made by the match set-up; code reading the rules while none exists
// gets the rules' defaults (no cap, no command-unit defeat, every score reason accepted, every
// option off).
#pragma once

#include "core/memory/Singleton.h"

#include <cstdint>

namespace Qelvane::IA {

class TTeam;

// How the population cap is counted ("TPopCapConfig").
enum class EPopCapConfig : std::int32_t { Undefined = 0, NoPopCap = 1, PopCapSolo = 2, PopCapSkirmish = 3 };

class TGameRules : public Meta::TSingleton<TGameRules, 0> {
public:
  TGameRules() : Meta::TSingleton<TGameRules, 0>(this) {}
  virtual ~TGameRules() = default;

  // The match's rules; null outside a match.
  static TGameRules *Current() { return GetInstance(); }

  // --- Population cap ---
  EPopCapConfig PopCapConfig = EPopCapConfig::Undefined;
  // Caps of "PopCapSolo": for a computer side and for a human side.
  std::int32_t PopCapIA = 0;
  std::int32_t PopCapHuman = 0;

  // --- Command-unit defeat ---
  // First switch: a side whose alliance has no command unit left is beaten once its last combat
  // unit is gone.
  bool DefaitePerteArmy = false;
  // Second switch: the same test, and a beaten computer side goes straight to observing.
  bool ModeObsPerteArmy = false;
  // Either command-unit switch.
  bool HasCommandUnitDefeat() const { return DefaitePerteArmy || ModeObsPerteArmy; }
  // The further defeat test for a side that still has combat units but no command unit.
  virtual bool IsAllyEliminatedWhenNoMoreComandUnit(const TTeam *side) const {
    (void)side;
    return AllyEliminatedWhenNoMoreComandUnit;
  }
  bool AllyEliminatedWhenNoMoreComandUnit = false;

  // --- Score ---
  // Whether points of the reason count; every reason counts unless refused here.
  virtual bool IsScoreTypeValid(std::int32_t reason) const {
    return reason < 0 || reason >= 32 || (RefusedScoreReasons >> reason & 1u) == 0;
  }
  // Bit n set: reason n scores nothing.
  std::uint32_t RefusedScoreReasons = 0;

  // --- Team play ---
  // The two team-play options (a surrendering side's allies follow, shared defeat) and whether
  // the rules accept team play at all.
  bool TeamPlayOption1 = false;
  bool TeamPlayOption2 = false;
  bool AcceptsTeamPlay = false;
  // A beaten side's computer player leaves the strategic AI.
  bool RemoveComputerPlayerOnDefeat = false;

  // --- Rule switches ---
  // Bit 0 turns capture off (buildings then stay out of the world's building registry); bits 1
  // to 3 turn off bazookas and the critical effects of hits and of terrain.
  static constexpr std::uint32_t kDisableCapture = 1u << 0;
  std::uint32_t RuleSwitches = 0;
};

} // namespace Qelvane::IA
