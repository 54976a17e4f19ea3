// A side's saved state: its fields in their fixed order, its money account and statistics in
// place. Lists->Units and buildings are not part of it: they rejoin the side's lists as they load.
#include "ia/Team.h"

#include "ia/save/StreamSaveReader.h"
#include "ia/save/StreamSaveWriter.h"
#include "ia/teams/TeamLists.h"
#include "ia/teams/TeamNeighbours.h"
#include "ia/world/World.h"

namespace Qelvane::IA {
namespace {

// Bytes of the saved records the counts announce.
constexpr std::uint32_t kTeamSaveIdBytes = 4;
constexpr std::uint32_t kTeamSaveStrategistBytes = 8;
constexpr std::uint32_t kTeamSavePointBytes = 12;

// The side saved under a networkable id; null for 0 or an id that names no side.
TTeam *TeamSaveFindSide(std::int32_t id) {
  const TWorld *world = TWorld::GetInstance();
  if (id == 0 || world == nullptr) {
    return nullptr;
  }
  return dynamic_cast<TTeam *>(world->GetNetworkPersistenceDatabase().Find(id));
}

std::int32_t TeamSaveIdOf(const TTeam *side) { return side != nullptr ? side->GetObjectId() : 0; }

} // namespace

void TTeam::FillState(TSaveWriter &writer) const {
  Money->FillState(writer);
  writer.WriteValue<std::uint8_t>(SharingMoney ? 1 : 0);
  writer.WriteValue<std::int32_t>(AllianceNum);
  writer.WriteValue<std::int32_t>(PopCap);
  writer.WriteValue<std::int32_t>(NbUnitPopCapProduction);
  writer.WriteValue<std::uint8_t>(UnableToHide ? 1 : 0);
  // The influence-map launcher writes nothing yet; the strategist does not exist yet either.
  writer.WriteValue<std::int32_t>(0);
  writer.WriteValue<std::int32_t>(GenerationDelay);
  writer.WriteValue<std::uint8_t>(TruckSharing ? 1 : 0);
  writer.WriteValue<std::int32_t>(State);
  writer.WriteValue<std::uint8_t>(IsIA ? 1 : 0);
  writer.WriteValue<float>(BuildingDestructionInterval);
  writer.WriteValue<std::int32_t>(TeamSaveIdOf(Master));
  writer.WriteValue<std::int32_t>(std::int32_t(Slaves.size()));
  for (const TTeam *slave : Slaves) {
    writer.WriteValue<std::int32_t>(TeamSaveIdOf(slave));
  }
  // No auxiliary strategist exists yet.
  writer.WriteValue<std::int32_t>(0);
  writer.WriteValue<std::int32_t>(Score);
  writer.WriteValue<std::int32_t>(std::int32_t(ScoreHistory.size()));
  for (std::int32_t score : ScoreHistory) {
    writer.WriteValue<std::int32_t>(score);
  }
  Bookkeeping.FillState(writer);
  writer.WriteValue<std::int32_t>(std::int32_t(StartingPoints.size()));
  for (const Vector3 &point : StartingPoints) {
    writer.WriteValue<float>(point.x);
    writer.WriteValue<float>(point.y);
    writer.WriteValue<float>(point.z);
  }
  writer.WriteValue<std::int32_t>(Allegiance);
  writer.WriteValue<std::uint8_t>(Color.R);
  writer.WriteValue<std::uint8_t>(Color.G);
  writer.WriteValue<std::uint8_t>(Color.B);
  writer.WriteValue<std::uint8_t>(Color.A);
  // No virtual factory exists yet: every slot is saved empty.
  writer.WriteValue<std::int32_t>(kFactorySlotCount);
  for (std::int32_t slot = 0; slot < kFactorySlotCount; ++slot) {
    writer.WriteValue<std::uint8_t>(0);
  }
  writer.WriteValue<std::uint8_t>(IgnoresStarLimitation ? 1 : 0);
}

void TTeam::FillState(TStream &stream) {
  TStreamSaveWriter writer(stream);
  FillState(static_cast<TSaveWriter &>(writer));
}

bool TTeam::LoadState(TStreamSaveReader &reader) {
  if (!Money->LoadState(reader)) {
    reader.MarkFailed();
    return false;
  }
  SharingMoney = reader.ReadValue<std::uint8_t>() != 0;
  AllianceNum = reader.ReadValue<std::int32_t>();
  PopCap = reader.ReadValue<std::int32_t>();
  NbUnitPopCapProduction = reader.ReadValue<std::int32_t>();
  UnableToHide = reader.ReadValue<std::uint8_t>() != 0;
  // A strategist id names an object no side can hold yet: it is dropped.
  reader.ReadValue<std::int32_t>();
  GenerationDelay = reader.ReadValue<std::int32_t>();
  TruckSharing = reader.ReadValue<std::uint8_t>() != 0;
  State = reader.ReadValue<std::int32_t>();
  IsIA = reader.ReadValue<std::uint8_t>() != 0;
  BuildingDestructionInterval = reader.ReadValue<float>();
  Master = TeamSaveFindSide(reader.ReadValue<std::int32_t>());
  const std::int32_t slaves = reader.ReadValue<std::int32_t>();
  if (!reader.CheckCount(slaves, kTeamSaveIdBytes)) {
    return false;
  }
  Slaves.Clear();
  for (std::int32_t i = 0; i < slaves; ++i) {
    if (TTeam *slave = TeamSaveFindSide(reader.ReadValue<std::int32_t>())) {
      Slaves.push_back(slave);
    }
  }
  const std::int32_t strategists = reader.ReadValue<std::int32_t>();
  if (!reader.CheckCount(strategists, kTeamSaveStrategistBytes)) {
    return false;
  }
  for (std::int32_t i = 0; i < strategists; ++i) {
    reader.ReadValue<std::int32_t>();
    reader.ReadValue<std::int32_t>();
  }
  Score = reader.ReadValue<std::int32_t>();
  const std::int32_t history = reader.ReadValue<std::int32_t>();
  if (!reader.CheckCount(history, kTeamSaveIdBytes)) {
    return false;
  }
  ScoreHistory.Clear();
  for (std::int32_t i = 0; i < history; ++i) {
    ScoreHistory.push_back(reader.ReadValue<std::int32_t>());
  }
  if (!Bookkeeping.LoadState(reader)) {
    reader.MarkFailed();
    return false;
  }
  const std::int32_t points = reader.ReadValue<std::int32_t>();
  if (!reader.CheckCount(points, kTeamSavePointBytes)) {
    return false;
  }
  StartingPoints.Clear();
  for (std::int32_t i = 0; i < points; ++i) {
    Vector3 point;
    point.x = reader.ReadValue<float>();
    point.y = reader.ReadValue<float>();
    point.z = reader.ReadValue<float>();
    StartingPoints.push_back(point);
  }
  Allegiance = reader.ReadValue<std::int32_t>();
  Color.R = reader.ReadValue<std::uint8_t>();
  Color.G = reader.ReadValue<std::uint8_t>();
  Color.B = reader.ReadValue<std::uint8_t>();
  Color.A = reader.ReadValue<std::uint8_t>();
  // Every side has exactly 25 slots; a saved factory's state cannot be read back until virtual
  // factories exist, so a present one makes the save unreadable here.
  if (reader.ReadValue<std::int32_t>() != kFactorySlotCount) {
    reader.MarkFailed();
    return false;
  }
  for (std::int32_t slot = 0; slot < kFactorySlotCount; ++slot) {
    if (reader.ReadValue<std::uint8_t>() != 0) {
      reader.MarkFailed();
      return false;
    }
  }
  IgnoresStarLimitation = reader.ReadValue<std::uint8_t>() != 0;
  return !reader.HasFailed();
}

void TTeam::LoadState(TStream &stream) {
  TStreamSaveReader reader(stream);
  LoadState(reader);
}

void TTeam::after_qelloaded() {
  // A side whose buildings were being destroyed goes on at the saved pace; its elimination is
  // not run again (hand-overs and the alliance count were done before the save). Observer mode
  // is not saved, so a side without buildings left is taken as one whose match has ended.
  if (!IsActive() && BuildingDestructionInterval > 0.0f && Lists->Batiments.GetCount() != 0) {
    ScheduleBuildingDestruction();
  }
}

} // namespace Qelvane::IA
