// The field coders of player commands. Each command lists its fields once, in wire order, against
// a coder (CodeFields); the writer coder puts them on a packet, the reader coder takes them back,
// so writing and reading can never disagree on the order. Every field is coded little-endian,
// value by value. The reader refuses a command at its first short read or out-of-range value, and
// checks every list count against the bytes left before it reserves anything: a peer's count can
// never make it allocate more than the packet could carry.
#pragma once

#include "core/runtime/QelString.h"
#include "core/runtime/LittleEndian.h"
#include "ia/orders/NetworkUnitReference.h"
#include "ia/orders/OrderParams.h"
#include "network/NetworkPacketReader.h"
#include "network/NetworkPacketWriter.h"

#include <cstdint>

namespace Qelvane::IA {

// Bytes of the list elements on the wire.
inline constexpr std::uint32_t kWireUnitReferenceSize = 8;
inline constexpr std::uint32_t kWireInt32Size = 4;
inline constexpr std::uint32_t kWirePlacementSize = 16;
inline constexpr std::uint32_t kWireWeaponSize = 8;
// Longest text a command carries: its count is 16 bits.
inline constexpr std::uint32_t kWideTextMaxLength = 0xFFFF;

// Fields are gathered in a small stage and handed to the packet writer in few calls: a command
// is mostly 1- and 4-byte fields.
class TNetworkActionFieldWriter {
public:
  explicit TNetworkActionFieldWriter(Network::INetworkPacketWriter &writer) : Writer(writer) {}
  TNetworkActionFieldWriter(const TNetworkActionFieldWriter &) = delete;
  TNetworkActionFieldWriter &operator=(const TNetworkActionFieldWriter &) = delete;
  // Hands over what is still staged.
  ~TNetworkActionFieldWriter() { Flush(); }

  // Hands the staged bytes to the packet writer.
  void Flush();

  // Every operation writes and answers true, so that CodeFields chains them as the reader does.
  bool UInt8(std::uint8_t value) {
    *Stage(1) = value;
    return true;
  }
  bool Int32(std::int32_t value);
  bool Float(float value);
  bool Float3(const Vector3 &value);
  bool Ranged(std::int32_t value, std::int32_t, std::int32_t) { return Int32(value); }
  template <class P> bool Checked(std::int32_t value, P) { return Int32(value); }
  bool UnitReference(const TNetworkUnitReference &reference);
  bool OrderParams(const TOrderParams &params);
  // A uint16 count of code units, then the code units; texts are never longer than
  // kWideTextMaxLength (their constructors cut them).
  bool WideText(const TQelStringWide &text);

  template <class L> bool UnitList(const L &list) {
    Int32(static_cast<std::int32_t>(list.size()));
    for (const TNetworkUnitReference &reference : list) {
      UnitReference(reference);
    }
    return true;
  }
  template <class L> bool Int32List(const L &list) {
    Int32(static_cast<std::int32_t>(list.size()));
    for (std::int32_t value : list) {
      Int32(value);
    }
    return true;
  }
  template <class L> bool RangedInt32List(const L &list, std::int32_t, std::int32_t) {
    return Int32List(list);
  }
  template <class L> bool FloatList(const L &list) {
    Int32(static_cast<std::int32_t>(list.size()));
    for (float value : list) {
      Float(value);
    }
    return true;
  }
  template <class L> bool PlacementList(const L &list) {
    Int32(static_cast<std::int32_t>(list.size()));
    for (const TPlacementRequest &request : list) {
      Float3(request.Position);
      Int32(request.Kind);
    }
    return true;
  }
  template <class L> bool WeaponList(const L &list) {
    Int32(static_cast<std::int32_t>(list.size()));
    for (const TWeaponIndex &weapon : list) {
      Int32(weapon.first);
      Int32(weapon.second);
    }
    return true;
  }

private:
  // Bytes staged before they go to the packet writer.
  static constexpr std::uint32_t kStageSize = 256;

  // Room for n bytes (n at most kStageSize) at the end of the stage.
  std::uint8_t *Stage(std::uint32_t n) {
    if (StagedSize + n > kStageSize) {
      Flush();
    }
    std::uint8_t *at = Staged + StagedSize;
    StagedSize += n;
    return at;
  }

  Network::INetworkPacketWriter &Writer;
  std::uint32_t StagedSize = 0;
  std::uint8_t Staged[kStageSize];
};

class TNetworkActionFieldReader {
public:
  // A packet buffer's reader is read without virtual calls: commands are many small fields.
  explicit TNetworkActionFieldReader(Network::INetworkPacketReader &reader)
      : Reader(reader), PacketReader(dynamic_cast<Network::TNetworkPacketReader *>(&reader)) {}

  // Each operation answers false when the bytes run out or a value is out of range.
  bool UInt8(std::uint8_t &value) { return Bytes(&value, 1); }
  bool Int32(std::int32_t &value) {
    std::uint8_t bytes[4];
    if (!Bytes(bytes, 4)) {
      return false;
    }
    value = static_cast<std::int32_t>(LoadLittleEndian32(bytes));
    return true;
  }
  bool Float(float &value);
  bool Float3(Vector3 &value);
  // An int32 refused unless within [low, high].
  bool Ranged(std::int32_t &value, std::int32_t low, std::int32_t high) {
    return Int32(value) && value >= low && value <= high;
  }
  // An int32 refused unless the predicate accepts it.
  template <class P> bool Checked(std::int32_t &value, P accept) {
    return Int32(value) && accept(value);
  }
  bool UnitReference(TNetworkUnitReference &reference) {
    return Int32(reference.ObjectId) && Int32(reference.DescriptorId);
  }
  bool OrderParams(TOrderParams &params);
  bool WideText(TQelStringWide &text);

  template <class L> bool UnitList(L &list) {
    return List(list, kWireUnitReferenceSize, [this](auto &element) { return UnitReference(element); });
  }
  template <class L> bool Int32List(L &list) {
    return List(list, kWireInt32Size, [this](auto &element) { return Int32(element); });
  }
  template <class L> bool RangedInt32List(L &list, std::int32_t low, std::int32_t high) {
    return List(list, kWireInt32Size,
                [this, low, high](auto &element) { return Ranged(element, low, high); });
  }
  template <class L> bool FloatList(L &list) {
    return List(list, kWireInt32Size, [this](auto &element) { return Float(element); });
  }
  // Placement kinds are refused outside 0 to 4.
  template <class L> bool PlacementList(L &list) {
    return List(list, kWirePlacementSize, [this](auto &element) {
      return Float3(element.Position) && Ranged(element.Kind, 0, 4);
    });
  }
  template <class L> bool WeaponList(L &list) {
    return List(list, kWireWeaponSize,
                [this](auto &element) { return Int32(element.first) && Int32(element.second); });
  }

  // Reads a count, refuses it when negative or larger than the bytes left can carry at
  // elementSize each, reserves exactly that many and reads the elements in order.
  template <class L, class F> bool List(L &list, std::uint32_t elementSize, F readElement) {
    std::int32_t count = 0;
    if (!Int32(count) || count < 0 ||
        static_cast<std::uint32_t>(count) > Reader.GetRemainingSize() / elementSize) {
      return false;
    }
    list.Clear();
    list.Reserve(static_cast<std::uint32_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
      typename L::value_type element{};
      if (!readElement(element)) {
        return false;
      }
      list.push_back(element);
    }
    return true;
  }

private:
  bool Bytes(void *destination, std::uint16_t size) {
    return PacketReader != nullptr ? PacketReader->ReadBytes(destination, size)
                                   : Reader.Read(destination, size);
  }

  Network::INetworkPacketReader &Reader;
  Network::TNetworkPacketReader *PacketReader;
};

} // namespace Qelvane::IA
