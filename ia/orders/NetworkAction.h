// A player command: one player action (an order, a production, a surrender, a kill from a script)
// as it travels between the machines of a battle and into replays. The battle runs in lockstep: a
// command is never applied when it is issued; the command manager sends it inside a turn packet
// and every machine, the issuing one included, reads it back and executes it at the same tick.
// On the wire a command is its type byte (2 to 31) and its fields; there is no length, so the
// reader of each type consumes exactly what the command's Write produced.
// Commands hold ids, never pointers; executing one turns the ids back into objects.
#pragma once

#include "core/memory/KillableList.h"
#include "ia/orders/NetworkActionCoders.h"
#include "ia/orders/NetworkActionWorld.h"

#include <cstdint>
#include <memory>

namespace Qelvane::IA {

class TTeam;

// Units resolved for one execution, in command order; a unit killed meanwhile drops out.
using TResolvedUnitList = TKillableList<TModularUnitInstance>;

class TNetworkAction {
public:
  // Lowest and highest type bytes that name a command.
  static constexpr std::uint8_t kFirstType = 2;
  static constexpr std::uint8_t kLastType = 31;

  TNetworkAction() = default;
  TNetworkAction(const TNetworkAction &) = delete;
  TNetworkAction &operator=(const TNetworkAction &) = delete;
  virtual ~TNetworkAction() = default;

  // Whether the command counts as a unit command in its player's action counter.
  virtual bool IsUnitCommand() const = 0;
  // Applies the command to the world; ids that no longer resolve make it act on less.
  virtual void Execute(INetworkActionWorld &world) = 0;
  // Writes the type byte, then the fields in wire order. Cannot fail.
  virtual void Write(Network::INetworkPacketWriter &writer) const = 0;
  // The command's type byte.
  virtual std::uint8_t GetType() const = 0;

  // Reads one command: its type byte, then its fields. None when the packet is exhausted, the
  // type names no command (the reader is then just after that byte), the packet ends inside the
  // command, a list count exceeds what is left or a validated field is out of range.
  static std::unique_ptr<TNetworkAction> Read(Network::INetworkPacketReader &reader);
  // Counts a unit command for its side, except during the deployment phase, then executes it.
  // The side may be null (nothing is counted).
  static void ExecuteCounted(TNetworkAction &action, INetworkActionWorld &world, TTeam *side);

  // The object's id; 0 for null.
  static std::int32_t IdOf(const TAbstractSaveable *object);
  // The descriptor's "DescriptorId"; 0 for null.
  static std::int32_t DescriptorIdOf(const TModularUnitDescriptor *descriptor);
  // The side under an id; null for 0, unknown ids and objects that are not sides.
  static TTeam *ResolveSide(INetworkActionWorld &world, std::int32_t sideId);
  // The object under an id; null for 0 and unknown ids.
  static TAbstractSaveable *ResolveObject(INetworkActionWorld &world, std::int32_t objectId);
  // The unit a reference names, when the id still names a unit of the same kind. An id naming a
  // unit of another kind gives null and sets DebugDumpState (the machines have diverged); an
  // unknown id, or one naming an object that is not a unit, gives null and leaves it.
  static TModularUnitInstance *ResolveUnit(INetworkActionWorld &world,
                                           const TNetworkUnitReference &reference);
  // Appends, in list order, every reference that ResolveUnit resolves.
  static void ResolveUnitList(INetworkActionWorld &world, const TNetworkUnitReferenceList &list,
                              TResolvedUnitList &units);
  // The references' object ids in order, unresolved.
  static evector<std::int32_t> UnitIdsOf(const TNetworkUnitReferenceList &list);
  // References of the list's units in list order: (id, DescriptorId); (0, 0) for a gone unit.
  static void MakeUnitReferences(TResolvedUnitList &units, TNetworkUnitReferenceList &references);
  // The same with DescriptorId 0.
  static void MakeUnitIdReferences(TResolvedUnitList &units,
                                   TNetworkUnitReferenceList &references);
  // References (id, 0) of object ids.
  static void MakeIdReferences(std::span<const std::int32_t> ids,
                               TNetworkUnitReferenceList &references);
};

// The process-wide request for a desynchronisation dump at the end of the turn; set by scripts
// and by a unit reference that names a unit of another kind.
bool GetDebugDumpState();
void SetDebugDumpState(bool state);

// The base of the thirty command classes: the type byte, the unit-command constant, and Write and
// Read over the class's CodeFields(self, coder), which lists its fields in wire order.
template <class D, std::uint8_t Type, bool UnitCommand> class TNetworkActionOf : public TNetworkAction {
public:
  static constexpr std::uint8_t kType = Type;

  bool IsUnitCommand() const final { return UnitCommand; }
  std::uint8_t GetType() const final { return Type; }
  void Write(Network::INetworkPacketWriter &writer) const final {
    TNetworkActionFieldWriter coder(writer);
    coder.UInt8(Type);
    D::CodeFields(static_cast<const D &>(*this), coder);
  }
  // The reader of this type: the fields after the type byte.
  static std::unique_ptr<TNetworkAction> ReadFields(Network::INetworkPacketReader &reader) {
    std::unique_ptr<D> action(new D());
    TNetworkActionFieldReader coder(reader);
    if (!D::CodeFields(*action, coder)) {
      return nullptr;
    }
    return action;
  }
};

} // namespace Qelvane::IA
