// The world's save state: the fixed sequence the scripts' __getstate__ and __setstate__ write and
// read, and the replay information block built from the match-making session.
#include "core/files/MemoryStream.h"
#include "ia/GameType.h"
#include "ia/groups/GroupOrderManagerBaseUnite.h"
#include "ia/groups/GroupOrderManagerList.h"
#include "ia/groups/NetworkableUnitReferences.h"
#include "ia/Team.h"
#include "ia/data/SaveReferences.h"
#include "ia/save/PhysicalSaveReader.h"
#include "ia/save/SaveLoadContext.h"
#include "ia/save/SaveVector.h"
#include "ia/save/StreamSaveReader.h"
#include "ia/save/StreamSaveWriter.h"
#include "ia/settlement/MaskorrMessageDispatcher.h"
#include "ia/world/AskSaveGameFailed.h"
#include "ia/world/MatchMakingSession.h"
#include "ia/world/ReplayInfoBlock.h"
#include "ia/world/SavedGameService.h"
#include "ia/world/World.h"
#include "ia/world/WorldUpdater.h"

#include <algorithm>

namespace Qelvane::IA {
namespace {

// The low byte of a save's flags: 0 for a game, anything else for a replay; the saved flags
// carry the session option flag there instead.
constexpr std::uint32_t kSaveKindMask = 0xFFu;
// A saved reference is a 4-byte id.
constexpr std::uint32_t kSavedReferenceBytes = 4;
// A blocked command zone: the 12-byte position and the side's reference.
constexpr std::uint32_t kSavedZoneBytes = 12 + kSavedReferenceBytes;

void WriteWorldPart(const IWorldStatePart *part, TSaveWriter &writer) {
  if (part != nullptr) {
    part->FillState(writer);
  }
}

bool ReadWorldPart(IWorldStatePart *part, TSaveReader &reader) {
  return (part == nullptr || part->LoadState(reader)) && !reader.HasFailed();
}

} // namespace

void TWorld::WriteState(TSaveWriter &writer, EWorldStateScope scope) const {
  const bool whole = scope == EWorldStateScope::SavedGame;
  const bool kordane = IsKordane();
  auto part = [this](EWorldStatePart which) { return GetStatePart(which); };

  // The random generator record: the three seeds, the record's padding word, the last seed value.
  writer.WriteValue<std::uint32_t>(Random.GetSeed1());
  writer.WriteValue<std::uint32_t>(Random.GetSeed2());
  writer.WriteValue<std::uint32_t>(Random.GetSeed3());
  writer.WriteValue<std::uint32_t>(0);
  writer.WriteValue<std::uint64_t>(Random.GetSeedValue());

  if (whole) {
    WriteWorldPart(part(EWorldStatePart::CommandManager), writer);
  }
  SaveTeamReference(writer, CampSurrended);
  SaveTeamReference(writer, CampEnemyWithAll);
  if (whole) {
    SaveTeamReference(writer, CampDuJoueur);
  }
  SaveTeamReference(writer, CampNeutre);
  SaveTeamReference(writer, CampAlliedWithAll);
  writer.WriteValue<std::uint32_t>(GetGameType());

  for (EWorldStatePart manager :
       {EWorldStatePart::ProjectileManager, EWorldStatePart::ProductionManager,
        EWorldStatePart::MissionManager, EWorldStatePart::StrategicGlobals}) {
    WriteWorldPart(part(manager), writer);
  }
  // The group order managers follow the strategic AI's own record.
  GroupOrderManagers->FillState(writer, TNetworkableUnitReferences(*NetworkDatabase));
  WriteWorldPart(part(EWorldStatePart::GroupManager), writer);
  if (whole) {
    WriteWorldPart(part(EWorldStatePart::CurrentDeck), writer);
  }
  if (kordane) {
    WriteWorldPart(part(EWorldStatePart::KordaneService), writer);
  }
  WriteWorldPart(part(EWorldStatePart::WorldInterfaceUnits), writer);
  WriteWorldPart(part(EWorldStatePart::UnitLists), writer);
  writer.WriteValue<std::int32_t>(SavedWorldValue);
  WriteWorldPart(part(EWorldStatePart::GamePhaseManager), writer);

  writer.WriteValue<std::int32_t>(std::int32_t(SpecialSides.size()));
  for (const TTeam *side : SpecialSides) {
    SaveTeamReference(writer, side);
  }

  // The simulation services, under a physical writer of the current version.
  writer.WriteValue<std::uint32_t>(kCurrentSaveVersion);
  WriteWorldPart(part(EWorldStatePart::AllianceTable), writer);
  if (kordane) {
    WriteWorldPart(part(EWorldStatePart::KordaneMessageService), writer);
    if (const auto *dispatcher = TMaskorrMessageDispatcher::GetInstance()) {
      TMemoryStream messages;
      dispatcher->SaveAllMessages(messages);
      writer.Write(messages.GetData(), messages.GetSize());
    }
    WorldUpdater::SaveState(writer, part(EWorldStatePart::StateMachineService));
  }

  writer.WriteValue<std::int32_t>(std::int32_t(BlockedZones.size()));
  for (const TBlockedCommandZone &zone : BlockedZones) {
    WriteSavedVector(writer, zone.Position);
    SaveTeamReference(writer, zone.Team);
  }
  writer.WriteValue<std::uint64_t>(NewTickCounters[1]);
}

void TWorld::__getstate__(TStream &stream) const {
  TStreamSaveWriter writer(stream);
  WriteState(writer, EWorldStateScope::SavedGame);
}

bool TWorld::__setstate__(TStream &stream) {
  const bool kordane = IsKordane();
  auto part = [this](EWorldStatePart which) { return GetStatePart(which); };
  TStreamSaveReader reader(stream);

  const std::uint32_t s1 = reader.ReadValue<std::uint32_t>();
  const std::uint32_t s2 = reader.ReadValue<std::uint32_t>();
  const std::uint32_t s3 = reader.ReadValue<std::uint32_t>();
  reader.ReadValue<std::uint32_t>();
  const std::uint64_t seedValue = reader.ReadValue<std::uint64_t>();
  if (reader.HasFailed()) {
    return false;
  }
  Random.Restore(s1, s2, s3, seedValue);

  if (!ReadWorldPart(part(EWorldStatePart::CommandManager), reader)) {
    return false;
  }
  SetCampSurrended(LoadTeamReference(reader));
  SetCampEnemyWithAll(LoadTeamReference(reader));
  TTeam *local = LoadTeamReference(reader);
  SetCampNeutre(LoadTeamReference(reader));
  SetCampAlliedWithAll(LoadTeamReference(reader));
  // The local side must be one the world holds, so that its death reaches the world.
  CampDuJoueur = HeldOrNull(local);
  // A save of the other game family does not fit this world's services.
  if (reader.ReadValue<std::uint32_t>() != GetGameType() || reader.HasFailed()) {
    reader.MarkFailed();
    return false;
  }

  for (EWorldStatePart manager :
       {EWorldStatePart::ProjectileManager, EWorldStatePart::ProductionManager,
        EWorldStatePart::MissionManager, EWorldStatePart::StrategicGlobals}) {
    if (!ReadWorldPart(part(manager), reader)) {
      return false;
    }
  }
  // Saved managers are the battle units' managers, which hear their units once relinked.
  if (!GroupOrderManagers->LoadState(reader, TNetworkableUnitReferences(*NetworkDatabase), [] {
        return std::make_unique<TGroupOrderManagerBaseUnite>();
      })) {
    return false;
  }
  for (EWorldStatePart manager : {EWorldStatePart::GroupManager, EWorldStatePart::CurrentDeck}) {
    if (!ReadWorldPart(part(manager), reader)) {
      return false;
    }
  }
  if (kordane && !ReadWorldPart(part(EWorldStatePart::KordaneService), reader)) {
    return false;
  }
  if (!ReadWorldPart(part(EWorldStatePart::WorldInterfaceUnits), reader) ||
      !ReadWorldPart(part(EWorldStatePart::UnitLists), reader)) {
    return false;
  }
  SavedWorldValue = reader.ReadValue<std::int32_t>();
  if (!ReadWorldPart(part(EWorldStatePart::GamePhaseManager), reader)) {
    return false;
  }

  const std::int32_t specialCount = reader.ReadValue<std::int32_t>();
  if (!reader.CheckCount(specialCount, kSavedReferenceBytes)) {
    return false;
  }
  // Every entry of the special-side list is a side the world holds; others read as null.
  SpecialSides.Resize(std::uint32_t(specialCount));
  for (TTeam *&side : SpecialSides) {
    side = HeldOrNull(LoadTeamReference(reader));
  }
  SpecialSides.Erase(std::remove(SpecialSides.begin(), SpecialSides.end(), nullptr),
                     SpecialSides.end());

  TPhysicalSaveReader services(stream, GetCurrentSaveLoadContext());
  if (services.HasFailed() ||
      !ReadWorldPart(part(EWorldStatePart::AllianceTable), services)) {
    return false;
  }
  if (kordane) {
    if (!ReadWorldPart(part(EWorldStatePart::KordaneMessageService), services)) {
      return false;
    }
    if (auto *dispatcher = TMaskorrMessageDispatcher::GetInstance()) {
      if (!dispatcher->LoadAllMessages(stream)) {
        return false;
      }
    }
    if (!WorldUpdater::LoadState(services, part(EWorldStatePart::StateMachineService))) {
      return false;
    }
  }

  const std::int32_t zoneCount = reader.ReadValue<std::int32_t>();
  if (!reader.CheckCount(zoneCount, kSavedZoneBytes)) {
    return false;
  }
  for (std::int32_t i = 0; i < zoneCount; ++i) {
    TBlockedCommandZone zone;
    zone.Position = ReadSavedVector(reader);
    zone.Team = HeldOrNull(LoadTeamReference(reader));
    BlockedZones.push_back(zone);
  }
  NewTickCounters[1] = reader.ReadValue<std::uint64_t>();
  return !reader.HasFailed();
}

void TWorld::SaveReplayInfo() {
  TReplaySessionInfo session;
  if (MatchMaking == nullptr || !MatchMaking->ReadReplayInfo(session)) {
    return;
  }
  evector<std::string_view> names;
  for (const TTeam *side : Sides) {
    const TQelString<char> &name = side->GetPlayerName();
    names.push_back(std::string_view(name.c_str(), name.length()));
  }
  if (ReplayInfo == nullptr) {
    ReplayInfo = std::make_unique<TReplayInfoBlock>();
  }
  ReplayInfo->Build(session, names, GetTimeDeterministe());
}

void TWorld::SaveGame(TOperationCallback *callback, const TQelString<char> &name,
                      std::uint32_t flags) {
  auto stream = std::make_unique<TMemoryStream>();
  if (!get_game_save(*stream, flags)) {
    stream.reset();
  }
  TSavedGameService *service = GetSavedGameService();
  const bool replay = (flags & kSaveKindMask) != 0;
  // A replay needs its information block: without one the save cannot start, and the failed
  // notice ends its callback rather than leaving the save in progress for ever.
  if (stream == nullptr || service == nullptr || (replay && ReplayInfo == nullptr)) {
    PostSaveFailed(callback);
    return;
  }
  const std::uint32_t savedFlags = (flags & ~kSaveKindMask) | Neighbours->GetSessionOptionFlag();
  if (!replay) {
    service->StartAsyncSave(callback, name, std::move(stream), TSavedGameService::kModeGame,
                            nullptr, savedFlags);
    return;
  }
  ReplayInfo->SetTick(GetTimeDeterministe());
  service->StartAsyncSave(callback, name, std::move(stream), TSavedGameService::kModeReplay,
                          ReplayInfo.get(), savedFlags);
}

// --- Command zones ---

void TWorld::SetCommandZoneBlockedForTeam_IFP(const Vector3 &position, TTeam *side) {
  if (GetCurrentGamePhaseType() != kCommandZonePhaseKind) {
    return;
  }
  Neighbours->BlockCommandZone(position, side, true);
  BlockedZones.push_back(TBlockedCommandZone{position, side});
  Neighbours->NoteCommandZonesChanged();
}

void TWorld::UnsetCommandZoneBlockedForTeam_IFP(const Vector3 &position, TTeam *side) {
  if (GetCurrentGamePhaseType() != kCommandZonePhaseKind) {
    return;
  }
  Neighbours->BlockCommandZone(position, side, false);
  auto found = std::find_if(BlockedZones.begin(), BlockedZones.end(),
                            [&](const TBlockedCommandZone &zone) {
                              return zone.Team == side && zone.Position == position;
                            });
  if (found != BlockedZones.end()) {
    *found = BlockedZones.back();
    BlockedZones.pop_back();
  }
  Neighbours->NoteCommandZonesChanged();
}

void TWorld::BlockedCommandZonesOfTeam(std::int32_t teamNumber, evector<Vector3> &positions) const {
  for (const TBlockedCommandZone &zone : BlockedZones) {
    if (zone.Team != nullptr && zone.Team->GetTeamNumber() == teamNumber) {
      positions.push_back(zone.Position);
    }
  }
}

} // namespace Qelvane::IA
