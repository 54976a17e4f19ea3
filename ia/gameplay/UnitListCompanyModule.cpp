#include "ia/gameplay/UnitListCompanyModule.h"

#include "ia/data/FieldRegistration.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/messages/Message.h"
#include "ia/messages/MessageDispatcher.h"
#include "ia/messages/TokenIdentifiers.h"
#include "ia/settlement/MessageTypeNames.h"
#include "ia/unit/UnitCreationParameters.h"
#include "reflection/rtti/ClassImplementation.h"

#include <algorithm>

namespace Qelvane::IA {
namespace {

constexpr auto kCompanyUnitCreated =
    static_cast<std::int32_t>(EMessageTypeName::CreateUniteMessage);
constexpr auto kCompanyKillGameplay =
    static_cast<std::int32_t>(EMessageTypeName::KillGameplayMessage);
constexpr auto kCompanyKillLogic = static_cast<std::int32_t>(EMessageTypeName::KillLogicMessage);
// Values of the multi parameter that make a single company.
constexpr std::int32_t kFirstSingleValue = 1;
constexpr std::int32_t kLastSingleValue = 2;

// The unit whose handle is the notification's argument.
TModularUnitId CompanyNotifiedUnit(std::int32_t handle) {
  return TModularUnitId(handle);
}

bool EraseFirst(evector<TModularUnitId> &list, TModularUnitId unit, bool keepOrder) {
  for (std::uint32_t i = 0; i < list.size(); ++i) {
    if (list[i] != unit) {
      continue;
    }
    if (keepOrder) {
      for (std::uint32_t j = i + 1; j < list.size(); ++j) {
        list[j - 1] = list[j];
      }
    } else {
      list[i] = list[list.size() - 1];
    }
    list.pop_back();
    return true;
  }
  return false;
}

} // namespace

QEL_IMPLEMENT_CLASS(TUnitListCompanyModuleDescriptor, 0,
                    &TUnitListCompanyModuleDescriptor::RegisterProperties)

void TUnitListCompanyModuleDescriptor::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TUnitListCompanyModuleDescriptor;
  RegisterFieldProperty(metaClass, "PorteurDescriptor", &Self::PorteurDescriptor);
  RegisterFieldProperty(metaClass, "CompanyMergeRadius", &Self::CompanyMergeRadius);
  RegisterFieldProperty(metaClass, "LabelModule", &Self::LabelModule);
}

TModuleInstance *TUnitListCompanyModuleDescriptor::CreateInstance(
    const TModularUnitId &, TModularUnitDynamicParameters &, TUnitCreationParameters &) const {
  return new TUnitListCompanyModule(this);
}

void TUnitListCompanyModuleDescriptor::ResolveModuleLinks(const TModuleInstanceMap &modules,
                                                          TModuleInstance &instance) const {
  auto *company = dynamic_cast<TUnitListCompanyModule *>(&instance);
  if (company == nullptr) {
    return;
  }
  TModuleInstance *label = nullptr;
  if (LabelModule.GetIndex() != 0) {
    if (const auto *entry = modules.Find(LabelModule)) {
      label = entry->second;
    }
  }
  company->SetLabelModuleLink(label);
}

TUnitListCompanyModule::TUnitListCompanyModule(const TUnitListCompanyModuleDescriptor *descriptor)
    : TModuleInstance(descriptor) {}

TUnitListCompanyModule::~TUnitListCompanyModule() = default;

void TUnitListCompanyModule::SetOwner(const TModularUnitId &unit, std::int32_t value,
                                      TUnitCreationParameters &params) {
  TModuleInstance::SetOwner(unit, value, params);
  evector<std::int32_t> pending;
  if (params.Get(kPendingUnitsParameter, TUnitCreationParameters::kAnyModule, pending)) {
    for (std::int32_t handle : pending) {
      PendingUnits.push_back(TModularUnitId(handle));
    }
  }
  const TUniteDescriptor *memberKind = nullptr;
  params.Get(kMemberKindParameter, TUnitCreationParameters::kAnyModule, memberKind);
  CompanyUnitDescriptor = memberKind;
  bool join = true;
  params.Get(kJoinFlagParameter, TUnitCreationParameters::kAnyModule, join);
  JoinFlag = join;
  CompanyState = CreateCompanyState(unit, CompanyUnitDescriptor);
  const auto *descriptor = static_cast<const TUnitListCompanyModuleDescriptor *>(GetDescriptor());
  MergeRadius = descriptor != nullptr ? descriptor->CompanyMergeRadius : 0.0f;
  std::int32_t multi = 0;
  params.Get(kMultiParameter, TUnitCreationParameters::kAnyModule, multi);
  MultiFlag = multi < kFirstSingleValue || multi > kLastSingleValue;
  TCreationFloat3 position;
  params.Get(kInitialPositionParameter, TUnitCreationParameters::kAnyModule, position);
  InitialPosition = Vector3{position.Values[0], position.Values[1], position.Values[2]};
}

std::unique_ptr<TCompanyState>
TUnitListCompanyModule::CreateCompanyState(TModularUnitId company,
                                           const TUniteDescriptor *memberKind) {
  return std::make_unique<TCompanyState>(company, memberKind);
}

void TUnitListCompanyModule::OnOwnerEvent(std::int32_t unit, std::int32_t message) {
  TModuleInstance::OnOwnerEvent(unit, message);
  if (message != kCompanyUnitCreated) {
    return;
  }
  const TModularUnitId id = CompanyNotifiedUnit(unit);
  if (EraseFirst(PendingUnits, id, false)) {
    AddMember(id);
  }
}

void TUnitListCompanyModule::OnKillableRemoved(std::int32_t unit, std::int32_t eventKind) {
  TModuleInstance::OnKillableRemoved(unit, eventKind);
  if (eventKind != kCompanyKillGameplay && eventKind != kCompanyKillLogic) {
    return;
  }
  const TModularUnitId id = CompanyNotifiedUnit(unit);
  EraseFirst(PendingUnits, id, false);
  if (IndexOfUnit(id) == Members.size()) {
    return;
  }
  RemoveMember(id, true);
  if (Members.empty() && CompanyState != nullptr) {
    CompanyState->OnCompanyEmpty();
  }
}

void TUnitListCompanyModule::DetachOwner() {
  TModuleInstance::DetachOwner();
  CompanyState.reset();
}

std::uint32_t TUnitListCompanyModule::IndexOfUnit(TModularUnitId unit) const {
  for (std::uint32_t i = 0; i < Members.size(); ++i) {
    if (Members[i] == unit) {
      return i;
    }
  }
  return Members.size();
}

TModularUnitId TUnitListCompanyModule::UnitAt(std::uint32_t index) const {
  return index < Members.size() ? Members[index] : TModularUnitId();
}

Vector3 TUnitListCompanyModule::GetPosition() const {
  return CompanyState != nullptr ? CompanyState->GetPosition() : Vector3{};
}

bool TUnitListCompanyModule::IsComplete() const {
  return CompanyState != nullptr &&
         static_cast<std::int32_t>(Members.size()) == CompanyState->GetCompanySize();
}

std::int32_t TUnitListCompanyModule::GetMissingCount() const {
  return std::max(0, GetCompanySize() - static_cast<std::int32_t>(Members.size()));
}

std::int32_t TUnitListCompanyModule::GetCompanySize() const {
  return CompanyState != nullptr ? CompanyState->GetCompanySize() : 0;
}

const TUniteDescriptor *TUnitListCompanyModule::GetCompanyUnitDescriptor() const {
  return CompanyState != nullptr ? CompanyState->GetMemberKind() : nullptr;
}

void TUnitListCompanyModule::AddMember(TModularUnitId unit) {
  Members.push_back(unit);
  if (CompanyState != nullptr) {
    CompanyState->OnMemberAdded(unit);
  }
  PostMembership(unit, true);
}

void TUnitListCompanyModule::RemoveMember(TModularUnitId unit, bool silent) {
  EraseFirst(Members, unit, true);
  if (CompanyState != nullptr) {
    CompanyState->OnMemberRemoved(unit);
  }
  if (!silent) {
    PostMembership(unit, false);
  }
}

void TUnitListCompanyModule::JoinPendingUnits() {
  const evector<TModularUnitId> pending = PendingUnits;
  for (TModularUnitId unit : pending) {
    AddMember(unit);
  }
  PendingUnits.ClearKeepingStorage();
}

void TUnitListCompanyModule::PostMembership(TModularUnitId member, bool joined) const {
  Message::TMessageDispatcher *dispatcher = Message::TMessageDispatcher::GetInstance();
  if (dispatcher == nullptr) {
    return;
  }
  const TModularUnitId company =
      CompanyState != nullptr ? CompanyState->GetCompanyUnit() : GetUnitId();
  const Message::TTokenConstructor<THiddenIdentifierFor_UniteCible> target(member);
  if (joined) {
    const Message::TTokenConstructor<THiddenIdentifierFor_AddToCompany> add(company);
    dispatcher->Post(Message::TCompositionConstructor(target, add));
  } else {
    const Message::TTokenConstructor<THiddenIdentifierFor_RemoveFromCompany> remove(company);
    dispatcher->Post(Message::TCompositionConstructor(target, remove));
  }
}

} // namespace Qelvane::IA
