// A list of unit handles that token messages keep current: messages matching the add condition
// append the handle they carry under the list's key, messages matching the remove condition take
// it out, and the end of a unit (its kills, and its removal from the world when asked) erases it.
// Owners use it to follow a set of units (those under attack, those in a zone...) without holding
// pointers; it saves as the units' references, so a loaded list names the same units.
// Simulation thread only.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/ModularUnitId.h"
#include "ia/messages/FilterExpression.h"
#include "ia/messages/SubscriptionList.h"
#include "ia/messages/TokenIdentifiers.h"
#include "ia/settlement/MessageTypeNames.h"

#include <cstdint>

namespace Qelvane::IA {

namespace Message {
class TMessage;
}
class TSaveWriter;
class TChunkSaveReader;
class TPhysicalSaveReader;

class TMessageBasedModularUnitIdList {
public:
  // Subscribes the add and remove handlers, at level 0, with the current token dispatcher (none
  // without one); `key` is the token under which the messages carry the unit handle.
  TMessageBasedModularUnitIdList(const Message::TFilterConstructorExpression &addFilter,
                                 const Message::TFilterConstructorExpression &removeFilter,
                                 Message::TTokenIdentifier key, bool alsoOnRemoveFromWorld);
  TMessageBasedModularUnitIdList(const TMessageBasedModularUnitIdList &) = delete;
  TMessageBasedModularUnitIdList &operator=(const TMessageBasedModularUnitIdList &) = delete;
  // Unsubscribes both handlers.
  ~TMessageBasedModularUnitIdList() = default;

  // Appends the message's handle under the key when it is not listed yet; a message without it,
  // or with a value that is no 32-bit handle, changes nothing.
  void OnAddMessage(const Message::TMessage &message);
  // Removes the message's handle when listed; the last entry takes its place.
  void OnRemoveMessage(const Message::TMessage &message);
  // The unit's end: gameplay and logic kills, and removal from the world when the list was made
  // so, erase the handle keeping the others' order; other kinds change nothing.
  void OnUnitEnd(TModularUnitId unit, EMessageTypeName kind);

  const evector<TModularUnitId> &GetIds() const { return Ids; }
  bool Contains(TModularUnitId unit) const;
  bool IsAlsoOnRemoveFromWorld() const { return AlsoOnRemoveFromWorld; }

  // A chunk on the parent (physical or chunk writer): the count, then each handle as the
  // reference of its unit (0 for none).
  void FillState(TSaveWriter &parent) const;
  // The same count and references without a chunk (the checksum form).
  void FillCrcState(TSaveWriter &writer) const;
  // Reads the chunk FillState wrote; false, the list emptied, for a damaged chunk.
  bool LoadState(TChunkSaveReader &parent);
  bool LoadState(TPhysicalSaveReader &parent);

private:
  // The handle the message carries under the key; false when it carries none.
  bool FindKeyedUnit(const Message::TMessage &message, TModularUnitId &unit) const;
  bool LoadChunk(TChunkSaveReader &chunk);

  evector<TModularUnitId> Ids;
  Message::TSubscriptionList Subscriptions;
  Message::TTokenIdentifier Key;
  bool AlsoOnRemoveFromWorld;
};

} // namespace Qelvane::IA
