#include "ia/orders/OrderParams.h"

#include "core/runtime/ProjectType.h"
#include "core/runtime/LittleEndian.h"
#include "ia/save/SaveStream.h"

namespace Qelvane::IA {

TOrderParams::TOrderParams() {
  Flags[1] = GetCurrentGameId() == ProjectTypeKordane ? 1 : 0;
}

TOrderParams::TOrderParams(std::uint8_t flag0, std::uint8_t flag1, std::uint8_t flag2,
                           std::uint8_t flag3, std::uint8_t flag4, std::int32_t orderType,
                           std::uint8_t lateFlag2, std::int32_t count, std::uint8_t lateFlag0,
                           std::uint8_t flag5, std::uint8_t lateFlag1)
    : Flags{flag0, flag1, flag2, flag3, flag4, flag5}, OrderType(orderType), Count(count),
      LateFlags{lateFlag0, lateFlag1, lateFlag2} {}

void TOrderParams::WriteImage(std::uint8_t (&image)[kImageSize]) const {
  for (int i = 0; i < 6; ++i) {
    image[i] = Flags[i];
  }
  image[6] = 0;
  image[7] = 0;
  StoreLittleEndian32(image + 8, static_cast<std::uint32_t>(OrderType));
  StoreLittleEndian32(image + 12, static_cast<std::uint32_t>(Count));
  for (int i = 0; i < 3; ++i) {
    image[16 + i] = LateFlags[i];
  }
  image[19] = 0;
}

void TOrderParams::FillState(TSaveWriter &writer) const {
  for (int i = 0; i < 5; ++i) {
    writer.WriteValue(Flags[i]);
  }
  writer.WriteValue(OrderType);
  writer.WriteValue(LateFlags[2]);
  writer.WriteValue(LateFlags[0]);
  writer.WriteValue(Flags[5]);
  writer.WriteValue(LateFlags[1]);
}

bool TOrderParams::LoadState(TSaveReader &reader) {
  for (int i = 0; i < 5; ++i) {
    Flags[i] = reader.ReadValue<std::uint8_t>();
  }
  OrderType = reader.ReadValue<std::int32_t>();
  LateFlags[2] = reader.ReadValue<std::uint8_t>();
  LateFlags[0] = reader.ReadValue<std::uint8_t>();
  Flags[5] = reader.ReadValue<std::uint8_t>();
  LateFlags[1] = reader.ReadValue<std::uint8_t>();
  Count = kDefaultCount;
  return !reader.HasFailed();
}

void TOrderParams::ReadImage(const std::uint8_t (&image)[kImageSize]) {
  for (int i = 0; i < 6; ++i) {
    Flags[i] = image[i];
  }
  OrderType = static_cast<std::int32_t>(LoadLittleEndian32(image + 8));
  Count = static_cast<std::int32_t>(LoadLittleEndian32(image + 12));
  for (int i = 0; i < 3; ++i) {
    LateFlags[i] = image[16 + i];
  }
}

} // namespace Qelvane::IA
