#include "ia/modular/ModularUnitInstance.h"

#include "core/files/Stream.h"
#include "ia/modular/ModularUnitDescriptor.h"
#include "ia/modular/ModuleDescriptor.h"
#include "ia/modular/ModuleInstance.h"
#include "ia/save/ChunkSaveReader.h"
#include "ia/save/ChunkSaveWriter.h"
#include "ia/save/PhysicalSaveReader.h"
#include "ia/save/PhysicalSaveWriter.h"
#include "ia/save/SaveLoadContext.h"
#include "ia/world/WorldController.h"

#include <algorithm>

namespace Qelvane::IA {

namespace {
template <class T> void UnitWriteRaw(TStream &stream, const T &value) {
  stream.Write(&value, sizeof(T));
}

// Reads a raw field only when the stream holds it whole; false otherwise (nothing read).
template <class T> bool UnitReadRaw(TStream &stream, T &value) {
  if (stream.GetSize() < stream.GetPosition() ||
      stream.GetSize() - stream.GetPosition() < sizeof(T)) {
    return false;
  }
  int status = StreamReadComplete;
  return stream.ReadWithStatus(&value, sizeof(T), status) == sizeof(T) &&
         status == StreamReadComplete;
}
} // namespace

TModularUnitInstance::TModularUnitInstance(bool registerNow) : TNetworkable(registerNow) {}

TModularUnitInstance::TModularUnitInstance(std::int32_t networkableId)
    : TNetworkable(networkableId, true) {}

TModularUnitInstance::~TModularUnitInstance() = default;

TModuleInstance *TModularUnitInstance::FindModule(const TModuleNameToken &name) const {
  const auto *entry = Modules.Find(name);
  return entry != nullptr ? entry->second : nullptr;
}

bool TModularUnitInstance::IsActive(const TModuleInstance *instance) const {
  return std::find(ActiveModules.begin(), ActiveModules.end(), instance) != ActiveModules.end();
}

TModuleActivationContext TModularUnitInstance::MakeContext(bool refresh) {
  TModuleActivationContext context;
  context.Unit = Id;
  context.NetworkableId = GetObjectId();
  context.Networkable = context.NetworkableId != 0;
  context.Refresh = refresh;
  context.ActiveModules = &ActiveModules;
  return context;
}

void TModularUnitInstance::ActivateModule(TModuleActivationContext &context,
                                          TModuleInstance *instance) {
  if (instance == nullptr) {
    return;
  }
  if (const TModuleDescriptor *descriptor = instance->GetDescriptor()) {
    descriptor->ActivateInstance(context, instance);
  } else if (!IsActive(instance)) {
    instance->OnAddedToWorld(context);
    ActiveModules.push_back(instance);
  }
}

void TModularUnitInstance::AddToWorld(std::int32_t reason) {
  ActivationReason = reason;
  TModuleActivationContext context = MakeContext(false);
  if (Descriptor != nullptr) {
    for (const auto &entry : Modules) {
      ActivateModule(context, entry.second);
    }
  }
  VirtualAddToWorld();
  InWorld = true;
}

void TModularUnitInstance::RemoveFromWorld(std::int32_t reason) {
  ActivationReason = reason;
  InWorld = false;
  VirtualRemoveFromWorld();
  if (Descriptor == nullptr) {
    return;
  }
  TModuleActivationContext context = MakeContext(reason == kRefreshReason);
  while (!ActiveModules.empty()) {
    const std::uint32_t before = ActiveModules.size();
    TModuleInstance *instance = ActiveModules.back();
    if (const TModuleDescriptor *descriptor = instance->GetDescriptor()) {
      descriptor->DeactivateInstance(context, instance);
    } else {
      ActiveModules.pop_back();
      instance->OnRemovedFromWorld(context);
    }
    // A controller that kept the module in the list must not hold the pass forever.
    if (ActiveModules.size() >= before) {
      ActiveModules.pop_back();
    }
  }
}

void TModularUnitInstance::RefreshActivation() {
  if (!InWorld) {
    const std::int32_t reason = ActivationReason;
    AddToWorld(kRefreshReason);
    RemoveFromWorld(kRefreshReason);
    ActivationReason = reason;
    return;
  }
  TModuleActivationContext context = MakeContext(true);
  for (const auto &entry : Modules) {
    if (entry.second != nullptr && !IsActive(entry.second)) {
      ActivateModule(context, entry.second);
    }
  }
}

void TModularUnitInstance::qelloaded() {
  for (const auto &entry : Modules) {
    if (entry.second != nullptr) {
      entry.second->OnUnitLoaded();
    }
  }
}

void TModularUnitInstance::ScriptQelLoaded() {
  qelloaded();
  if (BaseUnitFlag == 0) {
    RefreshActivation();
  }
}

void TModularUnitInstance::GetModuleCreationInfo(TStream &stream) const {
  UnitWriteRaw(stream, static_cast<std::int32_t>(Modules.size()));
  UnitWriteRaw(stream, static_cast<std::uint8_t>(InWorld ? 1 : 0));
  for (const auto &entry : Modules) {
    const std::int32_t index =
        Descriptor != nullptr && entry.second != nullptr
            ? Descriptor->GetModuleIndex(entry.second->GetDescriptor())
            : -1;
    UnitWriteRaw(stream, index);
  }
}

std::pair<TModuleInstance *, bool>
TModularUnitInstance::DetachModule(const TModuleNameToken &name) {
  auto *entry = Modules.Find(name);
  if (entry == nullptr) {
    return {nullptr, false};
  }
  TModuleInstance *instance = entry->second;
  const TModuleDescriptor *descriptor = instance != nullptr ? instance->GetDescriptor() : nullptr;
  if (TWorldController *controller = descriptor != nullptr ? descriptor->GetController() : nullptr) {
    controller->UnregisterModule(Id, instance, GetObjectId() != 0);
  } else if (instance != nullptr) {
    instance->ReleaseUnitId();
  }
  Modules.Erase(name);
  auto active = std::find(ActiveModules.begin(), ActiveModules.end(), instance);
  if (instance == nullptr || active == ActiveModules.end()) {
    return {instance, false};
  }
  ActiveModules.Erase(active, active + 1);
  return {instance, true};
}

void TModularUnitInstance::AttachModule(const TModuleNameToken &name, TModuleInstance *instance,
                                        bool active) {
  Modules.FindOrInsert(name).Item->second = instance;
  const TModuleDescriptor *descriptor = instance != nullptr ? instance->GetDescriptor() : nullptr;
  if (TWorldController *controller = descriptor != nullptr ? descriptor->GetController() : nullptr) {
    controller->RegisterModule(Id, instance, active, GetObjectId() != 0);
  } else if (instance != nullptr) {
    instance->SetUnitId(Id);
  }
  if (active && instance != nullptr) {
    ActiveModules.push_back(instance);
  }
}

void TModularUnitInstance::ReleaseModules() {
  if (Descriptor != nullptr) {
    Descriptor->RemoveModuleInstances(Id, Modules, GetObjectId() != 0);
    Descriptor->DestroyModuleInstances(Id, Modules);
    Modules.Clear();
    // The active list would otherwise point to destroyed modules.
    ActiveModules.Clear();
  }
  Id = TModularUnitId();
}

void TModularUnitInstance::FillState(TStream &stream) {
  UnitWriteRaw(stream, TeamNumber);
  UnitWriteRaw(stream, ActivationReason);
  TNetworkable::FillState(stream);
  TPhysicalSaveWriter writer(stream, kCurrentSaveVersion, GetCurrentSaveLoadContext());
  {
    TChunkSaveWriter unitChunk(writer);
    unitChunk.WriteValue(static_cast<std::uint8_t>(InWorld ? 1 : 0));
  }
  UnitWriteRaw(stream, static_cast<std::int32_t>(Modules.size()));
  for (const auto &entry : Modules) {
    entry.second->FillState(stream);
    entry.second->FillState(writer, writer.GetContext());
  }
}

void TModularUnitInstance::LoadState(TStream &stream) { (void)TryLoadState(stream); }

bool TModularUnitInstance::TryLoadState(TStream &stream) {
  std::int32_t team = 0;
  std::int32_t reason = 0;
  if (!UnitReadRaw(stream, team) || !UnitReadRaw(stream, reason)) {
    return false;
  }
  TeamNumber = team;
  ActivationReason = reason;
  TNetworkable::LoadState(stream);
  TPhysicalSaveReader reader(stream, GetCurrentSaveLoadContext());
  {
    TChunkSaveReader unitChunk(reader);
    InWorld = unitChunk.ReadValue<std::uint8_t>() != 0;
    SaveVersion = static_cast<std::int32_t>(unitChunk.GetVersion());
  }
  // The saved count is not used: the modules read are the unit's own, rebuilt from its record.
  std::int32_t savedCount = 0;
  bool complete = !reader.HasFailed() && UnitReadRaw(stream, savedCount);
  for (const auto &entry : Modules) {
    if (!complete) {
      break;
    }
    entry.second->LoadState(stream);
    entry.second->LoadState(reader, reader.GetContext());
    complete = !reader.HasFailed();
  }
  return complete;
}

} // namespace Qelvane::IA
