// The order a state machine module holds: the unit's order as the states read it, stamped with a
// serial number so that the module hands each new order to its states exactly once. Its saved
// record is fixed (45 bytes, little-endian): serial, order type, target as a unit reference,
// position, the order options in 13 bytes, mode and time. The options' count and the record's
// last word are not saved; a load gives them their defaults.
#pragma once

#include "ia/unit/BaseUniteServices.h"

#include <cstdint>

namespace Qelvane::IA {

class TSaveReader;
class TSaveWriter;

struct TStateMachineOrder : TUnitOrder {
  // Bytes of the saved record and of its options block.
  static constexpr std::uint32_t kRecordBytes = 45;
  static constexpr std::uint32_t kOptionsBytes = 13;

  // The default order: serial 0, DoNothing, no target, position +infinity in all three
  // components, mode 0, time 0, default options, last word 0.
  TStateMachineOrder();

  std::int32_t Serial = 0;

  // The 45-byte record.
  void Write(TSaveWriter &writer) const;
  // Reads the record; false, the order unchanged, when the reader runs out of bytes.
  bool Read(TSaveReader &reader);
};

} // namespace Qelvane::IA
