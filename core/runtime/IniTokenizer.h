// The first pass of the .INI reader: the decoded text cut into words and the six characters the
// syntax gives a meaning. The document builder then works line by line on these tokens.
#pragma once

#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"

#include <string>

namespace Qelvane {

enum EIniTokenKind : int {
  IniTokenWord = 0,         // a run of other characters (blanks and tabs included)
  IniTokenQuote = 1,        // '"'
  IniTokenEquals = 2,       // '='
  IniTokenOpenBracket = 3,  // '['
  IniTokenCloseBracket = 4, // ']'
  IniTokenSemicolon = 5,    // ';'
  IniTokenEndOfLine = 6,    // a line feed or a NUL character
};

struct TIniToken {
  EIniTokenKind Kind;
  // The word's characters; empty for the other kinds.
  TQelString<char16_t> Word;
};

// Cuts the text into tokens. A carriage return neither starts nor ends a word (a word running
// over it keeps it); a word still open at the end of the text is dropped, so the text is expected
// to end with its NUL character.
evector<TIniToken> TokenizeIni(const std::u16string &text);

} // namespace Qelvane
