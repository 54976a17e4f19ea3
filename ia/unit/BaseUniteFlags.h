// The status flags the base unit itself reads and writes. Their meanings come from the game
// data (unit kinds and scripts); the numbers are shared with the kinds' initial flag sets.
#pragma once

#include <cstdint>

namespace Qelvane::IA::UnitFlag {

constexpr std::uint32_t kAircraft = 2;
constexpr std::uint32_t kBuilding = 4;
constexpr std::uint32_t kCurrency = 8;
constexpr std::uint32_t kFakeCleared = 14;
constexpr std::uint32_t kArtilleryA = 22;
constexpr std::uint32_t kOrientationCandidate = 24;
constexpr std::uint32_t kComposedName = 23;
constexpr std::uint32_t kDecoy = 29;
constexpr std::uint32_t kDecoyB = 30;
constexpr std::uint32_t kDecoyC = 31;
constexpr std::uint32_t kGhost = 33;
constexpr std::uint32_t kHasWeapons = 40;
constexpr std::uint32_t kCorpseKind = 42;
constexpr std::uint32_t kLifeFromBase = 59;
constexpr std::uint32_t kBuilt = 60;
constexpr std::uint32_t kArtilleryB = 62;
constexpr std::uint32_t kPinned = 65;
constexpr std::uint32_t kStop = 67;
constexpr std::uint32_t kCorpseA = 74;
constexpr std::uint32_t kSelected = 77;
constexpr std::uint32_t kCorpseB = 78;
constexpr std::uint32_t kCurrencyB = 91;
constexpr std::uint32_t kTemporaryMark = 94;
constexpr std::uint32_t kKindSwitch = 101;
constexpr std::uint32_t kClearedAtCreation = 102;
constexpr std::uint32_t kNoAppearance = 104;
constexpr std::uint32_t kAlwaysRevealed = 107;

} // namespace Qelvane::IA::UnitFlag
