#include "evaluable/EvaluableOnceReport.h"

#include "core/runtime/CriticalSection.h"
#include "evaluable/EvaluableAssertReport.h"

#include <set>
#include <string>
#include <utility>

namespace Qelvane::Evaluable {

namespace {

// Lives until the process ends: reports may come from evaluation threads still running at exit.
// The set's nodes never move, so the address of a stored pair keys its assertion report.
struct TEvaluableOnceReportLog {
  TCriticalSection Lock;
  std::set<std::pair<std::string, std::string>> Reported;
};

TEvaluableOnceReportLog &GetEvaluableOnceReportLog() {
  static TEvaluableOnceReportLog *log = new TEvaluableOnceReportLog();
  return *log;
}

} // namespace

void ReportEvaluableProblemOnce(const char *topic, const TQelString<char> &name,
                                const TQelString<char> &message) {
  TEvaluableOnceReportLog &log = GetEvaluableOnceReportLog();
  const void *site = nullptr;
  {
    TScopedLock lock(&log.Lock);
    const auto inserted = log.Reported.emplace(topic, name.ToStdString());
    if (!inserted.second) {
      return;
    }
    site = &*inserted.first;
  }
  TEvaluableAssertKey key;
  key.Children[0] = site;
  ReportEvaluableAssertFailed(key, message, TQelString<char>());
}

} // namespace Qelvane::Evaluable
