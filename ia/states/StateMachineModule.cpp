#include "ia/states/StateMachineModule.h"

#include "core/files/Stream.h"
#include "ia/save/ChunkSaveReader.h"
#include "ia/save/ChunkSaveWriter.h"
#include "ia/save/CrcSaveWriter.h"
#include "ia/save/PhysicalSaveReader.h"
#include "ia/save/PhysicalSaveWriter.h"
#include "ia/settlement/MessageTypeNames.h"
#include "ia/states/StateMachineModuleDescriptor.h"
#include "ia/states/UnitStateFactory.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/StateMachineService.h"
#include "ia/world/World.h"

namespace Qelvane::IA {
namespace {

// Bytes of a state identifier in the stream form, and of its three flag bytes.
constexpr std::uint32_t kStateIdBytes = 4;
constexpr std::uint32_t kStreamFlagBytes = 3;

constexpr std::int32_t MessageTypeOf(EMessageTypeName kind) {
  return static_cast<std::int32_t>(kind);
}

const TStateMachineOrder &DefaultOrder() {
  static const TStateMachineOrder order;
  return order;
}

std::uint32_t BytesLeft(TStream &stream) {
  const std::uint32_t size = stream.GetSize();
  const std::uint32_t position = stream.GetPosition();
  return position < size ? size - position : 0;
}

bool ReadExact(TStream &stream, void *data, std::uint32_t size) {
  int status = 0;
  return stream.ReadWithStatus(data, size, status) == size;
}

} // namespace

// Brackets a call of the module into its states. Only an entry the world makes may delete the
// ended states on return, and only as the outermost call: events reach the module from inside
// states' own calls too (a unit dispatches the order-change event as the order is given).
class TStateMachineModule::TStateCall {
public:
  TStateCall(TStateMachineModule &module, bool worldEntry)
      : Module(module), WorldEntry(worldEntry) {
    ++Module.CallDepth;
  }
  ~TStateCall() {
    if (--Module.CallDepth == 0 && WorldEntry) {
      Module.DeleteEndedStates();
    }
  }
  TStateCall(const TStateCall &) = delete;
  TStateCall &operator=(const TStateCall &) = delete;

private:
  TStateMachineModule &Module;
  bool WorldEntry;
};

TStateMachineModule *GetStateMachineModule(const TBaseUnite *unit) {
  return unit != nullptr ? dynamic_cast<TStateMachineModule *>(unit->GetStateMachine()) : nullptr;
}

TStateMachineModule::TStateMachineModule(const TStateMachineModuleDescriptor *descriptor)
    : TModuleInstance(descriptor) {}

TStateMachineModule::~TStateMachineModule() {
  while (!States.empty()) {
    PopTop();
  }
  // Its states hold its unit, which is going away with it: they cannot wait for the pass's end.
  if (StateMachine::TStateMachineService *service =
          StateMachine::TStateMachineService::GetInstance()) {
    service->DeleteQueuedStatesOf(this);
  }
  DeleteEndedStates();
}

const TStateMachineModuleDescriptor *TStateMachineModule::GetStateMachineDescriptor() const {
  return dynamic_cast<const TStateMachineModuleDescriptor *>(GetDescriptor());
}

TModularUnitState *TStateMachineModule::CreateState(std::uint16_t kind) {
  return CreateUnitState(this, kind);
}

void TStateMachineModule::ReleaseState(TModularUnitState *state) {
  if (StateMachine::TStateMachineService *service =
          StateMachine::TStateMachineService::GetInstance()) {
    service->QueueForDeletion(state);
  } else {
    EndedStates.push_back(state);
  }
}

void TStateMachineModule::DeleteEndedStates() {
  // A state's destructor may release further states of the module.
  while (!EndedStates.empty()) {
    evector<TModularUnitState *> ended;
    ended.Swap(EndedStates);
    for (TModularUnitState *state : ended) {
      delete state;
    }
  }
}

// --- Orders ---

const TStateMachineOrder &TStateMachineModule::GetOrder() const {
  return HasFlag(kHasOrder) ? CurrentOrder : DefaultOrder();
}

void TStateMachineModule::SetOrder(std::int32_t type, const Vector3 &position,
                                   TModularUnitId target, const TOrderParams &params,
                                   std::int32_t mode) {
  Flags |= kHasOrder;
  LastProcessedSerial = 0;
  CurrentOrder.Serial = NextOrderSerial;
  CurrentOrder.Type = type;
  CurrentOrder.Target = target;
  CurrentOrder.Position = position;
  CurrentOrder.Mode = mode;
  const TWorld *world = TWorld::GetInstance();
  CurrentOrder.IssueTime = world != nullptr ? world->Current_Time() : 0.0f;
  CurrentOrder.Params = params;
  CurrentOrder.Counter = static_cast<std::uint32_t>(params.Count);
  NextOrderSerial += 1;
}

void TStateMachineModule::ClearOrder() {
  Flags &= static_cast<std::uint8_t>(~kHasOrder);
  CurrentOrder = DefaultOrder();
}

void TStateMachineModule::ProcessOrderChange() {
  TStateCall call(*this, true);
  std::int32_t serial = HasFlag(kHasOrder) ? CurrentOrder.Serial : 0;
  while (serial != LastProcessedSerial) {
    LastProcessedSerial = serial;
    for (std::uint32_t i = States.size(); i-- > 0;) {
      if (i < States.size() && States[i]->Execute()) {
        break;
      }
    }
    serial = HasFlag(kHasOrder) ? CurrentOrder.Serial : 0;
  }
}

void TStateMachineModule::ReprocessOrder() {
  if (HasFlag(kHasOrder)) {
    LastProcessedSerial -= 1;
  }
}

// --- Events ---

bool TStateMachineModule::DispatchEvent(std::int32_t kind,
                                        const TStateMachineEventParameters *parameters) {
  TStateCall call(*this, false);
  for (std::uint32_t i = States.size(); i-- > 0;) {
    // A handler may have popped states: the offer goes on below what is left.
    if (i < States.size() && States[i]->OnEvent(kind, parameters)) {
      return true;
    }
  }
  return false;
}

// --- Stack ---

TModularUnitState *TStateMachineModule::GetCurrentState() const {
  return States.empty() ? nullptr : States.back();
}

void TStateMachineModule::PushState(TModularUnitState *state) {
  if (state != nullptr) {
    States.push_back(state);
  }
}

TModularUnitState *TStateMachineModule::PushNewState(std::uint16_t id) {
  TModularUnitState *state = CreateState(id);
  PushState(state);
  return state;
}

void TStateMachineModule::Release(TModularUnitState *state) {
  state->Terminate();
  ReleaseState(state);
}

void TStateMachineModule::PopTop() {
  TModularUnitState *top = States.back();
  States.pop_back();
  Release(top);
}

void TStateMachineModule::ReplaceTopState(TModularUnitState *state) {
  if (!States.empty()) {
    PopTop();
  }
  PushState(state);
}

void TStateMachineModule::PopStatesUntil(TModularUnitState *state) {
  const std::uint32_t index = IndexOfState(state);
  while (States.size() > index) {
    PopTop();
  }
}

void TStateMachineModule::PopStatesUntilAndResume(TModularUnitState *state) {
  TStateCall call(*this, false);
  PopStatesUntil(state);
  if (!States.empty()) {
    States.back()->OnResume(state);
  }
}

std::uint32_t TStateMachineModule::IndexOfState(const TModularUnitState *state) const {
  for (std::uint32_t i = 0; i < States.size(); ++i) {
    if (States[i] == state) {
      return i;
    }
  }
  return States.size();
}

void TStateMachineModule::ShutdownStates() {
  TStateCall call(*this, true);
  Flags &= static_cast<std::uint8_t>(~kStarted);
  while (!States.empty()) {
    PopTop();
  }
}

void TStateMachineModule::WriteStateReference(const TModularUnitState *state, TStream &stream) {
  TModularUnitState::WriteStateRef(state, *this, stream);
}

TModularUnitState *TStateMachineModule::ReadStateReference(TStream &stream) {
  return TModularUnitState::ReadStateRef(*this, stream);
}

void TStateMachineModule::EnterInitialState() {
  TStateCall call(*this, true);
  Flags |= kStarted;
  if (TModularUnitState *state = PushNewState(static_cast<std::uint16_t>(PendingInitialState))) {
    state->OnEnter();
  }
}

// --- Listeners and passes ---

void TStateMachineModule::OnTargetFinderPass() {
  TStateCall call(*this, true);
  for (std::uint32_t i = 0; i < States.size(); ++i) {
    States[i]->OnTargetFinderDone();
  }
}

void TStateMachineModule::AfterLoadStates() {
  // States that were not loaded are connected already: connecting them again would make them
  // hear every signal twice and keep a connection after they leave.
  if (!HasFlag(kLoadedPending)) {
    return;
  }
  TStateCall call(*this, true);
  for (std::uint32_t i = 0; i < States.size(); ++i) {
    States[i]->ReconnectSignals();
  }
  Flags &= static_cast<std::uint8_t>(~kLoadedPending);
}

// --- Module hooks ---

void TStateMachineModule::SetOwner(const TModularUnitId &unit, std::int32_t value,
                                   TUnitCreationParameters &params) {
  TModuleInstance::SetOwner(unit, value, params);
  Flags |= kActivationPending;
  const TStateMachineModuleDescriptor *descriptor = GetStateMachineDescriptor();
  if (descriptor != nullptr && descriptor->InitialState != 0) {
    Flags |= kHasInitialState;
    PendingInitialState = descriptor->InitialState;
  }
}

void TStateMachineModule::OnAddedToWorld(TModuleActivationContext &context) {
  TModuleInstance::OnAddedToWorld(context);
  if (HasFlag(kHasInitialState) && HasFlag(kActivationPending) && !HasFlag(kLoadedPending)) {
    Flags &= static_cast<std::uint8_t>(~kActivationPending);
    EnterInitialState();
  }
}

void TStateMachineModule::OnRemovedFromWorld(TModuleActivationContext &context) {
  TModuleInstance::OnRemovedFromWorld(context);
  if (HasFlag(kLoadedPending)) {
    return;
  }
  if (HasFlag(kOwnerKilled) && HasFlag(kStarted)) {
    ShutdownStates();
  }
  Flags &= static_cast<std::uint8_t>(~kHasOrder);
}

void TStateMachineModule::DetachOwner() {
  if (HasFlag(kOwnerKilled) && HasFlag(kStarted)) {
    ShutdownStates();
  }
  TModuleInstance::DetachOwner();
}

void TStateMachineModule::OnKillableRemoved(std::int32_t unit, std::int32_t messageType) {
  TModuleInstance::OnKillableRemoved(unit, messageType);
  TStateCall call(*this, true);
  const TModularUnitId removed(unit);
  if (MessageListeners > 0) {
    for (std::uint32_t i = 0; i < States.size(); ++i) {
      States[i]->OnUnitRemoved(removed, messageType);
    }
  }
  const bool kill = messageType == MessageTypeOf(EMessageTypeName::KillGameplayMessage) ||
                    messageType == MessageTypeOf(EMessageTypeName::KillLogicMessage);
  if (kill && removed == GetUnitId()) {
    Flags |= kOwnerKilled;
  }
  const bool leaves =
      kill || messageType == MessageTypeOf(EMessageTypeName::RemoveUnitFromWorldMessage);
  if (leaves && removed.IsValid() && removed == CurrentOrder.Target) {
    ClearOrder();
  }
}

// --- Saves ---

void TStateMachineModule::FillState(TStream &stream) {
  const std::int32_t count = static_cast<std::int32_t>(States.size());
  stream.Write(&count, sizeof(count));
  for (TModularUnitState *state : States) {
    const std::int32_t id = state->GetKind();
    stream.Write(&id, sizeof(id));
  }
  TPhysicalSaveWriter writer(stream, kStreamSaveVersion, nullptr);
  for (TModularUnitState *state : States) {
    state->FillState(writer);
    state->FillState(stream);
  }
  const std::uint8_t flags[kStreamFlagBytes] = {
      static_cast<std::uint8_t>(HasFlag(kStarted)),
      static_cast<std::uint8_t>(HasFlag(kHasInitialState)),
      static_cast<std::uint8_t>(HasFlag(kHasOrder))};
  stream.Write(flags, sizeof(flags));
}

bool TStateMachineModule::LoadStack(TStream &stream) {
  while (!States.empty()) {
    PopTop();
  }
  std::int32_t count = 0;
  if (!ReadExact(stream, &count, sizeof(count)) || count < 0 ||
      static_cast<std::uint64_t>(count) * kStateIdBytes > BytesLeft(stream)) {
    return false;
  }
  evector<TModularUnitState *> made;
  evector<std::uint16_t> ids;
  bool valid = true;
  for (std::int32_t i = 0; i < count && valid; ++i) {
    std::int32_t id = 0;
    ReadExact(stream, &id, sizeof(id));
    ids.push_back(static_cast<std::uint16_t>(id));
    TModularUnitState *state = id > 0 && id < UnitStateId::Limit
                                   ? CreateState(static_cast<std::uint16_t>(id))
                                   : nullptr;
    valid = state != nullptr;
    if (valid) {
      made.push_back(state);
      States.push_back(state);
    }
  }
  if (valid) {
    TPhysicalSaveReader reader(stream, nullptr);
    for (std::uint32_t i = 0; i < States.size() && valid && !reader.HasFailed(); ++i) {
      States[i]->LoadState(reader);
      States[i]->LoadState(stream);
      // A stacked state was never left, and its word names the class listed for it.
      valid = !States[i]->IsEnded() && States[i]->GetKind() == ids[i];
    }
    // A record cut short leaves the stream at its end, so the flags cannot be read whole.
    std::uint8_t flags[kStreamFlagBytes] = {};
    valid = valid && !reader.HasFailed() && ReadExact(stream, flags, sizeof(flags));
    if (valid) {
      const auto set = [this](std::uint8_t flag, bool on) {
        Flags = on ? (Flags | flag) : (Flags & static_cast<std::uint8_t>(~flag));
      };
      set(kStarted, flags[0] != 0);
      set(kHasInitialState, flags[1] != 0);
      set(kHasOrder, flags[2] != 0);
      Flags |= kLoadedPending;
    }
  }
  if (!valid) {
    // Never entered: released without leaving.
    States.Clear();
    for (TModularUnitState *state : made) {
      delete state;
    }
  }
  return valid;
}

void TStateMachineModule::WriteFields(TSaveWriter &writer) const {
  writer.WriteValue<std::int32_t>(LastProcessedSerial);
  writer.WriteValue<std::int32_t>(NextOrderSerial);
  writer.WriteValue<std::int32_t>(PendingInitialState);
  writer.WriteValue<std::int32_t>(MessageListeners);
}

bool TStateMachineModule::ReadFields(TChunkSaveReader &reader) {
  TStateMachineOrder order;
  bool valid;
  {
    TChunkSaveReader record(reader);
    valid = order.Read(record);
  }
  const std::int32_t lastProcessed = reader.ReadValue<std::int32_t>();
  const std::int32_t nextSerial = reader.ReadValue<std::int32_t>();
  const std::int32_t initialState = reader.ReadValue<std::int32_t>();
  const std::int32_t listeners = reader.ReadValue<std::int32_t>();
  if (!valid || reader.HasFailed()) {
    return false;
  }
  CurrentOrder = order;
  LastProcessedSerial = lastProcessed;
  NextOrderSerial = nextSerial;
  PendingInitialState = initialState;
  MessageListeners = listeners;
  Flags |= kLoadedPending;
  return true;
}

void TStateMachineModule::FillCrcState(TCrcSaveWriter &writer, TSaveLoadContext *) {
  CurrentOrder.Write(writer);
  WriteFields(writer);
}

void TStateMachineModule::FillState(TChunkSaveWriter &writer, TSaveLoadContext *) {
  TChunkSaveWriter own(writer);
  {
    TChunkSaveWriter record(own);
    CurrentOrder.Write(record);
  }
  WriteFields(own);
}

void TStateMachineModule::LoadState(TChunkSaveReader &reader, TSaveLoadContext *) {
  TChunkSaveReader own(reader);
  ReadFields(own);
}

void TStateMachineModule::FillState(TPhysicalSaveWriter &writer, TSaveLoadContext *) {
  TChunkSaveWriter own(writer);
  {
    TChunkSaveWriter record(own);
    CurrentOrder.Write(record);
  }
  WriteFields(own);
}

void TStateMachineModule::LoadState(TPhysicalSaveReader &reader, TSaveLoadContext *) {
  TChunkSaveReader own(reader);
  ReadFields(own);
}

} // namespace Qelvane::IA
