#include "evaluable/EvaluableAssertReport.h"

#include "core/platform/System.h"
#include "core/runtime/CriticalSection.h"
#include "core/runtime/MessageBox.h"
#include "core/runtime/StringHash.h"

#include <unordered_set>

namespace Qelvane::Evaluable {

namespace {

// The button set and icon flags the report is presented with.
constexpr std::uint32_t EvaluableAssertButtons = 7;
constexpr std::uint32_t EvaluableAssertIcon = 16;

struct TEvaluableAssertKeyHash {
  std::size_t operator()(const TEvaluableAssertKey &key) const {
    return HashEvaluableAssertKey(key);
  }
};

// Lives until the process ends: reports may come from threads still running at exit.
struct TEvaluableAssertIgnoreList {
  TCriticalSection Lock;
  std::unordered_set<TEvaluableAssertKey, TEvaluableAssertKeyHash> Keys;
};

TEvaluableAssertIgnoreList &GetEvaluableAssertIgnoreList() {
  static TEvaluableAssertIgnoreList *list = new TEvaluableAssertIgnoreList();
  return *list;
}

} // namespace

std::uint32_t HashEvaluableAssertKey(const TEvaluableAssertKey &key) {
  const char *bytes = reinterpret_cast<const char *>(key.Children);
  return HashDjb2(bytes, bytes + sizeof(key.Children));
}

void ReportEvaluableAssertFailed(const TEvaluableAssertKey &key, const TQelString<char> &message,
                                 const TQelString<char> &text) {
  TEvaluableAssertIgnoreList &list = GetEvaluableAssertIgnoreList();
  TScopedLock lock(&list.Lock);
  if (!list.Keys.empty() && list.Keys.contains(key)) {
    return;
  }
  const int answer = MessageBoxPresenter(
      StringToWideString(message), TQelString<char16_t>(u"Evaluable Assert Failed"),
      StringToWideString(text), EvaluableAssertButtons, EvaluableAssertIcon);
  if (answer == EvaluableAssertAnswerIgnoreAlways) {
    list.Keys.insert(key);
  } else if (answer == EvaluableAssertAnswerQuit) {
    Platform::TerminateProcess(EvaluableAssertQuitExitCode);
  }
}

} // namespace Qelvane::Evaluable
