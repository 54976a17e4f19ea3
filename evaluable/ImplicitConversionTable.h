// The implicit conversions that have a price of their own when typing picks an overload: an
// argument of one value type handed to a parameter of another costs the entry's amount. Cheap
// entries are the near-lossless widenings (int to unsigned, int3 to float3); dearer ones lose
// precision or splat a scalar over a vector. The overload registry adds the flat price of
// conversions that exist only as "ImplicitTo..." overloads.
#pragma once

#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::Evaluable {

class ImplicitConversionTable {
public:
  // Entries held in place: the table has 22.
  static constexpr std::uint32_t InPlaceCount = 32;

  struct TEntry {
    std::int32_t From;
    std::int32_t To;
    std::uint32_t Cost;
  };

  // The 22 entries, in their fixed order.
  ImplicitConversionTable();

  // The table, built once by the first caller (others wait for it).
  static const ImplicitConversionTable &Get();
  // The cost of the first entry from `from` to `to`; false when no entry has that pair.
  bool FindCost(std::int32_t from, std::int32_t to, std::uint32_t &cost) const;

  std::uint32_t GetCount() const { return Entries.size(); }
  const TEntry &GetEntry(std::uint32_t index) const { return Entries[index]; }

private:
  TContiguousVectorWithInSituStorage<TEntry, InPlaceCount> Entries;
};

} // namespace Qelvane::Evaluable
