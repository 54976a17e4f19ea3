#include "reflection/rtti/DataErrorReport.h"

#include "core/runtime/MessageBox.h"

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

} // namespace Qelvane::RTTI
