// Builds a .INI settings text from typed values (booleans, texts, floats) set section by section,
// and writes it as UTF-8 with a byte-order mark into a new memory stream for the file system to
// save. Whatever it writes, TIniDocument reads back as the same values: names are checked when
// set, and texts the syntax would cut or reject are written in the escaped bracket form.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/QelString.h"

#include <cstdint>

namespace Qelvane {

class TMemoryStream;

class TIniWriter {
public:
  // Kinds of TTypedValue::Type.
  enum EValueType : std::int32_t { ValueBool = 0, ValueText = 1, ValueFloat = 2 };

  struct TTypedValue {
    EValueType Type = ValueText;
    bool Bool = false;
    TQelString<char16_t> Text;
    float Float = 0.0f;
  };

  using TKeyMap = TFastHashMap<TQelString<char16_t>, TTypedValue>;
  using TSectionMap = TFastHashMap<TQelString<char16_t>, TKeyMap>;

  // Makes the section current for the setters; throws EException "Invalid section name" unless
  // the name is made of letters, digits and '_'.
  void SetSection(const char16_t *name);
  // Insert or replace the key's value in the current section. Throw EException "Invalid key
  // name" for a key that is not a name, "Invalid section name" when no valid section is current.
  void SetBool(const char16_t *key, bool value);
  void SetFloat(const char16_t *key, float value);
  void SetString(const char16_t *key, const char16_t *value);

  // A new memory stream holding EF BB BF and the UTF-8 text: per section "[name]\r\n", then per
  // key "\tkey = value\r\n".
  refptr<TMemoryStream> WriteToStream() const;

  const TSectionMap &GetSections() const { return Sections; }

private:
  // The current section's entry for the key, created when absent; checks both names.
  TTypedValue &Slot(const char16_t *key);

  TQelString<char16_t> CurrentSection;
  TSectionMap Sections;
};

} // namespace Qelvane
