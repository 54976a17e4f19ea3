// The report of an uncaught script exception, built by the "_manager" exception hook: the build
// revision, the current map, the count of errors reported before, the traceback from the
// outermost frame inward (each frame with its source line when the source can be read), then the
// exception's class name and text. Beside it, the location list: one line per frame, shown as the
// detail of the error box.
#pragma once

#include "python/PythonApi.h"

#include <cstdint>
#include <string>

namespace Qelvane::Python {

// What the report says of the build and the game.
struct TScriptReportContext {
  // 0 when the build is not stamped.
  std::uint32_t Revision = 0;
  const char *RevisionText = "";
  // The current map's name as written text; empty when no map runs.
  std::string CurrentMap;
};

struct TScriptErrorReport {
  std::string Report;
  std::string Locations;
};

// Frames a report lists when sys.tracebacklimit is not an int.
inline constexpr long kDefaultTracebackLimit = 1000;

// Builds the report of the exception (type, value, traceback) and counts it in sys.ignore_count.
// Never fails: texts that cannot be made are replaced by "<unprintable ...>" forms.
TScriptErrorReport BuildScriptErrorReport(PyObject *type, PyObject *value, PyObject *traceback,
                                          const TScriptReportContext &context);

} // namespace Qelvane::Python
