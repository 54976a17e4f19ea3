#include "ia/data/GeoDB.h"

#include "core/runtime/MessageBox.h"

namespace Qelvane::IA::GeoDBDetail {

void ReportAbsentObject() {
  TMessageBoxDescription box;
  box.SourceLine = __LINE__;
  box.Icon = MBI_Error;
  box.Buttons = MBB_IgnoreOnceIgnoreAlwaysQuit;
  box.Caption = "Quit game ?";
  ShowMessageBox(box, u"On essaye de supprimer de la GeoDB un objet qui n'y est pas!", nullptr, 0);
}

} // namespace Qelvane::IA::GeoDBDetail
