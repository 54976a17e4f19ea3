// The 128 status flags of a unit, as four 32-bit words (flag i is bit i mod 32 of word i / 32).
// Units keep one as a plain member; scripts create and delete free-standing ones, which come from
// a pool of their own (made on the first allocation, deleted by the singleton registry at
// shutdown). Saved as 16 raw bytes, flag i being bit i mod 8 of byte i / 8.
#pragma once

#include "core/memory/PoolAllocation.h"
#include "core/runtime/Vector.h"

#include <cstdint>
#include <initializer_list>

namespace Qelvane {
class TStream;
}

namespace Qelvane::IA {

class TFlagSet {
public:
  // Number of flags a set holds.
  static constexpr std::uint32_t kFlagCount = 128;
  // Flags 0 to 116 have a meaning; the rest of the words is spare.
  static constexpr std::uint32_t kDefinedFlagCount = 117;
  // Bytes of the saved form: one bit per flag.
  static constexpr std::uint32_t kSavedBytes = kFlagCount / 8;

  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TFlagSet)

  TFlagSet() = default;

  // Whether flag n is set; false for n of 128 and above. Inline: unit queries test one flag
  // across every unit.
  bool Test(std::uint32_t flag) const {
    return flag < kFlagCount && (Words[flag / 32] & (1u << (flag % 32))) != 0;
  }
  // Sets or clears flag n; numbers of 128 and above are ignored.
  void Set(std::uint32_t flag, bool value = true) {
    if (flag >= kFlagCount) {
      return;
    }
    const std::uint32_t bit = 1u << (flag % 32);
    Words[flag / 32] = value ? Words[flag / 32] | bit : Words[flag / 32] & ~bit;
  }
  // Clears every flag.
  void ClearAll();

  // Clears every flag, then sets those of the list (numbers of 128 and above are ignored).
  void SetFromList(const std::uint32_t *flags, std::uint32_t count);
  void SetFromList(std::initializer_list<std::uint32_t> flags);
  // The numbers of the set flags among the defined ones (0 to 116), in increasing order.
  evector<std::uint32_t> ListFlags() const;

  // Writes the 16 bytes of the saved form at the stream's position.
  void FillState(TStream &stream) const;
  // Reads the 16 bytes and replaces every flag; a stream with fewer bytes left leaves the set
  // unchanged and answers false.
  bool LoadState(TStream &stream);

  std::uint32_t GetWord(std::uint32_t index) const { return Words[index]; }
  friend bool operator==(const TFlagSet &a, const TFlagSet &b) = default;

private:
  std::uint32_t Words[4] = {0, 0, 0, 0};
};

static_assert(sizeof(TFlagSet) == 16, "a flag set is its four words");

} // namespace Qelvane::IA
