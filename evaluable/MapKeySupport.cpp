#include "evaluable/MapKeySupport.h"

#include "core/runtime/CriticalSection.h"
#include "evaluable/EvaluableAssertReport.h"

#include <cstdio>
#include <set>
#include <string>
#include <utility>

namespace Qelvane::Evaluable {

namespace {

// Room for the text of any 32-bit number or float with nine significant digits.
constexpr std::size_t MapKeyTextCapacity = 48;

// Reported (map, key text) pairs; lives until the process ends, reports may come late.
struct TAbsentMapKeyLog {
  TCriticalSection Lock;
  std::set<std::pair<const void *, std::string>> Reported;
};

TAbsentMapKeyLog &GetAbsentMapKeyLog() {
  static TAbsentMapKeyLog *log = new TAbsentMapKeyLog();
  return *log;
}

TQelString<char> FormatMapNumber(const char *format, double value) {
  char text[MapKeyTextCapacity];
  std::snprintf(text, sizeof text, format, value);
  return TQelString<char>(text);
}

} // namespace

TQelString<char> FormatMapKey(std::int32_t key) { return FormatMapNumber("%.0f", double(key)); }
TQelString<char> FormatMapKey(std::uint32_t key) { return FormatMapNumber("%.0f", double(key)); }
TQelString<char> FormatMapKey(float key) { return FormatMapNumber("%.9g", double(key)); }
TQelString<char> FormatMapKey(const TQelString<char> &key) {
  return TQelString<char>(("\"" + key.ToStdString() + "\"").c_str());
}

void ReportAbsentMapKey(const void *map, const TQelString<char> &keyText) {
  TAbsentMapKeyLog &log = GetAbsentMapKeyLog();
  {
    TScopedLock lock(&log.Lock);
    if (!log.Reported.emplace(map, keyText.ToStdString()).second) {
      return;
    }
  }
  TEvaluableAssertKey key;
  key.Children[0] = map;
  const std::string message = "TTypedEvaluableMap : the key " + keyText.ToStdString() +
                              " is not in the map; the value type's default is used";
  ReportEvaluableAssertFailed(key, TQelString<char>(message.c_str()), TQelString<char>());
}

void ForgetAbsentMapKeys(const void *map) {
  TAbsentMapKeyLog &log = GetAbsentMapKeyLog();
  TScopedLock lock(&log.Lock);
  auto it = log.Reported.lower_bound({map, std::string()});
  while (it != log.Reported.end() && it->first == map) {
    it = log.Reported.erase(it);
  }
}

} // namespace Qelvane::Evaluable
