#include "core/runtime/CaughtExceptionBox.h"

#include "core/runtime/Exception.h"
#include "core/runtime/StringStreamable.h"

#include <new>

namespace Qelvane {

bool ShowCaughtExceptionBox(const TMessageBoxDescription &box) {
  try {
    throw;
  } catch (const EException &failure) {
    const TQelString<char> &message = failure.GetNarrowMessage();
    const TStringStreamableImpl<TQelString<char>> p1(message);
    const TStringStreamable *parameters[] = {&p1};
    ShowMessageBox(box, u"Uncatched EException : %1", parameters, 1);
  } catch (const std::bad_alloc &) {
    ShowMessageBox(box, u"NOT ENOUGH MEMORY!", nullptr, 0);
  } catch (const std::exception &failure) {
    const char *message = failure.what();
    const TStringStreamableImpl<const char *> p1(message);
    const TStringStreamable *parameters[] = {&p1};
    ShowMessageBox(box, u"Uncatched std::exception : %1", parameters, 1);
  } catch (...) {
    return false;
  }
  return true;
}

bool ShowCaughtExceptionBox(int32_t sourceLine) {
  TMessageBoxDescription box;
  box.SourceFile = 0;
  box.SourceLine = sourceLine;
  box.Icon = MBI_Error;
  box.Buttons = MBB_IgnoreOnceIgnoreAlwaysQuit;
  box.Caption = "Quit game ?";
  box.QuitAfter = false;
  return ShowCaughtExceptionBox(box);
}

} // namespace Qelvane
