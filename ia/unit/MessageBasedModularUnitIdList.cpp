#include "ia/unit/MessageBasedModularUnitIdList.h"

#include "ia/messages/MessageDispatcher.h"
#include "ia/save/ChunkSaveReader.h"
#include "ia/save/ChunkSaveWriter.h"
#include "ia/unit/UnitSaveHelpers.h"

#include <algorithm>

namespace Qelvane::IA {

TMessageBasedModularUnitIdList::TMessageBasedModularUnitIdList(
    const Message::TFilterConstructorExpression &addFilter,
    const Message::TFilterConstructorExpression &removeFilter, Message::TTokenIdentifier key,
    bool alsoOnRemoveFromWorld)
    : Key(key), AlsoOnRemoveFromWorld(alsoOnRemoveFromWorld) {
  Message::TMessageDispatcher *dispatcher = Message::TMessageDispatcher::GetInstance();
  if (dispatcher == nullptr) {
    return;
  }
  Subscriptions.Add(*dispatcher,
                    dispatcher->Subscribe(addFilter, &TMessageBasedModularUnitIdList::OnAddMessage,
                                          this, 0));
  Subscriptions.Add(*dispatcher, dispatcher->Subscribe(
                                     removeFilter, &TMessageBasedModularUnitIdList::OnRemoveMessage,
                                     this, 0));
}

bool TMessageBasedModularUnitIdList::FindKeyedUnit(const Message::TMessage &message,
                                                   TModularUnitId &unit) const {
  for (std::uint32_t i = 0; i < message.GetTokenCount(); ++i) {
    const Message::TAbstractToken *token = message.GetToken(i);
    if (token->GetIdentifier() != Key) {
      continue;
    }
    // Handles travel as handle tokens or as plain 32-bit integers; any other value under the key
    // is not a unit.
    switch (token->GetValueType()) {
    case Message::ETokenValueType::ModularUnitId:
      unit = *static_cast<const TModularUnitId *>(token->GetValueAddress());
      return true;
    case Message::ETokenValueType::Int:
      unit = TModularUnitId(*static_cast<const std::int32_t *>(token->GetValueAddress()));
      return true;
    case Message::ETokenValueType::UnsignedInt:
      unit = TModularUnitId(
          static_cast<std::int32_t>(*static_cast<const std::uint32_t *>(token->GetValueAddress())));
      return true;
    default:
      return false;
    }
  }
  return false;
}

bool TMessageBasedModularUnitIdList::Contains(TModularUnitId unit) const {
  return std::find(Ids.begin(), Ids.end(), unit) != Ids.end();
}

void TMessageBasedModularUnitIdList::OnAddMessage(const Message::TMessage &message) {
  TModularUnitId unit;
  if (FindKeyedUnit(message, unit) && !Contains(unit)) {
    Ids.push_back(unit);
  }
}

void TMessageBasedModularUnitIdList::OnRemoveMessage(const Message::TMessage &message) {
  TModularUnitId unit;
  if (!FindKeyedUnit(message, unit)) {
    return;
  }
  auto found = std::find(Ids.begin(), Ids.end(), unit);
  if (found != Ids.end()) {
    *found = Ids.back();
    Ids.pop_back();
  }
}

void TMessageBasedModularUnitIdList::OnUnitEnd(TModularUnitId unit, EMessageTypeName kind) {
  const bool ends = kind == EMessageTypeName::KillLogicMessage ||
                    kind == EMessageTypeName::KillGameplayMessage ||
                    (AlsoOnRemoveFromWorld && kind == EMessageTypeName::RemoveUnitFromWorldMessage);
  if (!ends) {
    return;
  }
  auto found = std::find(Ids.begin(), Ids.end(), unit);
  if (found != Ids.end()) {
    Ids.Erase(found, found + 1);
  }
}

void TMessageBasedModularUnitIdList::FillState(TSaveWriter &parent) const {
  TChunkSaveWriter chunk(parent);
  WriteUnitIdVector(Ids, chunk);
}

void TMessageBasedModularUnitIdList::FillCrcState(TSaveWriter &writer) const {
  WriteUnitIdVector(Ids, writer);
}

bool TMessageBasedModularUnitIdList::LoadChunk(TChunkSaveReader &chunk) {
  ReadUnitIdVector(Ids, chunk);
  if (chunk.HasFailed()) {
    Ids.Clear();
    return false;
  }
  return true;
}

bool TMessageBasedModularUnitIdList::LoadState(TChunkSaveReader &parent) {
  TChunkSaveReader chunk(parent);
  return LoadChunk(chunk);
}

bool TMessageBasedModularUnitIdList::LoadState(TPhysicalSaveReader &parent) {
  TChunkSaveReader chunk(parent);
  return LoadChunk(chunk);
}

} // namespace Qelvane::IA
