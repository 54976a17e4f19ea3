#include "reflection/rtti/QelBValues.h"

#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/MetaClassRegistry.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"
#include "reflection/rtti/QelBValueText.h"

#include <algorithm>

namespace Qelvane {

// Every cell class keeps its own pool: cells are small and made by the thousand from data.
static constexpr std::uint32_t kQelBClassFlags =
    RTTI::TMetaClass::FlagPooled | RTTI::TMetaClass::FlagOwnPool;

// ---- The base cell -------------------------------------------------------------------------

std::int32_t TQelBBase::TInScopeMetaClass::GetValueTypeCode() const {
  return -1;
}

QEL_IMPLEMENT_CLASS(TQelBBase, kQelBClassFlags, nullptr)

TQelBBase::~TQelBBase() = default;

TQelString<char> TQelBBase::ToString() const {
  return TQelString<char>();
}

void TQelBBase::Print(std::ostream &) const {}

void TQelBBase::AddToDigest(MD5Context &) const {}

// ---- The value cells -----------------------------------------------------------------------

#define QEL_IMPLEMENT_QELB_VALUE_CLASS(Class, Twin, ValueType, ValueTypeCode, TwinSetter)          \
  QEL_IMPLEMENT_CLASS(Class, kQelBClassFlags, &Class::RegisterProperties)                          \
  Class::Class() : Value() {}                                                                      \
  Class::Class(const TValue &value) : Value(value) {}                                              \
  Class::~Class() = default;                                                                       \
  TQelString<char> Class::ToString() const {                                                       \
    return QelBValueText::ToText(Value);                                                           \
  }                                                                                                \
  void Class::Print(std::ostream &stream) const {                                                  \
    QelBValueText::Print(stream, Value);                                                           \
  }                                                                                                \
  void Class::AddToDigest(MD5Context &context) const {                                             \
    QelBValueText::Feed(context, Value);                                                           \
  }                                                                                                \
  void Class::RegisterProperties(RTTI::TMetaClass *metaClass) {                                    \
    metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(                                   \
        RTTI::TPropertyFastAndDumbReadWriteField<TValue>::Create("Value", &Class::Value)));        \
  }                                                                                                \
  QEL_IMPLEMENT_CLASS(Twin, kQelBClassFlags, nullptr)                                              \
  Twin::~Twin() = default;

QEL_FOR_EACH_QELB_VALUE_CLASS(QEL_IMPLEMENT_QELB_VALUE_CLASS)
#undef QEL_IMPLEMENT_QELB_VALUE_CLASS

// ---- Text and digest of the non-numeric values ---------------------------------------------

namespace QelBValueText {

void Print(std::ostream &stream, const ColorBGRA &value) {
  const auto *bytes = reinterpret_cast<const unsigned char *>(&value);
  stream << "ColorBGRA<";
  for (std::size_t i = 0; i < sizeof(value); ++i) {
    if (i != 0) {
      stream << ',';
    }
    stream << static_cast<unsigned>(bytes[i]);
  }
  stream << '>';
}

void Print(std::ostream &stream, const refptr<RTTI::TBaseClass> &value) {
  stream << static_cast<const void *>(value.Get());
}

void Print(std::ostream &stream, const TFileName &value) {
  char buffer[kMaxFileNameText + 1];
  const TQelString<char> text = value.ToString();
  const std::size_t length = std::min(text.length(), kMaxFileNameText);
  std::copy_n(text.c_str(), length, buffer);
  buffer[length] = '\0';
  stream << buffer;
}

void Print(std::ostream &stream, const TQelString<char> &value) {
  stream << value;
}

void Print(std::ostream &stream, const TQelString<char16_t> &value) {
  stream << value;
}

void Print(std::ostream &stream, const TQelBReferenceMap &value) {
  for (const auto &entry : value) {
    Print(stream, entry.first);
    stream << '=';
    Print(stream, entry.second);
    stream << ';';
  }
}

void Feed(MD5Context &context, const TFileName &value) {
  FeedAddress(context, value.GetNode());
  const std::uint32_t alias = value.GetAlias().GetIndex();
  FeedRaw(context, alias);
}

void Feed(MD5Context &context, const TQelString<char> &value) {
  FeedTag(context, "STRC");
  FeedRaw(context, value);
}

void Feed(MD5Context &context, const TQelString<char16_t> &value) {
  FeedTag(context, "STRW");
  const char16_t *units = value.c_str();
  for (std::size_t i = 0; i < value.length(); ++i) {
    const unsigned char bytes[2] = {static_cast<unsigned char>(units[i] & 0xFF),
                                    static_cast<unsigned char>(units[i] >> 8)};
    FeedBytes(context, bytes, 2);
  }
}

void Feed(MD5Context &context, const TQelBReferenceMap &value) {
  FeedTag(context, "DICO");
  for (const auto &entry : value) {
    FeedRaw(context, entry.first);
    FeedRaw(context, entry.second);
  }
}

} // namespace QelBValueText

// ---- Registration --------------------------------------------------------------------------

// The old class names that data may still use, and the classes they name.
static constexpr const char *kQelBClassAliases[][2] = {
    {"TQelBVector_CPP", "TQelBFloat3"},
    {"PQelBExtended_CPP", "TQelBDouble"},
    {"TQelBSingle_CPP", "TQelBFloat"},
    {"TQelBFloat2_CPP", "TQelBFloat2"},
    {"TQelBFloat3_CPP", "TQelBFloat3"},
    {"TQelBFloat4_CPP", "TQelBFloat4"},
    {"TQelBFloat_CPP", "TQelBFloat"},
    {"TQelBDouble_CPP", "TQelBDouble"},
    {"TQelBInteger_CPP", "TQelBInteger"},
    {"TQelBUnsigned_CPP", "TQelBUnsigned"},
    {"TQelBInteger64_CPP", "TQelBInteger64"},
    {"TQelBString_CPP", "TQelBString"},
    {"TQelBWideString_CPP", "TQelBWideString"},
    {"TQelBBoolean_CPP", "TQelBBoolean"},
    {"TQelBRGB_CPP", "TQelBRGB"},
    {"TQelBRGBA_CPP", "TQelBRGBA"},
    {"TQelBDicoPBaseClass_CPP", "TQelBDicoPBaseClass"},
    {"TQelBListPBaseClass_CPP", "TQelBListPBaseClass"},
    {"TQelBListInt_CPP", "TQelBListInt"},
    {"TQelBListFloat_CPP", "TQelBListFloat"},
    {"TQelBListString_CPP", "TQelBListString"},
    {"TQelBInt2_CPP", "TQelBInt2"},
    {"TQelBInt3_CPP", "TQelBInt3"},
    {"TQelBInt4_CPP", "TQelBInt4"},
};

void RegisterQelBValueClasses() {
  TQelBBase::EnsureMetaClassRegistered(kQelBClassFlags, nullptr);
#define QEL_REGISTER_QELB_VALUE_CLASS(Class, Twin, ValueType, ValueTypeCode, TwinSetter)           \
  Class::EnsureMetaClassRegistered(kQelBClassFlags, nullptr);                                      \
  Twin::EnsureMetaClassRegistered(kQelBClassFlags, nullptr);
  QEL_FOR_EACH_QELB_VALUE_CLASS(QEL_REGISTER_QELB_VALUE_CLASS)
#undef QEL_REGISTER_QELB_VALUE_CLASS
  RTTI::TMetaClassRegistry *registry = RTTI::TMetaClassRegistry::GetInstance();
  if (registry == nullptr) {
    return;
  }
  for (const auto &alias : kQelBClassAliases) {
    registry->AddClassAlias(alias[1], alias[0]);
  }
}

} // namespace Qelvane
