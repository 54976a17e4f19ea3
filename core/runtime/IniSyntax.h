// The lexical rules the .INI reader and writer share, kept in one place so that whatever the
// writer produces the reader reads back unchanged: what a name is, what white space is, and how
// a value that cannot be written as it stands (';' '=' '[' ']' '"', line breaks, blanks at its
// ends, unpaired surrogates) is written instead.
//
// Such a value is written in brackets with escapes: `key = [a\u003Bb]` for "a;b". Inside the
// brackets "\\" is a backslash, "\n", "\r" and "\0" are LF, CR and NUL, and "\uXXXX" is one
// UTF-16 unit (the syntax characters ; = [ ] " and unpaired surrogates are written this way);
// everything else stands as it is, blanks included. A bracket after the '=' was always a syntax
// error for the reader, so this form gives no file that read before a new meaning; values that
// can stand as they are keep being written plainly, as before.
#pragma once

#include <string>

namespace Qelvane {

// Non-empty and made of ASCII letters, digits and '_' only: the section and key names.
bool IsIniName(const std::u16string &text);

// Blanks the reader trims from keys, names and values (space, tab, CR, LF, VT, FF).
bool IsIniWhiteSpace(char16_t character);

// The text without white space at either end.
std::u16string TrimIniWhiteSpace(const std::u16string &text);

// Whether the value reads back as itself when written as it stands after "key = ".
bool IsPlainIniValue(const std::u16string &value);

// The value as written after "key = ": itself when plain, else the bracketed escaped form.
std::u16string EncodeIniValue(const std::u16string &value);

// Decodes the escapes of the text between the brackets of a bracketed value; false for an
// unknown or unfinished escape.
bool DecodeIniEscapes(const std::u16string &escaped, std::u16string &value);

} // namespace Qelvane
