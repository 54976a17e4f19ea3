#include "tools/ndfc/NdfValueBuilder.h"

#include "core/math/Color.h"
#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"
#include "core/runtime/FileName.h"
#include "core/runtime/GUID.h"
#include "core/runtime/LocalisationToken.h"
#include "core/runtime/MD5Digest.h"
#include "core/runtime/QelString.h"
#include "reflection/rtti/AtomConversion.h"
#include "reflection/rtti/AtomConversionException.h"
#include "reflection/rtti/AtomTraitsConversion.h"
#include "reflection/rtti/BaseClass.h"
#include "reflection/rtti/DicoAtom.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/PairAtom.h"
#include "reflection/rtti/PropertyTraits.h"
#include "reflection/rtti/TypeCodes.h"
#include "reflection/rtti/VectorAtom.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <functional>
#include <limits>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace Qelvane::Ndfc {

using namespace RTTI;

namespace {

// The range of each integer type an integer literal can take directly.
struct TNdfIntegerRange {
  std::int32_t Code;
  std::int64_t Low;
  std::uint64_t High;
};

constexpr TNdfIntegerRange NdfIntegerRanges[] = {
    {TypeCode::U8, 0, 255},
    {TypeCode::I16, -32768, 32767},
    {TypeCode::U16, 0, 65535},
    {TypeCode::Int, std::numeric_limits<std::int32_t>::min(),
     std::numeric_limits<std::int32_t>::max()},
    {TypeCode::Unsigned, 0, std::numeric_limits<std::uint32_t>::max()},
    {TypeCode::I64, std::numeric_limits<std::int64_t>::min(),
     std::numeric_limits<std::int64_t>::max()},
    {TypeCode::U64, 0, std::numeric_limits<std::uint64_t>::max()},
};

const TNdfIntegerRange *NdfIntegerRangeOf(std::int32_t code) {
  for (const TNdfIntegerRange &range : NdfIntegerRanges) {
    if (range.Code == code) {
      return &range;
    }
  }
  return nullptr;
}

// An integer literal's value as a sign and a magnitude; false when it has more than 64 bits.
bool ParseNdfIntegerLiteral(const std::string &text, bool &negative, std::uint64_t &magnitude) {
  negative = !text.empty() && text[0] == '-';
  const char *first = text.data() + (negative ? 1 : 0);
  const char *last = text.data() + text.size();
  const std::from_chars_result result = std::from_chars(first, last, magnitude);
  return result.ec == std::errc() && result.ptr == last;
}

bool NdfIntegerFits(bool negative, std::uint64_t magnitude, const TNdfIntegerRange &range) {
  if (negative) {
    return magnitude == 0 ||
           (range.Low < 0 && magnitude <= static_cast<std::uint64_t>(-(range.Low + 1)) + 1);
  }
  return magnitude <= range.High;
}

template <class T> TAtomRef NdfIntegerAtom(bool negative, std::uint64_t magnitude) {
  if (negative) {
    // Two's complement of the magnitude: exact for every value the range check let through.
    return MakeAtom(static_cast<T>(static_cast<std::int64_t>(~magnitude + 1)));
  }
  return MakeAtom(static_cast<T>(magnitude));
}

std::string NdfTypeName(std::int32_t code) {
  const char *name = GetTypeCodeName(code);
  return name != nullptr ? name : "type " + std::to_string(code);
}

std::string NdfRangeText(const TNdfIntegerRange &range) {
  return std::to_string(range.Low) + " to " + std::to_string(range.High);
}

// The number of components of each fixed vector form.
int NdfVectorComponentCount(const std::string &keyword) {
  if (keyword == "float2" || keyword == "int2") {
    return 2;
  }
  if (keyword == "float3" || keyword == "int3") {
    return 3;
  }
  if (keyword == "matrix") {
    return 16;
  }
  return 4;
}

int NdfHexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  return (c | 0x20) - 'a' + 10;
}

// Sixteen bytes from 32 hexadecimal digits, first byte first.
void NdfHexBytes(const std::string &digits, unsigned char (&bytes)[16]) {
  for (int i = 0; i < 16; ++i) {
    bytes[i] = static_cast<unsigned char>(NdfHexValue(digits[2 * i]) * 16 +
                                          NdfHexValue(digits[2 * i + 1]));
  }
}

// A map, or a list of pairs (the natural spelling of a list of pairs, which travels as a
// dictionary).
bool IsNdfDictionaryValue(const TNdfTextValue &value) {
  if (value.Kind == ENdfTextValueKind::Map) {
    return true;
  }
  if (value.Kind != ENdfTextValueKind::List) {
    return false;
  }
  for (const TNdfTextValue &element : value.Elements) {
    if (element.Kind != ENdfTextValueKind::Pair) {
      return false;
    }
  }
  return true;
}

bool IsNdfLocalisationKey(const std::string &text) {
  if (text.empty() || text.size() > static_cast<std::size_t>(TLocalisationToken::kMaxLength)) {
    return false;
  }
  for (const char c : text) {
    const bool good = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                      (c >= 'a' && c <= 'z') || c == '_';
    if (!good) {
      return false;
    }
  }
  return true;
}

// A hash of a map key's value for finding repeated keys: equal keys hash alike, and the atoms'
// Equals decides within a hash. Keys of the kinds no map is keyed by in practice (vectors, pairs,
// containers) hash to their code alone.
std::uint64_t NdfKeyHash(const TAbstractAtom &key) {
  const std::int32_t code = key.GetTypeCode();
  const auto text = [](const TQelString<char> &value) {
    return std::hash<std::string_view>()(std::string_view(value.c_str(), value.size()));
  };
  // IEEE equality: 0.0 and -0.0 are the same key.
  const auto real = [](double value) {
    return value == 0.0 ? std::uint64_t(0) : std::bit_cast<std::uint64_t>(value);
  };
  switch (code) {
  case TypeCode::Bool:
    return GetAtomValue<bool>(key) ? 1 : 0;
  case TypeCode::U8:
    return GetAtomValue<std::uint8_t>(key);
  case TypeCode::I16:
    return std::uint64_t(GetAtomValue<std::int16_t>(key));
  case TypeCode::U16:
    return GetAtomValue<std::uint16_t>(key);
  case TypeCode::Int:
    return std::uint64_t(GetAtomValue<std::int32_t>(key));
  case TypeCode::Unsigned:
    return GetAtomValue<std::uint32_t>(key);
  case TypeCode::I64:
    return std::uint64_t(GetAtomValue<std::int64_t>(key));
  case TypeCode::U64:
    return GetAtomValue<std::uint64_t>(key);
  case TypeCode::Float:
    return real(GetAtomValue<float>(key));
  case TypeCode::Double:
    return real(GetAtomValue<double>(key));
  case TypeCode::String:
    return text(GetAtomValue<TQelString<char>>(key));
  case TypeCode::FileName:
    return text(GetAtomValue<TFileName>(key).ToString());
  case TypeCode::LocalisationToken:
    return GetAtomValue<TLocalisationToken>(key).GetValue();
  case TypeCode::Object:
    return std::bit_cast<std::uintptr_t>(GetAtomValue<refptr<TBaseClass>>(key).Get());
  case TypeCode::MetaClass:
    return std::bit_cast<std::uintptr_t>(GetAtomValue<const TMetaClass *>(key));
  default:
    return std::uint64_t(code);
  }
}

} // namespace

std::string DescribeNdfValue(const TNdfTextValue &value) {
  switch (value.Kind) {
  case ENdfTextValueKind::Bool:
    return value.BoolValue ? "bool true" : "bool false";
  case ENdfTextValueKind::Integer:
    return "integer " + value.Text;
  case ENdfTextValueKind::Real:
    return "float " + value.Text;
  case ENdfTextValueKind::String:
    return "string '" + value.Text + "'";
  case ENdfTextValueKind::Token:
    return "localisation key \"" + value.Text + "\"";
  case ENdfTextValueKind::Guid:
    return "GUID";
  case ENdfTextValueKind::Digest:
    return "md5 digest";
  case ENdfTextValueKind::Vector:
    return value.Text + " of " + std::to_string(value.Elements.size()) + " components";
  case ENdfTextValueKind::List:
    return "list of " + std::to_string(value.Elements.size()) + " elements";
  case ENdfTextValueKind::Map:
    return "map of " + std::to_string(value.Elements.size()) + " entries";
  case ENdfTextValueKind::Pair:
    return "pair";
  case ENdfTextValueKind::Nil:
    return "nil";
  case ENdfTextValueKind::Name:
    return "name " + value.Text;
  case ENdfTextValueKind::Object:
    return "object of class " + value.Object->ClassName;
  }
  return "value";
}

void TNdfValueBuilder::Fail(const TNdfTextValue &value, const std::string &message) {
  Diagnostics.Error(*File, value.Position, *Owner + ": " + message);
}

TAtomRef TNdfValueBuilder::Build(const std::string &file, const std::string &owner,
                                 const TNdfTextValue &value,
                                 const TAbstractPropertyTraits *traits) {
  // Inline objects fill their own properties through this builder: the outer value's names are
  // put back when they are done.
  const std::string *outerFile = File;
  const std::string *outerOwner = Owner;
  File = &file;
  Owner = &owner;
  const std::int32_t code = traits != nullptr ? traits->GetTypeCode() : TypeCode::Variant;
  TAtomRef atom;
  if (value.Kind == ENdfTextValueKind::Integer && NdfIntegerRangeOf(code) != nullptr) {
    atom = Integer(value, code);
  } else if (value.Kind == ENdfTextValueKind::List && code == TypeCode::List) {
    atom = Container(value, &static_cast<const TPropertyTraitsList *>(traits)->GetElementTraits(),
                     nullptr, false);
  } else if (code == TypeCode::Dico && IsNdfDictionaryValue(value)) {
    const auto *dico = static_cast<const TPropertyTraitsDico *>(traits);
    atom = Container(value, &dico->GetValueTraits(), &dico->GetKeyTraits(), true);
  } else if (value.Kind == ENdfTextValueKind::Pair && code == TypeCode::Pair) {
    const auto *pair = static_cast<const TPropertyTraitsPair *>(traits);
    TAtomRef first = Build(file, owner, value.Elements[0], &pair->GetFirstTraits());
    TAtomRef second = Build(file, owner, value.Elements[1], &pair->GetSecondTraits());
    if (first && second) {
      atom = TAtomRef(new TPairAtom(std::move(first), std::move(second)));
    }
  } else {
    atom = Natural(value, code);
    if (atom) {
      atom = Convert(atom, value, traits);
    }
  }
  File = outerFile;
  Owner = outerOwner;
  return atom;
}

TAtomRef TNdfValueBuilder::Integer(const TNdfTextValue &value, std::int32_t code) {
  bool negative = false;
  std::uint64_t magnitude = 0;
  const TNdfIntegerRange *range = NdfIntegerRangeOf(code);
  if (!ParseNdfIntegerLiteral(value.Text, negative, magnitude) ||
      !NdfIntegerFits(negative, magnitude, *range)) {
    Fail(value, "integer " + value.Text + " is out of range for " + NdfTypeName(code) + " (" +
                    NdfRangeText(*range) + ")");
    return TAtomRef();
  }
  switch (code) {
  case TypeCode::U8:
    return NdfIntegerAtom<std::uint8_t>(negative, magnitude);
  case TypeCode::I16:
    return NdfIntegerAtom<std::int16_t>(negative, magnitude);
  case TypeCode::U16:
    return NdfIntegerAtom<std::uint16_t>(negative, magnitude);
  case TypeCode::Int:
    return NdfIntegerAtom<std::int32_t>(negative, magnitude);
  case TypeCode::Unsigned:
    return NdfIntegerAtom<std::uint32_t>(negative, magnitude);
  case TypeCode::I64:
    return NdfIntegerAtom<std::int64_t>(negative, magnitude);
  default:
    return NdfIntegerAtom<std::uint64_t>(negative, magnitude);
  }
}

TAtomRef TNdfValueBuilder::Real(const TNdfTextValue &value, bool wide) {
  const char *first = value.Text.data();
  const char *last = first + value.Text.size();
  std::from_chars_result result{};
  TAtomRef atom;
  if (wide) {
    double number = 0.0;
    result = std::from_chars(first, last, number);
    atom = MakeAtom(number);
  } else {
    float number = 0.0f;
    result = std::from_chars(first, last, number);
    atom = MakeAtom(number);
  }
  if (result.ec != std::errc() || result.ptr != last) {
    Fail(value, "float " + value.Text + " is out of the range of " +
                    (wide ? std::string("double") : std::string("float")));
    return TAtomRef();
  }
  return atom;
}

TAtomRef TNdfValueBuilder::Natural(const TNdfTextValue &value, std::int32_t code) {
  switch (value.Kind) {
  case ENdfTextValueKind::Bool:
    return MakeAtom(value.BoolValue);
  case ENdfTextValueKind::Integer: {
    // The smallest signed type that holds it, then u64: the conversions take it from there.
    for (const std::int32_t natural : {TypeCode::Int, TypeCode::I64, TypeCode::U64}) {
      bool negative = false;
      std::uint64_t magnitude = 0;
      if (ParseNdfIntegerLiteral(value.Text, negative, magnitude) &&
          NdfIntegerFits(negative, magnitude, *NdfIntegerRangeOf(natural))) {
        return Integer(value, natural);
      }
    }
    Fail(value, "integer " + value.Text + " does not fit in 64 bits");
    return TAtomRef();
  }
  case ENdfTextValueKind::Real:
    return Real(value, code == TypeCode::Double);
  case ENdfTextValueKind::String:
    return MakeAtom(TQelString<char>(value.Text.c_str(), value.Text.size()));
  case ENdfTextValueKind::Token:
    return Key(value);
  case ENdfTextValueKind::Guid: {
    static_assert(sizeof(TGUID) == 16 && std::is_trivially_copyable_v<TGUID>,
                  "a GUID is its sixteen bytes");
    unsigned char bytes[16];
    NdfHexBytes(value.Text, bytes);
    TGUID guid;
    std::memcpy(static_cast<void *>(&guid), bytes, sizeof(bytes));
    return MakeAtom(guid);
  }
  case ENdfTextValueKind::Digest: {
    MD5Digest digest;
    if (!value.Text.empty()) {
      NdfHexBytes(value.Text, digest.Bytes);
    }
    return MakeAtom(digest);
  }
  case ENdfTextValueKind::Vector:
    return Vector(value);
  case ENdfTextValueKind::List:
  case ENdfTextValueKind::Map:
    return Container(value, nullptr, nullptr, value.Kind == ENdfTextValueKind::Map);
  case ENdfTextValueKind::Pair: {
    TAtomRef first = Build(*File, *Owner, value.Elements[0], nullptr);
    TAtomRef second = Build(*File, *Owner, value.Elements[1], nullptr);
    if (!first || !second) {
      return TAtomRef();
    }
    return TAtomRef(new TPairAtom(std::move(first), std::move(second)));
  }
  case ENdfTextValueKind::Nil:
    return MakeAtom(refptr<TBaseClass>());
  case ENdfTextValueKind::Name: {
    refptr<TBaseClass> object = Objects.ResolveName(*File, value);
    return object ? MakeAtom(object) : TAtomRef();
  }
  case ENdfTextValueKind::Object: {
    refptr<TBaseClass> object = Objects.MakeInlineObject(*File, *value.Object);
    return object ? MakeAtom(object) : TAtomRef();
  }
  }
  return TAtomRef();
}

TAtomRef TNdfValueBuilder::Key(const TNdfTextValue &value) {
  if (!IsNdfLocalisationKey(value.Text)) {
    Fail(value, "localisation key \"" + value.Text + "\" is not 1 to " +
                    std::to_string(TLocalisationToken::kMaxLength) +
                    " characters of A-Z, a-z, 0-9 and _");
    return TAtomRef();
  }
  return MakeAtom(TLocalisationToken(value.Text.c_str(), static_cast<int>(value.Text.size())));
}

TAtomRef TNdfValueBuilder::Vector(const TNdfTextValue &value) {
  const std::string &keyword = value.Text;
  const int count = NdfVectorComponentCount(keyword);
  if (static_cast<int>(value.Elements.size()) != count) {
    Fail(value, keyword + " takes " + std::to_string(count) + " components, found " +
                    std::to_string(value.Elements.size()));
    return TAtomRef();
  }
  const bool integers = keyword[0] == 'i' || keyword == "rgba";
  float reals[16] = {};
  std::int32_t whole[4] = {};
  bool good = true;
  for (int i = 0; i < count; ++i) {
    const TNdfTextValue &component = value.Elements[i];
    TAtomRef atom;
    if (component.Kind == ENdfTextValueKind::Integer ||
        (!integers && component.Kind == ENdfTextValueKind::Real)) {
      atom = integers ? Integer(component, keyword == "rgba" ? TypeCode::U8 : TypeCode::Int)
                      : Natural(component, TypeCode::Float);
    } else {
      Fail(component, keyword + " components are " +
                          (integers ? std::string("integers") : std::string("numbers")) +
                          ", found " + DescribeNdfValue(component));
    }
    if (!atom) {
      good = false;
      continue;
    }
    if (integers) {
      whole[i] = keyword == "rgba" ? GetAtomValue<std::uint8_t>(*atom)
                                   : GetAtomValue<std::int32_t>(*atom);
    } else if (atom->GetTypeCode() == TypeCode::Float) {
      reals[i] = GetAtomValue<float>(*atom);
    } else {
      reals[i] = GetAtomValue<float>(*CastAtom(atom, TypeCode::Float));
    }
  }
  if (!good) {
    return TAtomRef();
  }
  if (keyword == "float2") {
    return MakeAtom(Vector2{reals[0], reals[1]});
  }
  if (keyword == "float3") {
    return MakeAtom(Vector3{reals[0], reals[1], reals[2]});
  }
  if (keyword == "float4") {
    return MakeAtom(Vector4{reals[0], reals[1], reals[2], reals[3]});
  }
  if (keyword == "int2") {
    return MakeAtom(Int2{whole[0], whole[1]});
  }
  if (keyword == "int3") {
    return MakeAtom(Int3{whole[0], whole[1], whole[2]});
  }
  if (keyword == "int4") {
    return MakeAtom(Int4{whole[0], whole[1], whole[2], whole[3]});
  }
  if (keyword == "rgba") {
    // Written red, green, blue, alpha; stored blue, green, red, alpha.
    return MakeAtom(ColorBGRA{static_cast<std::uint8_t>(whole[2]),
                              static_cast<std::uint8_t>(whole[1]),
                              static_cast<std::uint8_t>(whole[0]),
                              static_cast<std::uint8_t>(whole[3])});
  }
  Matrix4x4 matrix{};
  std::memcpy(&matrix.m[0][0], reals, sizeof(reals));
  return MakeAtom(matrix);
}

TAtomRef TNdfValueBuilder::Container(const TNdfTextValue &value,
                                     const TAbstractPropertyTraits *elementTraits,
                                     const TAbstractPropertyTraits *keyTraits, bool dictionary) {
  bool good = true;
  if (!dictionary) {
    TVectorAtom::TElements elements;
    for (const TNdfTextValue &element : value.Elements) {
      TAtomRef atom = Build(*File, *Owner, element, elementTraits);
      good = good && atom;
      elements.push_back(std::move(atom));
    }
    return good ? TAtomRef(new TVectorAtom(std::move(elements))) : TAtomRef();
  }
  TDicoAtom::TElements entries;
  // The entries by their key's hash: a key given twice would silently keep its last value.
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> keys;
  for (std::size_t i = 0; i < value.Elements.size(); ++i) {
    const TNdfTextValue &entry = value.Elements[i];
    TAtomRef key = Build(*File, *Owner, entry.Elements[0], keyTraits);
    TAtomRef mapped = Build(*File, *Owner, entry.Elements[1], elementTraits);
    good = good && key && mapped;
    if (key) {
      std::vector<std::size_t> &same = keys[NdfKeyHash(*key)];
      for (const std::size_t earlier : same) {
        if (entries[earlier].first->Equals(*key)) {
          Fail(entry.Elements[0],
               "duplicate key " + DescribeNdfValue(entry.Elements[0]) + ", already used at " +
                   NdfPlaceText(*File, value.Elements[earlier].Elements[0].Position));
          good = false;
          break;
        }
      }
      same.push_back(i);
    }
    entries.push_back(TAtomKeyValue{std::move(key), std::move(mapped)});
  }
  return good ? TAtomRef(new TDicoAtom(std::move(entries))) : TAtomRef();
}

TAtomRef TNdfValueBuilder::Convert(const TAtomRef &atom, const TNdfTextValue &value,
                                   const TAbstractPropertyTraits *traits) {
  if (!atom || traits == nullptr || traits->GetTypeCode() == TypeCode::Variant) {
    return atom;
  }
  const std::int32_t code = traits->GetTypeCode();
  std::string reason;
  try {
    TAtomRef converted = ConvertAtomToTraits(atom, traits);
    if (converted && code == TypeCode::FileName &&
        GetAtomValue<TFileName>(*converted).GetAlias() == TFileName::GetUnknownAlias()) {
      Fail(value, DescribeNdfValue(value) + " names a mount alias that is not known");
      return TAtomRef();
    }
    if (converted) {
      return converted;
    }
  } catch (const EInvalidSizeForCast &) {
    reason = " (wrong number of elements)";
  } catch (const EOutOfRange &) {
    reason = " (a component is out of range)";
  } catch (const EAtomConversionException &) {
  } catch (const EException &exception) {
    reason = std::string(" (") + exception.what() + ")";
  }
  const TBaseClass *object = atom->GetTypeCode() == TypeCode::Object
                                 ? GetAtomValue<refptr<TBaseClass>>(*atom).Get()
                                 : nullptr;
  if (code == TypeCode::Object && object != nullptr) {
    const TMetaClass *wanted =
        static_cast<const TDerivesFromTBaseClassPropertyTraits *>(traits)->GetMetaClass();
    const std::string actual = object->GetMetaClass()->GetName().c_str();
    const std::string expected = wanted != nullptr ? wanted->GetName().c_str() : "?";
    const std::string source = value.Kind == ENdfTextValueKind::Object
                                   ? DescribeNdfValue(value)
                                   : DescribeNdfValue(value) + " (class " + actual + ")";
    Fail(value, "cannot convert " + source + " to refptr<" + expected + ">: " + actual +
                    " does not derive from " + expected);
    return TAtomRef();
  }
  Fail(value, "cannot convert " + DescribeNdfValue(value) + " (" +
                  NdfTypeName(atom->GetTypeCode()) + ") to " + NdfTypeName(code) + reason);
  return TAtomRef();
}

} // namespace Qelvane::Ndfc
