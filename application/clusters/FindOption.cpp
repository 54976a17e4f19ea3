#include "application/clusters/FindOption.h"

#include "application/clusters/ClusterInitialisationUnpublished.h"
#include "core/runtime/StringStreamable.h"

namespace Qelvane {

namespace {

// Position of the missing-option report in the ignore-always memory.
constexpr std::int32_t kMissingOptionLine = 20;

} // namespace

void ClusterDetail::ReportMissingOption(const char *path) {
  const TQelString<char> text(path);
  const TStringStreamableImpl<TQelString<char>> parameter(text);
  const TStringStreamable *parameters[] = {&parameter};
  ShowMessageBox(ClusterErrorBox(kMissingOptionLine), u"Unable to find option %1", parameters, 1);
}

} // namespace Qelvane
