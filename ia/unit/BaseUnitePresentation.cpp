// The base unit's depiction on the simulation side: the choice and making of its graphic
// instance, its appearance manager and colours, and what its rout, shots and hits show.
#include "ia/unit/BaseUnite.h"
#include "ia/unit/BaseUniteFlags.h"

#include "ia/GameType.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/unit/UnitCreationParameters.h"

namespace Qelvane::IA {
namespace {

constexpr std::uint32_t kFlagNoGraphics = 39;
constexpr std::uint32_t kFlagShadowFlyer = 72;
constexpr std::uint32_t kFlagAppearanceBuilding = 34;
constexpr std::uint32_t kFlagAppearanceZeroA = 49;
constexpr std::uint32_t kAppearanceWithoutManager = 3;
// Flags read by the appearance set-up: placed without ground altitude; the descriptor's flag.
constexpr std::uint32_t kFlagOffGround = 66;
constexpr std::uint32_t kDescriptorFlagDisplay = 50;
// The category whose units show with their own display bit.
constexpr std::int32_t kCategoryWithDisplayBit = 3;
// The tag of the colour variant among the creation parameters, and its key.
constexpr std::int32_t kTagColourVariant = 23;
constexpr std::int32_t kAnyKey = -1;
// The camp-colour thresholds of the unit constants: buildings and flag-34 units, units on the
// ground, the others.
constexpr std::int32_t kThresholdBuilding = 0;
constexpr std::int32_t kThresholdGround = 1;
constexpr std::int32_t kThresholdOther = 2;

} // namespace

void TBaseUnite::CreateGraphicInstance() {
  TBaseUniteNeighbours &services = TBaseUniteNeighbours::Get();
  SetPorteurGraphique(nullptr);
  if (CadavreModule != nullptr && CadavreModule->MakesGraphics()) {
    CadavreModule->CreateGraphics(*this);
    return;
  }
  if (Position != nullptr && Position->GetCarrier() != nullptr) {
    PorteurGraphique = Position->GetCarrier();
    CarrierPlacedByPosition = true;
    return;
  }
  const char *descriptor = ChooseGraphicDescriptor();
  if (descriptor == nullptr) {
    return;
  }
  TGfxContextTolvek context;
  const bool ghost = Flags.Test(UnitFlag::kGhost);
  context.DisplayFlags = ghost ? TGfxContextTolvek::kGhostDisplayFlag : 0;
  context.GhostByte = ghost ? 1 : 0;
  context.SaveableId = GetObjectId();
  IUnitGraphicCarrier *made = services.CreateGraphicInstance(descriptor, context, *this);
  if (made == nullptr) {
    return;
  }
  SetPorteurGraphique(made);
  ApplyTeamColour(services.GetTeamColour(Team, 0));
  made->SetDisplayParameter("CouleurHighLight", 0.0f, 0.0f, 0.0f, 1.0f);
  made->SetDisplayParameter("CouleurUnderFire", 0.0f, 0.0f, 0.0f, 1.0f);
  const TFlagSet kind = services.GetInitialFlags(Descriptor);
  std::int32_t threshold = kThresholdOther;
  if (kind.Test(UnitFlag::kBuilding) || Flags.Test(kFlagAppearanceBuilding)) {
    threshold = kThresholdBuilding;
  } else if (services.IsOnGround(Descriptor)) {
    threshold = kThresholdGround;
  }
  made->SetDisplayParameter("SeuilCouleurCamp", services.GetCampColourThreshold(threshold), 0.0f,
                            0.0f, 0.0f);
}

void TBaseUnite::SetPorteurGraphique(IUnitGraphicCarrier *carrier) {
  ReleaseExtraSyncItem();
  if (carrier == PorteurGraphique) {
    return;
  }
  if (PorteurGraphique != nullptr) {
    const bool owned = OwnsCarrier();
    if (Position != nullptr && Position->GetCarrier() == PorteurGraphique) {
      Position->SetCarrier(nullptr);
    }
    if (owned) {
      TBaseUniteNeighbours::Get().ReleaseGraphicInstance(PorteurGraphique);
    }
  }
  PorteurGraphique = carrier;
  if (Position != nullptr) {
    Position->SetCarrier(carrier);
  }
  CarrierPlacedByPosition =
      carrier != nullptr && Position != nullptr && Position->GetCarrier() == carrier;
}

void TBaseUnite::TakePorteurGraphique(TBaseUnite &other) {
  IUnitGraphicCarrier *carrier = other.PorteurGraphique;
  // The other unit keeps its position module (it still deletes it), not the carrier.
  const bool owned = other.PositionOwned;
  other.PorteurGraphique = nullptr;
  if (other.Position != nullptr) {
    other.Position->LeaveWorld();
    other.Position->SetCarrier(nullptr);
  }
  ReleaseExtraSyncItem();
  if (PorteurGraphique != nullptr && PorteurGraphique != carrier && OwnsCarrier()) {
    TBaseUniteNeighbours::Get().ReleaseGraphicInstance(PorteurGraphique);
  }
  PorteurGraphique = carrier;
  // The carrier's ownership follows: it is released with this unit now.
  PositionOwned = PositionOwned || owned;
  if (Position != nullptr) {
    Position->SetCarrier(carrier);
  }
  CarrierPlacedByPosition =
      carrier != nullptr && Position != nullptr && Position->GetCarrier() == carrier;
  other.CarrierPlacedByPosition = false;
  if (carrier != nullptr) {
    carrier->MarkForRepost();
  }
}

bool TBaseUnite::OwnsCarrier() const {
  // A carrier that a position module of another owner places belongs to that owner.
  return PositionOwned || !CarrierPlacedByPosition;
}

IUnitGraphicCarrier *TBaseUnite::GetControleur() const {
  return ApparenceManager != nullptr ? ApparenceManager->GetInstance() : PorteurGraphique;
}

IUnitGraphicCarrier *TBaseUnite::GetFxInstance() const {
  if (Flags.Test(UnitFlag::kBuilding) && !Flags.Test(UnitFlag::kBuilt)) {
    IUnitGraphicCarrier *holder =
        PorteurGraphique != nullptr ? PorteurGraphique->FindSubInstance("Fx_porteur") : nullptr;
    return holder != nullptr ? holder->FindSubInstance("Modele_Fx") : nullptr;
  }
  return ApparenceManager != nullptr ? ApparenceManager->GetInstance() : nullptr;
}

void TBaseUnite::PlayFx(const char *name, std::int32_t mode) {
  if (IUnitGraphicCarrier *instance = GetFxInstance()) {
    instance->PlayFx(name, mode);
  }
}

void TBaseUnite::StopFx(std::int32_t a, std::int32_t b) {
  if (IUnitGraphicCarrier *instance = GetFxInstance()) {
    instance->StopFx(a, b);
  }
}

void TBaseUnite::CreateApparenceManager(const TUnitCreationParameters *parameters) {
  TBaseUniteNeighbours &services = TBaseUniteNeighbours::Get();
  if (CadavreModule != nullptr && CadavreModule->MakesGraphics()) {
    CadavreModule->SetUpAppearance(*this);
    return;
  }
  IUnitAppearance *manager = services.CreateAppearanceManager(GetAppearanceKind(), *this);
  if (manager == nullptr) {
    return;
  }
  ReleaseApparenceManager();
  ApparenceManager = manager;
  manager->Bind(this);
  manager->SetInstances(PorteurGraphique, PorteurGraphique);
  std::uint32_t bits = 0;
  bits |= Flags.Test(UnitFlag::kBuilding) ? IUnitAppearance::kDisplayBuilding : 0;
  bits |= Flags.Test(kFlagOffGround) ? IUnitAppearance::kDisplayOffGround : 0;
  bits |= Flags.Test(UnitFlag::kGhost) ? IUnitAppearance::kDisplayGhost : 0;
  bits |= services.GetInitialFlags(Descriptor).Test(kDescriptorFlagDisplay)
              ? IUnitAppearance::kDisplayKindFlag50
              : 0;
  manager->AddDisplayBits(bits);
  std::int32_t variant = 0;
  if (parameters != nullptr) {
    std::uint8_t value = 0;
    if (parameters->Get(kTagColourVariant, kAnyKey, value)) {
      variant = value;
    }
  } else if (GhostManager != nullptr && GhostManager->MarksUnit()) {
    variant = 1;
  }
  manager->SetTeamColour(services.GetTeamColourIndex(Team), services.GetTeamColour(Team, variant));
  manager->Refresh();
  if (Descriptor != nullptr && Descriptor->Category == kCategoryWithDisplayBit) {
    manager->AddDisplayBits(IUnitAppearance::kDisplayCategory3);
  }
  if (VisibilityManager != nullptr) {
    manager->SetStealthDisplay(VisibilityManager->IsStealth(services.GetLocalTeam()));
  }
  if (Flags.Test(UnitFlag::kAircraft) && !Flags.Test(UnitFlag::kGhost)) {
    manager->UseSpecialAppearance();
  }
  manager->Refresh();
}

void TBaseUnite::ReleaseApparenceManager() {
  if (ApparenceManager != nullptr) {
    ApparenceManager->Bind(nullptr);
    TBaseUniteNeighbours::Get().ReleaseAppearanceManager(ApparenceManager);
    ApparenceManager = nullptr;
  }
}

void TBaseUnite::TakeApparenceManager(TBaseUnite &other) {
  TBaseUniteNeighbours::Get().Presentation("FxManager.StopAll", other);
  ReleaseApparenceManager();
  ApparenceManager = other.ApparenceManager;
  other.ApparenceManager = nullptr;
  if (ApparenceManager != nullptr) {
    ApparenceManager->Bind(this);
  }
}

void TBaseUnite::ApplyTeamColour(std::uint32_t colour) {
  if (PorteurGraphique == nullptr) {
    return;
  }
  // 0xAARRGGBB, each byte over 255.
  const auto channel = [colour](std::uint32_t shift) {
    return static_cast<float>((colour >> shift) & 0xFFu) / 255.0f;
  };
  PorteurGraphique->SetDisplayParameter("CouleurCamp", channel(16), channel(8), channel(0),
                                        channel(24));
  PorteurGraphique->SetDisplayParameter("AlphaDissimulation", 0.0f, 0.0f, 0.0f, 0.0f);
}

void TBaseUnite::SetHighLightForDalleDepot(bool on) {
  if (GhostManager != nullptr) {
    GhostManager->SetHighLightForDalleDepot(on);
  }
}

void TBaseUnite::SetVisibleForGhost(bool on) {
  if (GhostManager != nullptr) {
    GhostManager->SetVisibleForGhost(on, TBaseUniteNeighbours::Get().GetGhostVisibility());
  }
}

void TBaseUnite::KillAllGfxAndUpdateApparenceManager() {
  if (ApparenceManager == nullptr) {
    return;
  }
  TBaseUniteNeighbours &services = TBaseUniteNeighbours::Get();
  ApparenceManager->ReleaseGraphics();
  const bool decoy = Flags.Test(UnitFlag::kDecoy) || Flags.Test(UnitFlag::kDecoyB) ||
                     Flags.Test(UnitFlag::kDecoyC);
  if (decoy && !services.AreEnemies(Team, services.GetLocalTeam())) {
    ApparenceManager->ShowFakeMarker();
  }
  ApparenceManager->Refresh();
  services.Presentation("FxManager.RefreshEmitters", *this);
  services.Presentation("WeaponManager.RebuildGraphics", *this);
  services.Presentation("GameplayPart.RebuildGraphics", *this);
  services.Presentation("SubModels.RebuildGraphics", *this);
  services.Presentation("GroupeCombat.RebuildGraphics", *this);
  services.Presentation("FxPlacement.RebuildGraphics", *this);
  if (Position != nullptr) {
    ApparenceManager->SetAltitudeMode(Position->GetAltitudeMode());
  }
}

bool TBaseUnite::ShowRoutPresentation(bool routed) {
  bool changed = false;
  if (ApparenceManager != nullptr) {
    changed = ApparenceManager->SetRoutedLook(routed);
  }
  if (GroupeCombat != nullptr) {
    GroupeCombat->Refresh();
  }
  if (routed && Flags.Test(UnitFlag::kAircraft)) {
    TBaseUniteNeighbours::Get().Presentation("FxPlacement.fumee_blanche", *this);
  }
  return changed;
}

void TBaseUnite::OnTurretFiring(const IUnitTurret &turret, bool showFeedback) {
  TBaseUniteNeighbours &services = TBaseUniteNeighbours::Get();
  services.Presentation("FxManager.StartTurretFire", *this);
  const TBaseUnite *target = turret.GetTarget();
  if (showFeedback && target != nullptr && target->IsVisibleForReflexe(Team)) {
    services.Presentation("Feedback.Text", *this);
  }
  services.Alert("Firing", *this);
}

void TBaseUnite::OnShot(bool showFeedback) {
  TBaseUniteNeighbours &services = TBaseUniteNeighbours::Get();
  if (!Flags.Test(UnitFlag::kCorpseKind) || IsFullyVisibleToLocalPlayer()) {
    services.Presentation("FxManager.OnShot", *this);
  }
  if (showFeedback) {
    services.Presentation("Feedback.Text", *this);
  }
  services.Presentation("SubModels.Shot", *this);
  services.Presentation("Damage.RestartFireTimer", *this);
  if (GroupeCombat != nullptr) {
    GroupeCombat->Refresh();
  }
}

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
