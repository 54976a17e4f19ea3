// The base unit's choice of graphic carrier and appearance kind.
#include "ia/unit/BaseUnite.h"
#include "ia/unit/BaseUniteFlags.h"

#include "ia/GameType.h"

namespace Qelvane::IA {
namespace {

constexpr std::uint32_t kFlagNoGraphics = 39;
constexpr std::uint32_t kFlagShadowFlyer = 72;
constexpr std::uint32_t kFlagAppearanceBuilding = 34;
constexpr std::uint32_t kFlagAppearanceZeroA = 49;
constexpr std::uint32_t kAppearanceWithoutManager = 3;

} // namespace

const char *TBaseUnite::ChooseGraphicDescriptor() const {
  if (Flags.Test(kFlagNoGraphics)) {
    return nullptr;
  }
  const TFlagSet kind = TBaseUniteNeighbours::Get().GetInitialFlags(Descriptor);
  const bool ground = TBaseUniteNeighbours::Get().IsOnGround(Descriptor);
  if (Flags.Test(UnitFlag::kGhost)) {
    if (Flags.Test(kFlagShadowFlyer)) {
      return "GfxPorteur_Ghost_OmbreVolant";
    }
    if (kind.Test(UnitFlag::kBuilding) || kind.Test(kFlagAppearanceBuilding)) {
      return "GfxPorteur_Ghost_Batiment";
    }
    return ground ? "GfxPorteur_Ghost_UniteTerrestre" : "GfxPorteur_Ghost_UniteVolante";
  }
  if (Flags.Test(kFlagShadowFlyer)) {
    return "GfxPorteur_OmbreVolant";
  }
  if (kind.Test(UnitFlag::kBuilding) || kind.Test(UnitFlag::kComposedName) ||
      kind.Test(kFlagAppearanceBuilding)) {
    return "GfxPorteur_Batiment";
  }
  return ground ? "GfxPorteur_UniteTerrestre" : "GfxPorteur_UniteVolante";
}

std::int32_t TBaseUnite::GetAppearanceKind() const {
  if (GetGameType() == kGameTypeSettlement) {
    return kAppearanceWithoutManager;
  }
  if (CadavreModule != nullptr) {
    if (CadavreModule->GetStateByte(0)) {
      return 2;
    }
    if (CadavreModule->GetStateByte(1) || CadavreModule->GetStateByte(2) ||
        CadavreModule->GetStateByte(3)) {
      return 0;
    }
  }
  if ((Flags.Test(kFlagAppearanceBuilding) || Flags.Test(UnitFlag::kBuilding) ||
       Flags.Test(UnitFlag::kComposedName)) &&
      !Flags.Test(UnitFlag::kBuilt)) {
    return 2;
  }
  if (Flags.Test(UnitFlag::kCorpseKind) && !Flags.Test(UnitFlag::kGhost) &&
      !Flags.Test(UnitFlag::kAlwaysRevealed)) {
    return 1;
  }
  if (Flags.Test(kFlagAppearanceZeroA) || Flags.Test(UnitFlag::kArtilleryB) ||
      Flags.Test(UnitFlag::kCorpseA)) {
    return 0;
  }
  if (Flags.Test(UnitFlag::kAircraft) && Flags.Test(UnitFlag::kGhost) &&
      Flags.Test(UnitFlag::kLifeFromBase)) {
    return 0;
  }
  if (Flags.Test(UnitFlag::kGhost) || Flags.Test(UnitFlag::kArtilleryA)) {
    return 0;
  }
  return kAppearanceWithoutManager;
}

} // namespace Qelvane::IA
