#include "reflection/rtti/DataErrorReport.h"

#include "core/runtime/MessageBox.h"
#include "core/runtime/UnicodeConversion.h"

#include <string>

namespace Qelvane::RTTI {

void ReportDataError(std::int32_t sourceLine, const char16_t *format,
                     std::initializer_list<const TStringStreamable *> parameters) {
  TMessageBoxDescription box;
  box.SourceLine = sourceLine;
  box.Icon = MBI_Error;
  box.Buttons = MBB_IgnoreOnceIgnoreAlwaysQuit;
  box.Caption = "Quit game ?";
  ShowMessageBox(box, format, parameters.begin(), static_cast<int>(parameters.size()));
}

void ReportDataInfo(std::int32_t sourceLine, const char16_t *format,
                    std::initializer_list<const TStringStreamable *> parameters) {
  TMessageBoxDescription box;
  box.SourceLine = sourceLine;
  box.Icon = MBI_Information;
  box.Buttons = MBB_Ok;
  box.Caption = "Info";
  ShowMessageBox(box, format, parameters.begin(), static_cast<int>(parameters.size()));
}

TQelString<char> DataTextForMessage(const char *bytes, std::size_t length) {
  // U+FFFD in UTF-8.
  static constexpr char kReplacement[] = "\xEF\xBF\xBD";
  std::string text;
  text.reserve(length);
  const char *at = bytes;
  const char *end = bytes + length;
  while (at < end) {
    const char *start = at;
    char16_t units[2];
    int count = 0;
    if (DecodeUtf8Step(at, end, units, count) == EUnicodeStep::Ok) {
      text.append(start, at);
    } else {
      text += kReplacement;
      ++at;
    }
  }
  return TQelString<char>(text.data(), text.size());
}

} // namespace Qelvane::RTTI
