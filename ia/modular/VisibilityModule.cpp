#include "ia/modular/VisibilityModule.h"

#include "ia/GameType.h"
#include "ia/Team.h"
#include "ia/data/FieldRegistration.h"
#include "ia/data/TunableConstante.h"
#include "ia/data/PackSignauxBufferisation.h"
#include "ia/save/StreamSaveReader.h"
#include "ia/save/StreamSaveWriter.h"
#include "ia/unit/BaseUnite.h"
#include "ia/world/World.h"
#include "reflection/rtti/ClassImplementation.h"

#include <algorithm>
#include <cmath>

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TVisibilityModuleDescriptor, 0, &TVisibilityModuleDescriptor::RegisterProperties)

namespace {

bool VisibilityTeamInRange(std::int32_t team) {
  return team >= 0 && team < TVisibilityModule::kTeamCount;
}

const evector<TTeam *> *VisibilityWorldTeams() {
  TWorld *world = TWorld::GetInstance();
  return world != nullptr ? &world->GetTeamList() : nullptr;
}

// The world's fog of war; a module outside any world keeps the world's default, on.
bool VisibilityFogOfWar() {
  const TWorld *world = TWorld::GetInstance();
  return world == nullptr || world->Fow();
}

std::int32_t VisibilityNow() {
  TWorld *world = TWorld::GetInstance();
  return world != nullptr ? world->GetTimeDeterministe() : 0;
}

bool VisibilityTeamsAllied(const TTeam *a, const TTeam *b) {
  return a != nullptr && b != nullptr && (a == b || a->IsAllie(b));
}

} // namespace

void TVisibilityModuleDescriptor::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterFieldProperty(metaClass, "UnitStealthBonus",
                        &TVisibilityModuleDescriptor::UnitStealthBonus);
}

void TVisibilityModuleDescriptor::QelLoaded(RTTI::TQelLoadedContext *context) {
  TModuleDescriptor::QelLoaded(context);
  if (UnitStealthBonus == 0.0f) {
    UnitStealthBonus = 1.0f;
  }
}

TModuleInstance *TVisibilityModuleDescriptor::CreateInstance(const TModularUnitId &,
                                                             TModularUnitDynamicParameters &,
                                                             TUnitCreationParameters &) const {
  return new TVisibilityModule(this);
}

TVisibilityModule::TVisibilityModule(const TVisibilityModuleDescriptor *descriptor)
    : TModuleInstance(descriptor) {}

TVisibilityModule::~TVisibilityModule() = default;

TTeam *TVisibilityModule::OwnTeam() const { return Unit != nullptr ? Unit->GetTeam() : nullptr; }

bool TVisibilityModule::IsAlliedToOwn(std::int32_t team) const {
  const TTeam *own = OwnTeam();
  return own != nullptr && (own->GetTeamNumber() == team || own->IsAllie(team));
}

bool TVisibilityModule::CanHide() const {
  const TTeam *own = OwnTeam();
  return Cooldown == 0 && StealthFactor > 1.0f && !(own != nullptr && own->GetUnableToHide()) &&
         VisibilityFogOfWar();
}

// --- Per side ---

std::int32_t TVisibilityModule::GetVisibilityLevel(std::int32_t team) const {
  if (IsAlliedToOwn(team)) {
    return kRevealed;
  }
  return VisibilityTeamInRange(team) ? Records[team].Level : kInvisible;
}

std::int32_t TVisibilityModule::GetVisibilityLevel(const TTeam *team) const {
  return team != nullptr ? GetVisibilityLevel(team->GetTeamNumber()) : kInvisible;
}

bool TVisibilityModule::IsSpottedBy(std::int32_t team) const {
  return VisibilityTeamInRange(team) && (Records[team].Spotted || Records[team].Identified);
}

bool TVisibilityModule::IsIdentifiedBy(std::int32_t team) const {
  return VisibilityTeamInRange(team) && Records[team].Identified;
}

bool TVisibilityModule::IsSpottedThisPeriod(std::int32_t team) const {
  return VisibilityTeamInRange(team) &&
         (Records[team].SpottedThisPeriod || Records[team].IdentifiedThisPeriod);
}

bool TVisibilityModule::IsIdentifiedThisPeriod(std::int32_t team) const {
  return VisibilityTeamInRange(team) && Records[team].IdentifiedThisPeriod;
}

void TVisibilityModule::MarkSpotted(std::int32_t team) {
  if (VisibilityTeamInRange(team)) {
    Records[team].SpottedThisPeriod = 1;
  }
}

void TVisibilityModule::MarkIdentified(std::int32_t team) {
  if (VisibilityTeamInRange(team)) {
    Records[team].IdentifiedThisPeriod = 1;
  }
}

bool TVisibilityModule::IsSteadilySpottedBy(std::int32_t team) const {
  if (IsAlliedToOwn(team)) {
    return true;
  }
  return IsSpottedBy(team) && !Records[team].BecameVisible;
}

bool TVisibilityModule::IsHiddenFrom(std::int32_t team) const {
  return CanHide() && !IsSpottedBy(team);
}

bool TVisibilityModule::IsUnseenBy(std::int32_t team) const {
  const TTeam *own = OwnTeam();
  return Cooldown == 0 && !IsSteadilySpottedBy(team) &&
         !(own != nullptr && own->GetUnableToHide()) && VisibilityFogOfWar();
}

float TVisibilityModule::GetLastSpottedTime(std::int32_t team) const {
  if (IsAlliedToOwn(team) || !VisibilityTeamInRange(team)) {
    return 0.0f;
  }
  return float(Records[team].LastSpottingTick) * kSecondsPerTick;
}

float TVisibilityModule::GetLastIdentifiedTime(std::int32_t team) const {
  if (IsAlliedToOwn(team) || !VisibilityTeamInRange(team)) {
    return 0.0f;
  }
  return float(Records[team].LastIdentificationTick) * kSecondsPerTick;
}

std::int32_t TVisibilityModule::GetHighestHumanTeamLevel() const {
  std::int32_t highest = kInvisible;
  if (const evector<TTeam *> *teams = VisibilityWorldTeams()) {
    for (const TTeam *team : *teams) {
      const std::int32_t number = team != nullptr ? team->GetTeamNumber() : -1;
      if (VisibilityTeamInRange(number) && !team->Is_IA() &&
          Records[number].Level != kNotComputed) {
        highest = std::max<std::int32_t>(highest, Records[number].Level);
      }
    }
  }
  return highest;
}

std::int32_t TVisibilityModule::GetHighestOtherTeamLevel() const {
  std::int32_t highest = kInvisible;
  const TTeam *own = OwnTeam();
  for (std::int32_t team = 0; team < kTeamCount; ++team) {
    if ((own == nullptr || own->GetTeamNumber() != team) && Records[team].Level != kNotComputed) {
      highest = std::max<std::int32_t>(highest, Records[team].Level);
    }
  }
  return highest;
}

// --- Updates ---

void TVisibilityModule::RequestUpdate(bool shift) {
  UpdateRequested = 1;
  if (shift) {
    ShiftRequested = 1;
  }
}

void TVisibilityModule::UpdateVisibility() {
  RecordsFromSave = false;
  const evector<TTeam *> empty;
  const evector<TTeam *> *found = VisibilityWorldTeams();
  const evector<TTeam *> &teams = found != nullptr ? *found : empty;
  const TTeam *own = OwnTeam();
  for (const TTeam *team : teams) {
    const std::int32_t number = team != nullptr ? team->GetTeamNumber() : -1;
    if (!VisibilityTeamInRange(number)) {
      continue;
    }
    TTeamRecord &record = Records[number];
    if (ShiftRequested) {
      record.Spotted = record.SpottedThisPeriod;
      record.Identified = record.IdentifiedThisPeriod;
      record.SpottedThisPeriod = 0;
      record.IdentifiedThisPeriod = 0;
    }
    record.Pending = kNotComputed;
  }
  // Allies share what they see, in the world's team order.
  for (const TTeam *x : teams) {
    const std::int32_t from = x != nullptr ? x->GetTeamNumber() : -1;
    if (!VisibilityTeamInRange(from)) {
      continue;
    }
    for (const TTeam *y : teams) {
      const std::int32_t to = y != nullptr ? y->GetTeamNumber() : -1;
      if (!VisibilityTeamInRange(to) || x == y || !x->IsAllie(y)) {
        continue;
      }
      if (Records[from].Spotted || Records[from].Identified) {
        Records[to].Spotted = 1;
      }
      if (Records[from].Identified) {
        Records[to].Identified = 1;
      }
    }
  }
  const bool ownCannotHide = own != nullptr && own->GetUnableToHide();
  for (const TTeam *y : teams) {
    const std::int32_t number = y != nullptr ? y->GetTeamNumber() : -1;
    if (!VisibilityTeamInRange(number)) {
      continue;
    }
    TTeamRecord &record = Records[number];
    std::uint8_t level = kInvisible;
    if (VisibilityTeamsAllied(y, own) || ownCannotHide || !VisibilityFogOfWar() ||
        record.Identified) {
      level = kRevealed;
    } else if (record.Spotted) {
      level = kPawn;
    }
    record.Pending = record.Pending == kNotComputed ? level : std::max(record.Pending, level);
  }
  const std::int32_t now = VisibilityNow();
  bool anyChanged = false;
  bool seenByEnemy = false;
  for (const TTeam *y : teams) {
    const std::int32_t number = y != nullptr ? y->GetTeamNumber() : -1;
    if (!VisibilityTeamInRange(number)) {
      continue;
    }
    TTeamRecord &record = Records[number];
    record.BecameVisible = record.Pending != record.Level && record.Level == kInvisible;
    anyChanged = anyChanged || record.Pending != record.Level;
    record.Level = record.Pending;
    if (record.Level == kRevealed) {
      record.LastIdentificationTick = now;
      record.LastSpottingTick = now;
    } else if (record.Level == kPawn) {
      record.LastSpottingTick = now;
    }
    if (y != own && !VisibilityTeamsAllied(y, own) &&
        (record.Level == kPawn || record.Level == kRevealed)) {
      seenByEnemy = true;
    }
  }
  if (std::uint8_t(seenByEnemy) != SeenByEnemy) {
    SeenByEnemy = seenByEnemy;
    UpdateStealth();
    if (Unit != nullptr) {
      if (seenByEnemy) {
        Unit->SetStatusFlag(kSeenByEnemyFlag);
      } else {
        Unit->ClearStatusFlag(kSeenByEnemyFlag);
      }
    }
  }
  UpdateStealth();
  ShowUnableToHide();
  if (Unit != nullptr && anyChanged) {
    Unit->OnVisibilityChanged();
  }
}

void TVisibilityModule::ShowUnableToHide() const {
  // Presentation only: whether the unit belongs to another side than the local player's that
  // cannot hide. Nothing of it reaches the simulation's state.
  const TTeam *own = OwnTeam();
  if (Unit != nullptr && own != nullptr && own->GetUnableToHide() &&
      own != TBaseUniteNeighbours::Get().GetLocalTeam()) {
    TBaseUniteNeighbours::Get().Presentation("Visibility.UnableToHide", *Unit);
  }
}

void TVisibilityModule::UpdateIfRequested() {
  if (UpdateRequested) {
    UpdateVisibility();
  }
  UpdateRequested = 0;
  ShiftRequested = 0;
}

void TVisibilityModule::UpdateStealth() {
  const auto *descriptor = static_cast<const TVisibilityModuleDescriptor *>(GetDescriptor());
  const float bonus = descriptor != nullptr ? descriptor->UnitStealthBonus : 1.0f;
  StealthValue = bonus * StealthFactor * TunableStatics::StealthCoefficient / StealthDivisor;
  const TTeam *own = OwnTeam();
  bool othersSee = false;
  for (std::int32_t team = 0; team < kTeamCount; ++team) {
    if ((own == nullptr || own->GetTeamNumber() != team) &&
        (Records[team].Spotted || Records[team].Identified)) {
      othersSee = true;
      break;
    }
  }
  const std::uint8_t active = !othersSee && CanHide();
  if (active != StealthActive) {
    StealthActive = active;
    if (Unit != nullptr) {
      TBaseUniteNeighbours::Get().Presentation(active ? "Visibility.StealthOn" : "Visibility.StealthOff",
                                               *Unit);
    }
  }
}

void TVisibilityModule::SetStealthFactor(float factor) {
  StealthFactor = factor;
  UpdateStealth();
}

void TVisibilityModule::StartStealthCooldown(float divisor) {
  if (divisor > 0.0f) {
    StealthDivisor = divisor;
    Cooldown = 1;
  }
  UpdateStealth();
  if (Cooldown) {
    ScheduleCooldown(
        std::int32_t(std::lround(kTicksPerSecond * TunableStatics::StealthCooldownSeconds)));
  }
}

void TVisibilityModule::ScheduleCooldown(std::int32_t ticks) {
  if (CooldownTask == nullptr) {
    CooldownTask = std::make_unique<TCooldownTask>(this);
  }
  CooldownWaiting = 1;
  CooldownTask->Unschedule();
  CooldownTask->Schedule(ticks);
}

void TVisibilityModule::Private_CB_On_Can_Stealth() {
  CooldownWaiting = 0;
  Cooldown = 0;
  StealthDivisor = 1.0f;
  UpdateStealth();
}

void TVisibilityModule::UpdateAllVisibility(std::span<TVisibilityModule *const> modules) {
  // Listeners of the units' signals act once the pass is over, never in its middle.
  TPack_Signaux_Bufferisation buffering;
  for (TVisibilityModule *module : modules) {
    if (module != nullptr) {
      module->RequestUpdate(true);
    }
  }
  if (!IsKordane()) {
    return;
  }
  for (TVisibilityModule *module : modules) {
    if (module != nullptr && module->UpdateRequested) {
      module->UpdateVisibility();
      module->UpdateRequested = 0;
      module->ShiftRequested = 0;
    }
  }
}

// --- Module hooks ---

void TVisibilityModule::SetUnit(TModularUnitInstance *unit) {
  Unit = dynamic_cast<TBaseUnite *>(unit);
}

void TVisibilityModule::SetOwner(const TModularUnitId &unit, std::int32_t value,
                                 TUnitCreationParameters &params) {
  TModuleInstance::SetOwner(unit, value, params);
  if (SavedCooldownTicks >= 0) {
    ScheduleCooldown(SavedCooldownTicks);
    SavedCooldownTicks = -1;
  }
}

void TVisibilityModule::ForgetUnit() {
  if (Unit != nullptr) {
    CooldownTask.reset();
    CooldownWaiting = 0;
    Unit = nullptr;
  }
}

void TVisibilityModule::DetachOwner() {
  ForgetUnit();
  TModuleInstance::DetachOwner();
}

void TVisibilityModule::OnUnitLoaded() {
  UpdateStealth();
  if (RecordsFromSave) {
    // Saved records are the outcome of the battle's last update: running it again here would
    // date every sighting to the load's tick and shift a pending period early, so a loaded
    // battle would no longer go on, nor save again, as the saved one did. Only the presentation
    // hears of them (the unit's load and the end of its initialisation both ask).
    ShowUnableToHide();
  } else {
    UpdateVisibility();
  }
  if (Unit != nullptr) {
    TBaseUniteNeighbours::Get().Presentation(StealthActive ? "Visibility.StealthOn"
                                                           : "Visibility.StealthOff",
                                             *Unit);
  }
}

void TVisibilityModule::OnTeamChanged() {
  RequestUpdate(false);
  UpdateIfRequested();
}

std::int32_t TVisibilityModule::GetLevel(std::int32_t teamIndex) const {
  return VisibilityTeamInRange(teamIndex) ? Records[teamIndex].Level : kInvisible;
}

bool TVisibilityModule::IsStealth(const TTeam *team) const {
  return team != nullptr && IsHiddenFrom(team->GetTeamNumber());
}

// --- Save ---

void TVisibilityModule::WriteRawState(TSaveWriter &writer) const {
  writer.WriteValue<std::uint8_t>(StealthActive);
  writer.WriteValue<std::uint8_t>(SeenByEnemy);
  writer.WriteValue<std::uint8_t>(Cooldown);
  writer.WriteValue<std::uint8_t>(UpdateRequested);
  writer.WriteValue<std::uint8_t>(ShiftRequested);
  writer.WriteValue<float>(StealthFactor);
  writer.WriteValue<float>(StealthDivisor);
  for (const TTeamRecord &record : Records) {
    writer.WriteValue<std::int32_t>(record.Level);
    writer.WriteValue<std::int32_t>(record.Pending);
    writer.WriteValue<std::uint8_t>(record.Spotted);
    writer.WriteValue<std::uint8_t>(record.SpottedThisPeriod);
    writer.WriteValue<std::uint8_t>(record.Identified);
    writer.WriteValue<std::uint8_t>(record.IdentifiedThisPeriod);
    writer.WriteValue<std::uint8_t>(record.BecameVisible);
    writer.WriteValue<std::int32_t>(record.LastIdentificationTick);
    writer.WriteValue<std::int32_t>(record.LastSpottingTick);
  }
  std::int32_t remaining = -1;
  if (CooldownTask != nullptr && CooldownTask->IsScheduled()) {
    remaining = CooldownTask->GetDue() - VisibilityNow();
  } else if (SavedCooldownTicks >= 0) {
    remaining = SavedCooldownTicks;
  }
  writer.WriteValue<std::int32_t>(remaining);
}

bool TVisibilityModule::ReadRawState(TSaveReader &reader) {
  const auto stealthActive = reader.ReadValue<std::uint8_t>();
  const auto seenByEnemy = reader.ReadValue<std::uint8_t>();
  const auto cooldown = reader.ReadValue<std::uint8_t>();
  const auto updateRequested = reader.ReadValue<std::uint8_t>();
  const auto shiftRequested = reader.ReadValue<std::uint8_t>();
  const auto stealthFactor = reader.ReadValue<float>();
  const auto stealthDivisor = reader.ReadValue<float>();
  TTeamRecord records[kTeamCount];
  bool levelsValid = true;
  for (TTeamRecord &record : records) {
    const auto level = reader.ReadValue<std::int32_t>();
    const auto pending = reader.ReadValue<std::int32_t>();
    levelsValid = levelsValid && level >= 0 && level <= kNotComputed && pending >= 0 &&
                  pending <= kNotComputed;
    record.Level = std::uint8_t(level);
    record.Pending = std::uint8_t(pending);
    record.Spotted = reader.ReadValue<std::uint8_t>();
    record.SpottedThisPeriod = reader.ReadValue<std::uint8_t>();
    record.Identified = reader.ReadValue<std::uint8_t>();
    record.IdentifiedThisPeriod = reader.ReadValue<std::uint8_t>();
    record.BecameVisible = reader.ReadValue<std::uint8_t>();
    record.LastIdentificationTick = reader.ReadValue<std::int32_t>();
    record.LastSpottingTick = reader.ReadValue<std::int32_t>();
  }
  const auto remaining = reader.ReadValue<std::int32_t>();
  if (reader.HasFailed() || !levelsValid) {
    return false;
  }
  StealthActive = stealthActive;
  SeenByEnemy = seenByEnemy;
  Cooldown = cooldown;
  UpdateRequested = updateRequested;
  ShiftRequested = shiftRequested;
  StealthFactor = stealthFactor;
  StealthDivisor = stealthDivisor;
  std::copy(std::begin(records), std::end(records), Records);
  RecordsFromSave = true;
  SavedCooldownTicks = remaining >= 0 ? remaining : -1;
  if (CooldownTask != nullptr) {
    CooldownTask->Unschedule();
    CooldownWaiting = 0;
  }
  // A module bound before its state arrives takes its cooldown up at once: waiting for a later
  // binding would lose it.
  if (GetUnitId().IsValid() && SavedCooldownTicks >= 0) {
    ScheduleCooldown(SavedCooldownTicks);
    SavedCooldownTicks = -1;
  }
  const auto *descriptor = static_cast<const TVisibilityModuleDescriptor *>(GetDescriptor());
  StealthValue = (descriptor != nullptr ? descriptor->UnitStealthBonus : 1.0f) * StealthFactor *
                 TunableStatics::StealthCoefficient / StealthDivisor;
  return true;
}

void TVisibilityModule::FillState(TStream &stream) {
  TStreamSaveWriter writer(stream);
  WriteRawState(writer);
}

void TVisibilityModule::LoadState(TStream &stream) {
  TStreamSaveReader reader(stream);
  (void)ReadRawState(reader);
}

} // namespace Qelvane::IA
