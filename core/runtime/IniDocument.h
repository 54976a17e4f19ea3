// A parsed .INI settings text (options, profiles, dumped configuration): sections in brackets,
// "key = value" lines, comments after ';'. The document maps each section name to its keys and
// their value texts; typed getters read booleans and floats from those texts. Files are UTF-8
// (with or without a byte-order mark) on disk and wide inside the engine. TIniWriter writes the
// text back.
#pragma once

#include "core/runtime/FastHashMap.h"
#include "core/runtime/QelString.h"

namespace Qelvane {

class TStream;

class TIniDocument {
public:
  using TKeyMap = TFastHashMap<TQelString<char16_t>, TQelString<char16_t>>;
  using TSectionMap = TFastHashMap<TQelString<char16_t>, TKeyMap>;

  // Replaces the content with the stream's text (read from its start). Throws
  // EIniParsingException: "Empty .INI file" (line -1) for an empty stream, ".INI parsing error"
  // (line -1) for a UTF-16 or UTF-32 mark or text that is not UTF-8, and the syntax errors with
  // their 0-based line. On failure the previous content stays.
  void Parse(TStream &stream);

  // True, with the value text, when the section holds the key.
  bool Find(const TQelString<char16_t> &section, const TQelString<char16_t> &key,
            TQelString<char16_t> &value) const;
  // "true" or "false" (any case); another text throws EIniWrongTypeValue; missing: the default.
  bool GetBool(const TQelString<char16_t> &section, const TQelString<char16_t> &key,
               bool defaultValue) const;
  // The value read as "%f" (exactly one field, else EIniWrongTypeValue); missing: the default.
  float GetFloat(const TQelString<char16_t> &section, const TQelString<char16_t> &key,
                 float defaultValue) const;
  // The value text; missing: the default.
  TQelString<char16_t> GetString(const TQelString<char16_t> &section,
                                 const TQelString<char16_t> &key,
                                 const TQelString<char16_t> &defaultValue) const;

  // The sections and their keys (sections exist only with at least one key).
  const TSectionMap &GetSections() const { return Sections; }

private:
  TSectionMap Sections;
};

} // namespace Qelvane
