#pragma once
// The option look-up of the start-up steps: an option cell of the NDF database found by its path
// and class. A missing option, or one of another class, is told to the user once per look-up and
// the step goes on without it.
#include "core/memory/RefPtr.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/ndf/NdfName.h"

namespace Qelvane {

namespace ClusterDetail {
// The "Unable to find option %1" box under "Quit game ?".
void ReportMissingOption(const char *path);
} // namespace ClusterDetail

// The option cell of that path when it is a T; otherwise the report and null.
template <class T> refptr<T> FindOption(const char *path) {
  refptr<T> option;
  if (TNdfDatabase::GetObjectAs(TNdfName(path), option) && option != nullptr) {
    return option;
  }
  ClusterDetail::ReportMissingOption(path);
  return nullptr;
}

} // namespace Qelvane
