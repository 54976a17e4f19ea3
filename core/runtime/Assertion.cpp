#include "core/runtime/Assertion.h"

#include "core/platform/System.h"
#include "core/runtime/CallStack.h"
#include "core/runtime/CriticalSection.h"
#include "core/runtime/MessageBox.h"
#include "core/runtime/OnceInit.h"
#include "core/runtime/OutputDebugStringStream.h"
#include "core/runtime/StringStreamable.h"
#include "core/runtime/UnicodeConversion.h"

#include <csignal>
#include <set>
#include <string>
#include <tuple>

namespace Qelvane {

std::atomic<bool> AssertionsDisabled{false};
std::atomic<int32_t> AssertionSkipCount{0};
std::atomic<bool> MinimalistAssertionsSuppressed{false};

namespace {

// Source line that identifies the assertion box in the ignore-always memory.
constexpr int32_t kAssertionBoxLine = 410;

struct TIgnoredAssertions {
  TCriticalSection Lock;
  std::set<std::tuple<std::string, std::string, int>> Entries;
};

TOnceCreated<TIgnoredAssertions> g_IgnoredAssertions;

// True when the report returns here (disabled, or a skip was used up).
bool ReportIsSkipped() {
  if (AssertionsDisabled.load(std::memory_order_acquire)) {
    return true;
  }
  int32_t skips = AssertionSkipCount.load(std::memory_order_acquire);
  while (skips > 0) {
    if (AssertionSkipCount.compare_exchange_weak(skips, skips - 1, std::memory_order_acq_rel)) {
      return true;
    }
  }
  return false;
}

void BreakIntoDebugger() {
  if (Platform::IsDebuggerAttached()) {
    std::raise(SIGTRAP);
  }
}

std::string StackTextOrNotice() {
  try {
    return CaptureCallStackText(1).ToStdString();
  } catch (...) {
    return "--end of callstack sur erreur --\n";
  }
}

std::wstring NarrowToWchar(const std::string &text) {
  std::u16string wide;
  DecodeUtf8(text.data(), text.size(), wide);
  std::wstring result;
  AppendUtf16ToWchar(result, wide.data(), wide.size());
  return result;
}

void IgnoreAssertion(const char *file, const char *expression, int line) {
  TIgnoredAssertions &ignored = g_IgnoredAssertions.Get();
  TScopedLock lock(ignored.Lock);
  ignored.Entries.emplace(file, expression, line);
}

} // namespace

bool IsAssertionIgnored(const char *file, const char *expression, int line) {
  TIgnoredAssertions &ignored = g_IgnoredAssertions.Get();
  TScopedLock lock(ignored.Lock);
  return ignored.Entries.count({file, expression, line}) != 0;
}

void ReportAssertionFailure(const char *file, int line, const char *expression,
                            const char *message) {
  file = file ? file : "";
  expression = expression ? expression : "";
  message = message ? message : "(no message)";
  if (ReportIsSkipped() || IsAssertionIgnored(file, expression, line)) {
    return;
  }
  std::string text = StackTextOrNotice();
  text += file;
  text += "(";
  text += std::to_string(line);
  text += "): ASSERTION FAILED: (";
  text += expression;
  text += "): ";
  text += message;
  text += "\n";
  {
    OutputDebugString_ostream<wchar_t> debugOutput;
    debugOutput << NarrowToWchar(text) << L'\n';
  }
  if (IsAssertionIgnored(file, expression, line)) {
    return;
  }
  BreakIntoDebugger();
  if (Platform::IsDebuggerAttached()) {
    return;
  }
  TMessageBoxDescription box;
  box.SourceFile = 0;
  box.SourceLine = kAssertionBoxLine;
  box.Icon = MBI_Error;
  box.Buttons = MBB_IgnoreOnceIgnoreAlwaysQuit;
  box.Caption = "Quit game ?";
  box.QuitAfter = false;
  const TStringStreamableImpl<const char *> p1(file);
  const TStringStreamableImpl<int> p2(line);
  const TStringStreamableImpl<const char *> p3(expression);
  const TStringStreamableImpl<const char *> p4(message);
  const TStringStreamable *parameters[] = {&p1, &p2, &p3, &p4};
  if (ShowMessageBox(box, u"Assert!\n%1 (%2)\n%3\n%4", parameters, 4) == MBR_IgnoreAlways) {
    IgnoreAssertion(file, expression, line);
  }
}

void ReportMinimalistAssertionFailure() {
  if (ReportIsSkipped() || MinimalistAssertionsSuppressed.load(std::memory_order_acquire)) {
    return;
  }
  BreakIntoDebugger();
  std::string text = StackTextOrNotice();
  text += "MINIMALIST ASSERTION FAILED";
  OutputDebugString_ostream<wchar_t> debugOutput;
  debugOutput << NarrowToWchar(text) << L'\n';
}

} // namespace Qelvane
