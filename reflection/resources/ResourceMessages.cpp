#include "reflection/resources/ResourceMessages.h"

namespace Qelvane {

EMessageBoxResult ShowResourceMessage(std::int32_t sourceLine, const char16_t *format,
                                      const TStringStreamable *parameter) {
  TMessageBoxDescription box;
  box.SourceFile = 0;
  box.SourceLine = sourceLine;
  box.Icon = MBI_Error;
  box.Buttons = MBB_IgnoreOnceIgnoreAlwaysQuit;
  box.Caption = "Quit game ?";
  box.QuitAfter = false;
  const TStringStreamable *parameters[] = {parameter};
  return ShowMessageBox(box, format, parameter != nullptr ? parameters : nullptr,
                        parameter != nullptr ? 1 : 0);
}

} // namespace Qelvane
