#include "ia/settlement/MaskorrMessageDispatcher.h"

#include "ia/settlement/SimulationMessages.h"

namespace Qelvane::IA {

TMaskorrMessageDispatcher::TMaskorrMessageDispatcher()
    : TSingleton<TMaskorrMessageDispatcher, 0>(this) {}

TMaskorrMessageDispatcher::~TMaskorrMessageDispatcher() {
  DeleteBuffers(Sets[0]);
  DeleteBuffers(Sets[1]);
}

void TMaskorrMessageDispatcher::DeleteBuffers(TBufferSet &set) {
  for (auto &entry : set) {
    delete entry.second;
  }
  set = TBufferSet();
}

void TMaskorrMessageDispatcher::RemoveMessagesConcerning(TModularUnitId unit) {
  for (auto &entry : GetNextTickBuffers()) {
    entry.second->RemoveMatching(unit);
  }
  for (auto &entry : GetCurrentBuffers()) {
    entry.second->RemoveMatching(unit);
  }
}

void TMaskorrMessageDispatcher::DeleteCurrentBuffers() {
  DeleteBuffers(GetCurrentBuffers());
}

void TMaskorrMessageDispatcher::SwapTickBuffers() {
  Current = 1 - Current;
}

void TMaskorrMessageDispatcher::SaveAllMessages(TStream &stream) const {
  SaveMessages<TIATakeDamageMessage>(stream);
  SaveMessages<TIAUnloadTransportableFromTransporterWreckMessage>(stream);
  SaveMessages<TIASetTeamUnitMessage>(stream);
  SaveMessages<TIACompanyStateMachineEventMessage>(stream);
  SaveMessages<TIAUnitStateMachineEventMessage>(stream);
}

bool TMaskorrMessageDispatcher::LoadAllMessages(TStream &stream) {
  // Every kind is read before any is posted: a damaged kind leaves the sets as they were.
  TMessageBufferImpl<TIATakeDamageMessage> damage;
  TMessageBufferImpl<TIAUnloadTransportableFromTransporterWreckMessage> wrecks;
  TMessageBufferImpl<TIASetTeamUnitMessage> teams;
  TMessageBufferImpl<TIACompanyStateMachineEventMessage> companies;
  TMessageBufferImpl<TIAUnitStateMachineEventMessage> units;
  if (!ReadMessages(stream, damage) || !ReadMessages(stream, wrecks) ||
      !ReadMessages(stream, teams) || !ReadMessages(stream, companies) ||
      !ReadMessages(stream, units)) {
    return false;
  }
  PostLoaded(damage);
  PostLoaded(wrecks);
  PostLoaded(teams);
  PostLoaded(companies);
  PostLoaded(units);
  return true;
}

} // namespace Qelvane::IA
