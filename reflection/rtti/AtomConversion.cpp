#include "reflection/rtti/AtomConversion.h"

#include "core/math/Color.h"
#include "core/math/QelVector.h"
#include "core/runtime/FileName.h"
#include "core/runtime/FormatWithParameters.h"
#include "core/runtime/LocalisationToken.h"
#include "core/runtime/QelString.h"
#include "core/runtime/StringStreamable.h"
#include "reflection/rtti/AtomConversionException.h"
#include "reflection/rtti/AtomTemplate.h"
#include "reflection/rtti/ObjectAtomConversion.h"
#include "reflection/rtti/VectorAtom.h"

#include <bit>
#include <cmath>
#include <limits>

namespace Qelvane::RTTI {

// A float that truncates to an int within this distance is taken as that int: data written by
// tools keeps integers in float fields with rounding noise, but a true fraction must not be lost.
static constexpr float kAtomFloatToIntTolerance = 0.001f;
static constexpr double kAtomDoubleToIntTolerance = 0.001;
// 1/255 as the float the colour conversions have always used (bit pattern 0x3B808081).
static const float kAtomColorByteScale = std::bit_cast<float>(0x3B808081u);

template <class T> static const T &AtomConversionSource(const TAtomRef &source) {
  return GetAtomValue<T>(*source);
}

// ---- Numbers -------------------------------------------------------------------------------

template <class From, class To> static TAtomRef ConvertAtomNumberExactly(const TAtomRef &source) {
  return MakeAtom<To>(static_cast<To>(AtomConversionSource<From>(source)));
}

template <class To, std::int32_t TargetCode, std::int64_t Low, std::int64_t High>
static TAtomRef ConvertAtomIntInRange(const TAtomRef &source) {
  const std::int32_t value = AtomConversionSource<std::int32_t>(source);
  if (value < Low || value > High) {
    throw EInvalidCast(TargetCode, TypeCode::Int);
  }
  return MakeAtom<To>(static_cast<To>(value));
}

static TAtomRef ConvertAtomIntToUnsigned(const TAtomRef &source) {
  return MakeAtom<std::uint32_t>(
      std::bit_cast<std::uint32_t>(AtomConversionSource<std::int32_t>(source)));
}

static TAtomRef ConvertAtomUnsignedToInt(const TAtomRef &source) {
  return MakeAtom<std::int32_t>(
      std::bit_cast<std::int32_t>(AtomConversionSource<std::uint32_t>(source)));
}

static TAtomRef ConvertAtomIntToU64(const TAtomRef &source) {
  return MakeAtom<std::uint64_t>(static_cast<std::uint64_t>(
      static_cast<std::int64_t>(AtomConversionSource<std::int32_t>(source))));
}

static TAtomRef ConvertAtomBoolToFloat(const TAtomRef &source) {
  return MakeAtom<float>(AtomConversionSource<bool>(source) ? 1.0f : 0.0f);
}

// Truncation toward zero, accepted only when the value was already that integer within the
// tolerance; NaN, infinities and values outside the int range are refused.
template <class F, std::int32_t SourceCode>
static TAtomRef ConvertAtomRealToInt(const TAtomRef &source) {
  const F value = AtomConversionSource<F>(source);
  constexpr F lowest = F(-2147483648.0);
  constexpr F beyond = F(2147483648.0);
  constexpr F tolerance =
      std::is_same_v<F, float> ? F(kAtomFloatToIntTolerance) : F(kAtomDoubleToIntTolerance);
  if (!(value >= lowest && value < beyond)) {
    throw EInvalidCast(TypeCode::Int, SourceCode);
  }
  const std::int32_t truncated = static_cast<std::int32_t>(value);
  const F difference = static_cast<F>(truncated) - value;
  if (!(std::fabs(difference) < tolerance)) {
    throw EInvalidCast(TypeCode::Int, SourceCode);
  }
  return MakeAtom<std::int32_t>(truncated);
}

// ---- Texts ---------------------------------------------------------------------------------

static TAtomRef ConvertAtomStringToWide(const TAtomRef &source) {
  return MakeAtom(StringToWideString(AtomConversionSource<TQelString<char>>(source)));
}

static TAtomRef ConvertAtomWideToString(const TAtomRef &source) {
  return MakeAtom(WideStringToString(AtomConversionSource<TQelString<char16_t>>(source)));
}

static TAtomRef ConvertAtomTextToFileName(const TQelString<char> &text) {
  return MakeAtom(TFileName(text));
}

static TAtomRef ConvertAtomStringToFileName(const TAtomRef &source) {
  return ConvertAtomTextToFileName(AtomConversionSource<TQelString<char>>(source));
}

static TAtomRef ConvertAtomWideToFileName(const TAtomRef &source) {
  return ConvertAtomTextToFileName(
      WideStringToString(AtomConversionSource<TQelString<char16_t>>(source)));
}

static TAtomRef ConvertAtomFileNameToString(const TAtomRef &source) {
  return MakeAtom(AtomConversionSource<TFileName>(source).ToString());
}

static TAtomRef ConvertAtomTextToLocalisationToken(const TQelString<char> &text) {
  return MakeAtom(TLocalisationToken(text.c_str(), static_cast<int>(text.length())));
}

static TAtomRef ConvertAtomStringToLocalisationToken(const TAtomRef &source) {
  return ConvertAtomTextToLocalisationToken(AtomConversionSource<TQelString<char>>(source));
}

static TAtomRef ConvertAtomWideToLocalisationToken(const TAtomRef &source) {
  return ConvertAtomTextToLocalisationToken(
      WideStringToString(AtomConversionSource<TQelString<char16_t>>(source)));
}

// ---- Lists, colours ------------------------------------------------------------------------

static const TVectorAtom::TElements &ConvertAtomListElements(const TAtomRef &source,
                                                             std::uint32_t wanted) {
  const TVectorAtom::TElements &elements = static_cast<const TVectorAtom &>(*source).Elements;
  if (elements.size() != wanted) {
    throw EInvalidSizeForCast();
  }
  return elements;
}

// A list of exactly N numbers into a vector of N components, x first.
template <class S, int N> static TAtomRef ConvertAtomListToVector(const TAtomRef &source) {
  constexpr std::int32_t elementCode = TAtomValueCode<S>::Value;
  const TVectorAtom::TElements &elements = ConvertAtomListElements(source, N);
  S components[N];
  for (int i = 0; i < N; ++i) {
    components[i] = GetAtomValue<S>(*CastAtom(elements[i], elementCode));
  }
  QelVector<S, N> vector{};
  S *lanes = &vector.x;
  for (int i = 0; i < N; ++i) {
    lanes[i] = components[i];
  }
  return MakeAtom(vector);
}

// Four integers 0..255, red, green, blue, alpha.
static TAtomRef ConvertAtomListToColor(const TAtomRef &source) {
  const TVectorAtom::TElements &elements = ConvertAtomListElements(source, 4);
  std::uint8_t channels[4];
  for (int i = 0; i < 4; ++i) {
    const std::int32_t value = GetAtomValue<std::int32_t>(*CastAtom(elements[i], TypeCode::Int));
    if (value < 0 || value > 255) {
      throw EOutOfRange();
    }
    channels[i] = static_cast<std::uint8_t>(value);
  }
  return MakeAtom(ColorBGRA{channels[2], channels[1], channels[0], channels[3]});
}

static TAtomRef ConvertAtomColorToFloat4(const TAtomRef &source) {
  const ColorBGRA &color = AtomConversionSource<ColorBGRA>(source);
  return MakeAtom(Vector4{color.r * kAtomColorByteScale, color.g * kAtomColorByteScale,
                          color.b * kAtomColorByteScale, color.a * kAtomColorByteScale});
}

// ---- The table -----------------------------------------------------------------------------

static constexpr TAtomConversionTable BuildAtomConversionTable() {
  namespace C = TypeCode;
  TAtomConversionTable table{};
  table[C::Bool][C::Float] = &ConvertAtomBoolToFloat;

  table[C::Int][C::U8] = &ConvertAtomIntInRange<std::uint8_t, C::U8, 0, 255>;
  table[C::Int][C::Unsigned] = &ConvertAtomIntToUnsigned;
  table[C::Int][C::I64] = &ConvertAtomNumberExactly<std::int32_t, std::int64_t>;
  table[C::Int][C::Float] = &ConvertAtomNumberExactly<std::int32_t, float>;
  table[C::Int][C::Double] = &ConvertAtomNumberExactly<std::int32_t, double>;
  table[C::Int][C::U64] = &ConvertAtomIntToU64;
  table[C::Int][C::I16] = &ConvertAtomIntInRange<std::int16_t, C::I16, -32768, 32767>;
  table[C::Int][C::U16] = &ConvertAtomIntInRange<std::uint16_t, C::U16, 0, 65535>;

  table[C::Unsigned][C::Int] = &ConvertAtomUnsignedToInt;

  table[C::Float][C::Int] = &ConvertAtomRealToInt<float, C::Float>;
  table[C::Float][C::Double] = &ConvertAtomNumberExactly<float, double>;
  table[C::Double][C::Int] = &ConvertAtomRealToInt<double, C::Double>;
  table[C::Double][C::Float] = &ConvertAtomNumberExactly<double, float>;

  table[C::String][C::WideString] = &ConvertAtomStringToWide;
  table[C::String][C::FileName] = &ConvertAtomStringToFileName;
  table[C::String][C::LocalisationToken] = &ConvertAtomStringToLocalisationToken;
  table[C::WideString][C::String] = &ConvertAtomWideToString;
  table[C::WideString][C::FileName] = &ConvertAtomWideToFileName;
  table[C::WideString][C::LocalisationToken] = &ConvertAtomWideToLocalisationToken;
  table[C::FileName][C::String] = &ConvertAtomFileNameToString;

  table[C::ColorBGRA][C::Float4] = &ConvertAtomColorToFloat4;

  table[C::List][C::Float2] = &ConvertAtomListToVector<float, 2>;
  table[C::List][C::Float3] = &ConvertAtomListToVector<float, 3>;
  table[C::List][C::Float4] = &ConvertAtomListToVector<float, 4>;
  table[C::List][C::Int2] = &ConvertAtomListToVector<std::int32_t, 2>;
  table[C::List][C::Int3] = &ConvertAtomListToVector<std::int32_t, 3>;
  table[C::List][C::Int4] = &ConvertAtomListToVector<std::int32_t, 4>;
  table[C::List][C::ColorBGRA] = &ConvertAtomListToColor;

  // Values boxed into value cells, and cells read back.
#define QEL_ATOM_CELL_ENTRIES(Code)                                                                \
  table[C::Code][C::Object] = &ConvertAtomToObject<C::Code>;                                       \
  table[C::Object][C::Code] = &ConvertObjectToAtom<C::Code>;
  QEL_FOR_EACH_ATOM_CELL_CODE(QEL_ATOM_CELL_ENTRIES)
#undef QEL_ATOM_CELL_ENTRIES
  table[C::List][C::Object] = &ConvertAtomToObject<C::List>;
  table[C::Dico][C::Object] = &ConvertAtomToObject<C::Dico>;
  table[C::Object][C::FileName] = &ConvertObjectToAtom<C::FileName>;
  return table;
}

constinit const TAtomConversionTable AtomConversionTable = BuildAtomConversionTable();

TAtomRef ConvertAtom(const TAtomRef &source, std::int32_t targetTypeCode) {
  if (!source) {
    return TAtomRef();
  }
  const std::int32_t sourceTypeCode = source->GetTypeCode();
  if (sourceTypeCode == targetTypeCode || targetTypeCode == TypeCode::Variant) {
    return source;
  }
  if (!IsValidTypeCode(targetTypeCode) || !IsValidTypeCode(sourceTypeCode)) {
    return TAtomRef();
  }
  const TAtomConversionFunction convert = AtomConversionTable[sourceTypeCode][targetTypeCode];
  return convert != nullptr ? convert(source) : TAtomRef();
}

TAtomRef CastAtom(const TAtomRef &source, std::int32_t targetTypeCode) {
  TAtomRef result = ConvertAtom(source, targetTypeCode);
  if (!result) {
    throw EInvalidCast(targetTypeCode, source ? source->GetTypeCode() : TypeCode::Unknown);
  }
  return result;
}

void CheckAtomTypeCode(const TAtomRef &atom, std::int32_t expectedTypeCode) {
  const std::int32_t actual = atom ? atom->GetTypeCode() : TypeCode::Unknown;
  if (actual == expectedTypeCode) {
    return;
  }
  const TQelString<char> actualName(GetAtomTypeCodeName(actual));
  const TQelString<char> expectedName(GetAtomTypeCodeName(expectedTypeCode));
  const TStringStreamableImpl<TQelString<char>> first(actualName);
  const TStringStreamableImpl<TQelString<char>> second(expectedName);
  const TStringStreamable *parameters[] = {&first, &second};
  TQelString<char16_t> message;
  FormatWithParametersWide(message, u"Invalid type for property %1, expected %2.", parameters, 2);
  throw EException(message);
}

} // namespace Qelvane::RTTI
