#include "ia/gameflow/StateDigest.h"

#include "ia/Team.h"
#include "ia/data/Networkable.h"
#include "ia/data/SaveableDatabase.h"
#include "ia/data/SaveableDatabaseCPP.h"
#include "ia/save/CrcSaveWriter.h"
#include "ia/settlement/MaskorrMessageDispatcher.h"
#include "ia/settlement/SimulationMessages.h"
#include "ia/unit/UnitStates.h"
#include "ia/world/World.h"

namespace Qelvane::IA {
namespace {

// What a missing side is written as.
constexpr std::int32_t kDigestNoSide = -1;

void DigestSide(TCrcSaveWriter &writer, const TTeam *side) {
  writer.WriteValue<std::int32_t>(side != nullptr ? side->GetTeamNumber() : kDigestNoSide);
  writer.WriteValue<std::int32_t>(side != nullptr ? side->GetState() : kDigestNoSide);
}

std::uint32_t DigestCount(const TMaskorrMessageDispatcher::TBufferSet &set, EMessageTypeName kind) {
  const auto *entry = set.Find(GetMessageTypeName(kind).GetIndex());
  return entry != nullptr ? entry->second->GetCount() : 0;
}

// The checksum forms of one saved kind's messages in a set.
template <class M>
void DigestSaved(TCrcSaveWriter &writer, const TMaskorrMessageDispatcher::TBufferSet &set) {
  const auto *entry = set.Find(M::GetTypeName().GetIndex());
  if (entry == nullptr) {
    return;
  }
  const auto &buffer = *static_cast<const TMessageBufferImpl<M> *>(entry->second);
  for (std::uint32_t i = 0; i < buffer.GetCount(); ++i) {
    buffer[i].FillCrcState(writer);
  }
}

// Every kind's count in kind order, then the saved kinds' checksum forms in their save order.
void DigestMessages(TCrcSaveWriter &writer, const TMaskorrMessageDispatcher::TBufferSet &set) {
  for (std::uint32_t kind = 0; kind < kMessageTypeNameCount; ++kind) {
    writer.WriteValue<std::uint32_t>(DigestCount(set, static_cast<EMessageTypeName>(kind)));
  }
  DigestSaved<TIATakeDamageMessage>(writer, set);
  DigestSaved<TIAUnloadTransportableFromTransporterWreckMessage>(writer, set);
  DigestSaved<TIASetTeamUnitMessage>(writer, set);
  DigestSaved<TIACompanyStateMachineEventMessage>(writer, set);
  DigestSaved<TIAUnitStateMachineEventMessage>(writer, set);
}

} // namespace

MD5Digest ComputeStateDigest(const TWorld &world) {
  TCrcSaveWriter writer;
  WriteStateDigest(writer, world);
  return writer.GetDigest();
}

void WriteStateDigest(TCrcSaveWriter &writer, const TWorld &world) {
  writer.WriteValue<std::int32_t>(world.GetTimeDeterministe());
  const TRandomGenerator &random = world.GetRandomGenerator();
  writer.WriteValue<std::uint32_t>(random.GetSeed1());
  writer.WriteValue<std::uint32_t>(random.GetSeed2());
  writer.WriteValue<std::uint32_t>(random.GetSeed3());
  writer.WriteValue<std::uint64_t>(random.GetSeedValue());
  writer.WriteValue<std::uint32_t>(world.GetNetworkPersistenceDatabase().GetLastId());
  writer.WriteValue<std::uint32_t>(world.GetLocalPersistenceDatabase().GetLastId());
  writer.WriteValue<std::int32_t>(world.GetSaveableDatabaseCPP().GetCounter());
  writer.WriteValue<std::uint32_t>(world.GetTeamList().size());
  for (const TTeam *side : world.GetTeamList()) {
    DigestSide(writer, side);
  }
  // The sides' saved states, in team order: money, score, defeat and observer bookkeeping.
  for (const TTeam *side : world.GetTeamList()) {
    side->FillState(writer);
  }
  DigestSide(writer, world.GetCampSurrended());
  DigestSide(writer, world.GetCampNeutre());
  DigestSide(writer, world.GetCampEnemyWithAll());
  DigestSide(writer, world.GetCampAlliedWithAll());
  const TTaskIATable<std::int32_t> &tasks = world.GetDeterministicTable();
  writer.WriteValue<std::uint32_t>(tasks.GetKeyCount());
  tasks.ForEachDue([&writer](std::int32_t due, std::uint32_t count) {
    writer.WriteValue<std::int32_t>(due);
    writer.WriteValue<std::uint32_t>(count);
  });
  if (TMaskorrMessageDispatcher *dispatcher = TMaskorrMessageDispatcher::GetInstance()) {
    DigestMessages(writer, dispatcher->GetCurrentBuffers());
    DigestMessages(writer, dispatcher->GetNextTickBuffers());
  }
  WriteUnitStates(writer);
}

} // namespace Qelvane::IA
