#pragma once
// Small operations on program strings that are not members: trimming, splitting, numbers as text,
// printf-style formatting and wide lower-casing. Text processing of settings, file names and
// command lines goes through these rather than through locale-dependent C library calls.
#include "core/runtime/QelString.h"

#include <string>
#include <vector>

namespace Qelvane {

// The text without spaces and tabs at both ends; the same block when nothing is removed, null
// when only spaces and tabs remain.
TQelString<char> Trim(const TQelString<char> &text);

// Cuts the text at the first separator into the part before and the part after (either output
// may be null). Without the separator: left is the whole text, right null; returns whether the
// separator was found.
bool Split(const TQelString<char> &text, const TQelString<char> &separator, TQelString<char> *left,
           TQelString<char> *right);
bool Split(const TQelString<char> &text, const char *separator, TQelString<char> *left,
           TQelString<char> *right);

// What the list splitter does with empty tokens (between two adjacent delimiters).
enum class EEmptyTokens { Drop, Keep };

// Splits a text into tokens: dropped delimiters separate tokens and vanish, kept delimiters
// separate tokens and are tokens themselves. With both sets empty, ASCII white space is dropped
// and ASCII punctuation kept.
std::vector<TQelString<char>> SplitIntoList(const TQelString<char> &text, const char *dropped,
                                            const char *kept,
                                            EEmptyTokens empty = EEmptyTokens::Drop);
std::vector<TQelString<char>> SplitIntoList(const std::string &text, const char *dropped,
                                            const char *kept,
                                            EEmptyTokens empty = EEmptyTokens::Drop);

// The text without one final backslash, or the text itself.
TQelString<char> WithoutTrailingBackslash(const TQelString<char> &text);

// Decimal text of a 32-bit signed integer.
TQelString<char> StringFromInt(int value);
// The value with two decimals ("%.2f"), always with a point whatever the locale.
TQelString<char> StringFromFloat(float value);

// printf-style formatting into out (null when the result is empty). The wide form follows the
// wchar_t printf rules (%ls for wide text) and stores UTF-16.
void FormatString(TQelString<char> &out, const char *format, ...)
    __attribute__((format(printf, 2, 3)));
void FormatString(TQelString<char16_t> &out, const wchar_t *format, ...);

// A copy of a wide standard string with ASCII letters lower-cased.
std::u16string ToLowerCopy(const std::u16string &text);

} // namespace Qelvane
