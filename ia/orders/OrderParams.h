// The parameter block of a unit order: how an order is given (queued or not, its kind and a few
// options). It travels inside player commands as a 20-byte image, so every peer must read the same
// block from the same bytes; the image is written field by field, never as the block's memory.
// Saved games keep a shorter 13-byte form without the count, which always reads back as 3.
#pragma once

#include <cstdint>

namespace Qelvane::IA {

class TSaveReader;
class TSaveWriter;

class TOrderParams {
public:
  // Bytes of the block on the wire.
  static constexpr std::uint32_t kImageSize = 20;
  // The order kind of a block that names no order yet.
  static constexpr std::int32_t kOrderNone = 30;
  // The count of a default block.
  static constexpr std::int32_t kDefaultCount = 3;
  // Index of the flag that appends the order to the unit's orders instead of replacing them.
  static constexpr int kQueuedFlag = 4;

  // The default block: flags clear, order none, count 3; flag 1 set when the program runs as the
  // game type whose orders use it (Kordane).
  TOrderParams();
  // Bytes of the saved form: five flags, the order kind, then the late flags 2, 0 and 1 with
  // flag 5 between them; the count is left out.
  static constexpr std::uint32_t kSavedSize = 13;

  // A block from its eleven values in the order order-giving callers pass them: flags 0 to 4,
  // the order kind, late flag 2, the count, late flag 0, flag 5, late flag 1.
  TOrderParams(std::uint8_t flag0, std::uint8_t flag1, std::uint8_t flag2, std::uint8_t flag3,
               std::uint8_t flag4, std::int32_t orderType, std::uint8_t lateFlag2,
               std::int32_t count, std::uint8_t lateFlag0, std::uint8_t flag5,
               std::uint8_t lateFlag1);

  // The 20-byte image: six flags, two reserved zero bytes, order kind, count (little-endian),
  // three flags, one reserved zero byte.
  void WriteImage(std::uint8_t (&image)[kImageSize]) const;
  // The block of an image; reserved bytes are ignored.
  void ReadImage(const std::uint8_t (&image)[kImageSize]);

  // Writes the 13-byte saved form.
  void FillState(TSaveWriter &writer) const;
  // Reads the saved form; the count becomes the default 3. False when the bytes ran out.
  bool LoadState(TSaveReader &reader);

  bool operator==(const TOrderParams &) const = default;

  std::uint8_t Flags[6] = {};
  std::int32_t OrderType = kOrderNone;
  std::int32_t Count = kDefaultCount;
  std::uint8_t LateFlags[3] = {};
};

} // namespace Qelvane::IA
