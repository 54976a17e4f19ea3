#include "evaluable/ImplicitConversionTable.h"

#include "reflection/rtti/TypeCodes.h"

namespace Qelvane::Evaluable {

namespace {

namespace ConversionCode = RTTI::TypeCode;

// Prices: a sign change is nearly free, int3 to float3 is the common grid-to-world step, integer
// scalars into integer vectors splat, integers into floats lose precision, and integer scalars
// into float vectors do both.
constexpr ImplicitConversionTable::TEntry ImplicitConversionRows[] = {
    {ConversionCode::Int, ConversionCode::Unsigned, 1},
    {ConversionCode::Unsigned, ConversionCode::Int, 1},
    {ConversionCode::Unsigned, ConversionCode::Int2, 64},
    {ConversionCode::Int, ConversionCode::Int2, 64},
    {ConversionCode::Unsigned, ConversionCode::Int3, 64},
    {ConversionCode::Int, ConversionCode::Int3, 64},
    {ConversionCode::Unsigned, ConversionCode::Int4, 64},
    {ConversionCode::Int, ConversionCode::Int4, 64},
    {ConversionCode::Int, ConversionCode::Float, 4096},
    {ConversionCode::Unsigned, ConversionCode::Float, 4096},
    {ConversionCode::Unsigned, ConversionCode::Float2, 262144},
    {ConversionCode::Int, ConversionCode::Float2, 262144},
    {ConversionCode::Float, ConversionCode::Float2, 64},
    {ConversionCode::Int2, ConversionCode::Float2, 4096},
    {ConversionCode::Unsigned, ConversionCode::Float3, 262144},
    {ConversionCode::Int, ConversionCode::Float3, 262144},
    {ConversionCode::Float, ConversionCode::Float3, 256},
    {ConversionCode::Int3, ConversionCode::Float3, 2},
    {ConversionCode::Unsigned, ConversionCode::Float4, 262144},
    {ConversionCode::Int, ConversionCode::Float4, 262144},
    {ConversionCode::Float, ConversionCode::Float4, 64},
    {ConversionCode::Int4, ConversionCode::Float4, 4096},
};

} // namespace

ImplicitConversionTable::ImplicitConversionTable() {
  for (const TEntry &row : ImplicitConversionRows) {
    Entries.push_back(row);
  }
}

const ImplicitConversionTable &ImplicitConversionTable::Get() {
  static const ImplicitConversionTable table;
  return table;
}

bool ImplicitConversionTable::FindCost(std::int32_t from, std::int32_t to,
                                       std::uint32_t &cost) const {
  for (const TEntry &entry : Entries) {
    if (entry.From == from && entry.To == to) {
      cost = entry.Cost;
      return true;
    }
  }
  return false;
}

} // namespace Qelvane::Evaluable
