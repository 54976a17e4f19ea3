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
  bool loaded = LoadMessages<TIATakeDamageMessage>(stream);
  loaded = LoadMessages<TIAUnloadTransportableFromTransporterWreckMessage>(stream) && loaded;
  loaded = LoadMessages<TIASetTeamUnitMessage>(stream) && loaded;
  loaded = LoadMessages<TIACompanyStateMachineEventMessage>(stream) && loaded;
  loaded = LoadMessages<TIAUnitStateMachineEventMessage>(stream) && loaded;
  return loaded;
}

} // namespace Qelvane::IA
