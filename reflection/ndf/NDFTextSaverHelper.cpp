#include "reflection/ndf/NDFTextSaverHelper.h"

#include "core/math/QelVector.h"
#include "core/runtime/AsciiCase.h"
#include "core/runtime/Exception.h"
#include "core/runtime/FileName.h"
#include "core/runtime/GUID.h"
#include "core/runtime/LocalisationToken.h"
#include "core/runtime/MD5Digest.h"
#include "reflection/ndf/NDFTextSaverScopes.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/AbstractProperty.h"
#include "reflection/rtti/BaseClass.h"
#include "reflection/rtti/DicoAtom.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/TypeCodes.h"
#include "reflection/rtti/VectorAtom.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace Qelvane {

namespace NDFTextSaverDetail {

// Decimal digits of an integer, independent of the stream's flags and locale.
template <class T> void WriteInteger(std::ostream &stream, T value) {
  char text[24];
  const std::to_chars_result result = std::to_chars(text, text + sizeof(text), value);
  stream.write(text, result.ptr - text);
}

// Removes trailing zeros (never the first character), then a "." left at the end.
std::size_t TrimFloatText(const char *text, std::size_t length) {
  while (length > 1 && text[length - 1] == '0') {
    --length;
  }
  if (length > 1 && text[length - 1] == '.') {
    --length;
  }
  return length;
}

// The digits of fixed notation wanted for the float: about seven significant ones; negative
// means the default of six.
int FloatPrecision(float value) {
  const float magnitude = static_cast<float>(std::log10(std::fabs(static_cast<double>(value))));
  int precision = static_cast<int>(std::ceil(-magnitude)) + 6;
  if (precision == 0) {
    precision = 1;
  }
  return precision < 0 ? 6 : precision;
}

constexpr const char *NewLineText = "\r\n";

} // namespace NDFTextSaverDetail

using namespace NDFTextSaverDetail;

TNDFTextSaverHelper::TNDFTextSaverHelper(TStream *target) : OStringStreamToStream<char>(target) {
  write(ByteOrderMark, sizeof(ByteOrderMark) - 1);
}

TNDFTextSaverHelper::~TNDFTextSaverHelper() = default;

void TNDFTextSaverHelper::SetLevel(std::int32_t level) {
  Level = level;
  const std::int32_t blanks = std::max(0, Level * IndentationWidth);
  Indentation = TQelString<char>(std::string(static_cast<std::size_t>(blanks), ' '));
}

void TNDFTextSaverHelper::NewLineAndIndent() {
  *this << NewLineText;
  write(Indentation.c_str(), static_cast<std::streamsize>(Indentation.size()));
}

void TNDFTextSaverHelper::WritePrefix(const TQelString<char> &name) {
  if (name.empty()) {
    return;
  }
  NewLineAndIndent();
  write(name.c_str(), static_cast<std::streamsize>(name.size()));
  *this << " = ";
}

void TNDFTextSaverHelper::WriteQuotedString(const TQelString<char> &text) {
  put('\'');
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (StringCase == StringCaseUpper) {
      c = static_cast<char>(AsciiToUpper(static_cast<unsigned char>(c)));
    } else if (StringCase == StringCaseLower) {
      c = static_cast<char>(AsciiToLower(static_cast<unsigned char>(c)));
    }
    put(c);
    if (c == '\'') {
      put('\'');
    }
  }
  put('\'');
}

std::size_t TNDFTextSaverHelper::FloatText(float value, char *text) {
  if (value == 0.0f) {
    text[0] = '0';
    return 1;
  }
  const double wide = static_cast<double>(value);
  if (!std::isfinite(value)) {
    const std::to_chars_result result =
        std::to_chars(text, text + FloatTextCapacity, wide, std::chars_format::fixed);
    return static_cast<std::size_t>(result.ptr - text);
  }
  std::to_chars_result result = std::to_chars(text, text + FloatTextCapacity, wide,
                                              std::chars_format::fixed, FloatPrecision(value));
  if (result.ec == std::errc()) {
    return TrimFloatText(text, static_cast<std::size_t>(result.ptr - text));
  }
  // Too long for fixed notation: tiny magnitudes read as 0, large ones keep every significant
  // digit of a float in exponent form rather than collapse (the empty box's FLT_MAX).
  if (std::fabs(wide) < 1.0) {
    text[0] = '0';
    return 1;
  }
  result = std::to_chars(text, text + FloatTextCapacity, wide, std::chars_format::general, 9);
  return static_cast<std::size_t>(result.ptr - text);
}

void TNDFTextSaverHelper::WriteFloat(float value) {
  char text[FloatTextCapacity + 1];
  write(text, static_cast<std::streamsize>(FloatText(value, text)));
}

void TNDFTextSaverHelper::WriteDouble(double value) {
  // The float text keeps the look of the data (0.1, 1000000); a double it does not give back
  // (beyond float range, more digits than a float holds, below float range) is written whole.
  char text[FloatTextCapacity + 1];
  const std::size_t length = FloatText(static_cast<float>(value), text);
  double read = 0.0;
  const std::from_chars_result parsed = std::from_chars(text, text + length, read);
  if (parsed.ec == std::errc() && parsed.ptr == text + length && read == value) {
    write(text, static_cast<std::streamsize>(length));
    return;
  }
  // The shortest text that reads back: at most 24 characters ("-2.2250738585072014e-308").
  const std::to_chars_result result = std::to_chars(text, text + FloatTextCapacity, value);
  write(text, result.ptr - text);
}

void TNDFTextSaverHelper::WriteSeparator() {
  if (CommaPlacement == CommaOnOwnLine) {
    NewLineAndIndent();
  }
  put(',');
}

void TNDFTextSaverHelper::WriteList(const RTTI::TAbstractAtom &list) {
  const auto &elements = static_cast<const RTTI::TVectorAtom &>(list).Elements;
  NewLineAndIndent();
  put('[');
  {
    const TIndentScope indent(*this);
    for (std::uint32_t i = 0; i < elements.size(); ++i) {
      if (i != 0) {
        WriteSeparator();
      }
      NewLineAndIndent();
      // Forced: an element equal to its default still needs a text between its separators.
      WriteValue(TQelString<char>(), elements[i], true);
    }
  }
  NewLineAndIndent();
  put(']');
}

void TNDFTextSaverHelper::WriteDictionary(const RTTI::TAbstractAtom &dictionary) {
  const auto &entries = static_cast<const RTTI::TDicoAtom &>(dictionary).Elements;
  NewLineAndIndent();
  *this << "MAP[";
  {
    const TIndentScope indent(*this);
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
      if (i != 0) {
        WriteSeparator();
      }
      NewLineAndIndent();
      put('(');
      WriteValue(TQelString<char>(), entries[i].first, true);
      *this << ", ";
      WriteValue(TQelString<char>(), entries[i].second, true);
      put(')');
    }
  }
  NewLineAndIndent();
  put(']');
}

void TNDFTextSaverHelper::WriteReference(const TQelString<char> &name,
                                         const RTTI::TAtomRef &value) {
  RTTI::TBaseClass *target = RTTI::GetAtomValue<refptr<RTTI::TBaseClass>>(*value).Get();
  if (target == nullptr) {
    if (name.empty()) {
      *this << "nil";
    }
    return;
  }
  WritePrefix(name);
  if (target->IsExportedInNdfDatabase()) {
    TNdfName ndfName;
    target->GetNdfNameForDisplay(ndfName);
    const TQelString<char> text = ndfName.ToText();
    write(text.c_str(),
          static_cast<std::streamsize>(std::min(text.size(), MaxReferenceNameLength)));
    return;
  }
  WriteObject(*target);
}

void TNDFTextSaverHelper::WriteValue(const TQelString<char> &name, RTTI::TAtomRef value,
                                     bool force) {
  using namespace RTTI;
  if (value.Get() == nullptr) {
    return;
  }
  const TAbstractAtom &atom = *value;
  const std::int32_t code = atom.GetTypeCode();
  // Values whose default is left out unless forced; empty containers are written only as
  // forced unnamed values (elements), where they need a text of their own.
  const bool isDefault = atom.IsDefault();
  switch (code) {
  case TypeCode::Object:
    WriteReference(name, value);
    return;
  case TypeCode::List:
  case TypeCode::Dico:
    if (isDefault && (!force || !name.empty())) {
      return;
    }
    break;
  case TypeCode::Bool:
  case TypeCode::U8:
  case TypeCode::Unsigned:
  case TypeCode::U16:
  case TypeCode::Int:
  case TypeCode::I64:
  case TypeCode::I16:
  case TypeCode::U64:
  case TypeCode::Float:
  case TypeCode::Double:
  case TypeCode::String:
  case TypeCode::WideString:
  case TypeCode::FileName:
  case TypeCode::Float3:
  case TypeCode::GUID:
  case TypeCode::LocalisationToken:
  case TypeCode::MD5Digest:
    if (!force && isDefault) {
      return;
    }
    break;
  default:
    // No text form: nothing at all, not even the prefix.
    return;
  }
  WritePrefix(name);
  switch (code) {
  case TypeCode::Bool:
    *this << (GetAtomValue<bool>(atom) ? "true" : "false");
    break;
  case TypeCode::U8:
    WriteInteger(*this, GetAtomValue<std::uint8_t>(atom));
    break;
  case TypeCode::Unsigned:
    WriteInteger(*this, GetAtomValue<std::uint32_t>(atom));
    break;
  case TypeCode::U16:
    WriteInteger(*this, GetAtomValue<std::uint16_t>(atom));
    break;
  case TypeCode::Int:
    WriteInteger(*this, GetAtomValue<std::int32_t>(atom));
    break;
  case TypeCode::I64:
    WriteInteger(*this, GetAtomValue<std::int64_t>(atom));
    break;
  case TypeCode::I16:
    WriteInteger(*this, GetAtomValue<std::int16_t>(atom));
    break;
  case TypeCode::U64:
    WriteInteger(*this, GetAtomValue<std::uint64_t>(atom));
    break;
  case TypeCode::Float:
    WriteFloat(GetAtomValue<float>(atom));
    break;
  case TypeCode::Double:
    WriteDouble(GetAtomValue<double>(atom));
    break;
  case TypeCode::String:
    WriteQuotedString(GetAtomValue<TQelString<char>>(atom));
    break;
  case TypeCode::WideString:
    WriteQuotedString(WideStringToString(GetAtomValue<TQelString<char16_t>>(atom)));
    break;
  case TypeCode::FileName:
    WriteQuotedString(GetAtomValue<TFileName>(atom).ToString());
    break;
  case TypeCode::Float3:
    *this << GetAtomValue<QelVector<float, 3>>(atom);
    break;
  case TypeCode::GUID:
    *this << GetAtomValue<TGUID>(atom);
    break;
  case TypeCode::LocalisationToken: {
    const TQelString<char> text = GetAtomValue<TLocalisationToken>(atom).ToString();
    put('"');
    write(text.c_str(), static_cast<std::streamsize>(text.size()));
    put('"');
    break;
  }
  case TypeCode::MD5Digest: {
    const MD5Digest &digest = GetAtomValue<MD5Digest>(atom);
    *this << "md5:";
    char text[32];
    if (digest.TryToText(text)) {
      write(text, sizeof(text));
    }
    break;
  }
  case TypeCode::List:
    WriteList(atom);
    break;
  case TypeCode::Dico:
    WriteDictionary(atom);
    break;
  default:
    break;
  }
}

void TNDFTextSaverHelper::WriteObject(RTTI::TBaseClass &object) {
  RTTI::TMetaClass *metaClass = object.GetMetaClass();
  if (std::find(ObjectsInProgress.begin(), ObjectsInProgress.end(), &object) !=
      ObjectsInProgress.end()) {
    TQelString<char> message("NDF text: reference cycle through a non-exported ");
    message += metaClass->GetName().c_str();
    throw EException(message);
  }
  ObjectsInProgress.push_back(&object);
  try {
    *this << metaClass->GetName().c_str();
    NewLineAndIndent();
    WriteObjectBody(object);
  } catch (...) {
    ObjectsInProgress.pop_back();
    throw;
  }
  ObjectsInProgress.pop_back();
}

void TNDFTextSaverHelper::WriteObjectBody(RTTI::TBaseClass &object) {
  put('(');
  {
    const TIndentScope indent(*this);
    for (const RTTI::TMetaClass::TPropertyEntry &entry : object.GetMetaClass()->GetProperties()) {
      WriteProperty(object, TQelString<char>(entry.Name.c_str()), *entry.Property);
    }
  }
  NewLineAndIndent();
  put(')');
}

void TNDFTextSaverHelper::WriteProperty(RTTI::TBaseClass &object, const TQelString<char> &name,
                                        const RTTI::IAbstractProperty &property) {
  if (property.GetAccessFlag() || !property.IsReadable() || !property.IsWritable()) {
    return;
  }
  WriteValue(name, property.CreateAtom(object), false);
}

} // namespace Qelvane
