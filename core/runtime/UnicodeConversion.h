#pragma once
// Strict conversions between the engine's two text encodings: UTF-8 (narrow program strings,
// narrow literals) and UTF-16 (wide program strings, char16_t). Strict means the reference
// conversion's strict form: an overlong, truncated or surrogate-coding sequence is an error, and
// callers that convert a whole text give an empty result rather than a partly converted one.
//
// Wide standard streams are wchar_t streams, which hold UTF-32 on this platform; the last helpers
// move UTF-16 text into and out of them.
#include <cstddef>
#include <string>

namespace Qelvane {

// Outcome of converting one sequence.
enum class EUnicodeStep { Ok, SourceExhausted, SourceIllegal };

// Decodes the UTF-8 sequence at p (p < end) into one or two UTF-16 units (out, count). On Ok p
// moves past the sequence; otherwise p stays at the sequence.
EUnicodeStep DecodeUtf8Step(const char *&p, const char *end, char16_t out[2], int &count);

// Encodes the UTF-16 character at p (p < end; a surrogate pair counts as one) into one to four
// UTF-8 bytes (out, count). On Ok p moves past it; otherwise p stays.
EUnicodeStep EncodeUtf16Step(const char16_t *&p, const char16_t *end, char out[4], int &count);

// Whole-text UTF-8 to UTF-16; false (and out empty) at the first invalid or truncated sequence.
bool DecodeUtf8(const char *text, std::size_t length, std::u16string &out);

// Whole-text UTF-16 to UTF-8; false (and out empty) at the first invalid or truncated character.
bool EncodeUtf16(const char16_t *text, std::size_t length, std::string &out);

// Wide-to-narrow rule of program strings: a text whose units are all at most 255 and, taken as
// bytes, form valid UTF-8 is copied byte for byte (wide text that carries UTF-8 bytes passes
// through); any other text is encoded strictly. False (out empty) when that encoding fails.
bool WideTextToNarrow(const char16_t *text, std::size_t length, std::string &out);

// UTF-16 units to wchar_t text for a wide standard stream: surrogate pairs become one code point,
// an unpaired surrogate is kept as its unit value.
void AppendUtf16ToWchar(std::wstring &out, const char16_t *text, std::size_t length);

// wchar_t text of a wide standard stream back to UTF-16: code points above 0xFFFF become pairs,
// values that are no code point (above 0x10FFFF) are dropped.
std::u16string WcharToUtf16(const wchar_t *text, std::size_t length);

} // namespace Qelvane
