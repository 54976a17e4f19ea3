#include "core/runtime/QelStringHelpers.h"

#include "core/runtime/AsciiCase.h"
#include "core/runtime/UnicodeConversion.h"

#include <boost/tokenizer.hpp>

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cwchar>

namespace Qelvane {

namespace {

// What the C library's isspace and ispunct accept in the "C" locale, spelled out so that no
// locale set by another library changes a split.
constexpr const char *kAsciiWhiteSpace = " \t\n\v\f\r";
constexpr const char *kAsciiPunctuation = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";

// First size of the scratch text of printf-style formatting; doubled until the text fits.
constexpr std::size_t kFormatScratchStart = 64;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::vector<TQelString<char>> SplitRange(const std::string &text, const char *dropped,
                                         const char *kept, EEmptyTokens empty) {
  const bool bothEmpty =
      (dropped == nullptr || dropped[0] == 0) && (kept == nullptr || kept[0] == 0);
  const char *droppedSet = bothEmpty ? kAsciiWhiteSpace : (dropped ? dropped : "");
  const char *keptSet = bothEmpty ? kAsciiPunctuation : (kept ? kept : "");
  const boost::char_separator<char> separator(
      droppedSet, keptSet,
      empty == EEmptyTokens::Keep ? boost::keep_empty_tokens : boost::drop_empty_tokens);
  const boost::tokenizer<boost::char_separator<char>> tokens(text, separator);
  std::vector<TQelString<char>> result;
  for (const std::string &token : tokens) {
    result.emplace_back(token);
  }
  return result;
}

} // namespace

TQelString<char> Trim(const TQelString<char> &text) {
  const std::size_t size = text.length();
  std::size_t first = 0;
  while (first < size && IsBlank(text[first])) {
    ++first;
  }
  std::size_t last = size;
  while (last > first && IsBlank(text[last - 1])) {
    --last;
  }
  if (first == 0 && last == size) {
    return text;
  }
  return TQelString<char>(text.c_str() + first, last - first);
}

bool Split(const TQelString<char> &text, const TQelString<char> &separator, TQelString<char> *left,
           TQelString<char> *right) {
  return Split(text, separator.c_str(), left, right);
}

bool Split(const TQelString<char> &text, const char *separator, TQelString<char> *left,
           TQelString<char> *right) {
  const int position = text.Find(separator);
  const std::size_t separatorLength = separator ? std::char_traits<char>::length(separator) : 0;
  if (position < 0) {
    // Copy first: an output may be the input itself.
    const TQelString<char> whole(text);
    if (left) {
      *left = whole;
    }
    if (right) {
      *right = TQelString<char>();
    }
    return false;
  }
  const TQelString<char> before = text.Left(static_cast<std::size_t>(position));
  const TQelString<char> after =
      text.SubString(static_cast<std::size_t>(position) + separatorLength);
  if (left) {
    *left = before;
  }
  if (right) {
    *right = after;
  }
  return true;
}

std::vector<TQelString<char>> SplitIntoList(const TQelString<char> &text, const char *dropped,
                                            const char *kept, EEmptyTokens empty) {
  return SplitRange(text.ToStdString(), dropped, kept, empty);
}

std::vector<TQelString<char>> SplitIntoList(const std::string &text, const char *dropped,
                                            const char *kept, EEmptyTokens empty) {
  return SplitRange(text, dropped, kept, empty);
}

TQelString<char> WithoutTrailingBackslash(const TQelString<char> &text) {
  const std::size_t size = text.length();
  if (size > 0 && text[size - 1] == '\\') {
    return text.Left(size - 1);
  }
  return text;
}

TQelString<char> StringFromInt(int value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return TQelString<char>(buffer, result.ptr);
}

TQelString<char> StringFromFloat(float value) {
  // Room of the original 512-character buffer: "%.2f" of the largest float needs 42.
  char buffer[512];
  const auto result =
      std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 2);
  return TQelString<char>(buffer, result.ptr);
}

void FormatString(TQelString<char> &out, const char *format, ...) {
  std::string scratch(kFormatScratchStart, '\0');
  for (;;) {
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(scratch.data(), scratch.size(), format, arguments);
    va_end(arguments);
    if (written < 0) {
      out = TQelString<char>();
      return;
    }
    if (static_cast<std::size_t>(written) < scratch.size()) {
      scratch.resize(static_cast<std::size_t>(written));
      out = scratch;
      return;
    }
    scratch.assign(scratch.size() * 2, '\0');
  }
}

void FormatString(TQelString<char16_t> &out, const wchar_t *format, ...) {
  // vswprintf reports a text that does not fit and a real failure alike, so a size past any
  // sensible message ends the doubling.
  constexpr std::size_t kLargestScratch = std::size_t(1) << 24;
  std::wstring scratch(kFormatScratchStart, L'\0');
  for (;;) {
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vswprintf(scratch.data(), scratch.size(), format, arguments);
    va_end(arguments);
    if (written >= 0) {
      out = WcharToUtf16(scratch.data(), static_cast<std::size_t>(written));
      return;
    }
    if (scratch.size() >= kLargestScratch) {
      out = TQelString<char16_t>();
      return;
    }
    scratch.assign(scratch.size() * 2, L'\0');
  }
}

std::u16string ToLowerCopy(const std::u16string &text) {
  std::u16string lowered(text);
  for (char16_t &c : lowered) {
    c = static_cast<char16_t>(AsciiToLower(c));
  }
  return lowered;
}

} // namespace Qelvane
