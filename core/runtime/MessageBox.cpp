#include "core/runtime/MessageBox.h"

#include "core/platform/MessageBoxPresenter.h"
#include "core/platform/System.h"
#include "core/runtime/BuildStamp.h"
#include "core/runtime/CallStack.h"
#include "core/runtime/CriticalSection.h"
#include "core/runtime/Exception.h"
#include "core/runtime/FormatWithParameters.h"
#include "core/runtime/OnceInit.h"
#include "core/runtime/StringStreamable.h"

#include <set>
#include <sstream>
#include <utility>

namespace Qelvane {

namespace {

// Boxes of the ignore set answered "Ignore always", by (SourceFile, SourceLine). Boxes may be
// shown from any thread, so look-ups and insertions take the lock.
struct TIgnoreAlwaysMemory {
  TCriticalSection Lock;
  std::set<std::pair<uint32_t, int32_t>> Boxes;
};

TOnceCreated<TIgnoreAlwaysMemory> g_IgnoreAlwaysMemory;

void RememberIgnoreAlways(uint32_t sourceFile, int32_t sourceLine) {
  TIgnoreAlwaysMemory &memory = g_IgnoreAlwaysMemory.Get();
  TScopedLock lock(memory.Lock);
  memory.Boxes.emplace(sourceFile, sourceLine);
}

// The narrow rendering of one parameter; what it wrote before failing when it throws.
std::string RenderParameter(const TStringStreamable &parameter) {
  std::ostringstream text;
  try {
    parameter.StreamToNarrow(text);
  } catch (const EException &) {
  }
  return text.str();
}

// The text shown in place of a message whose formatting threw.
TQelString<char> FallbackText(const EException &failure, const char *format,
                              const TStringStreamable *const *parameters, int count) {
  std::string text = "ATTENTION : la boite de dialogue courante est mal formattée. Merci de le "
                     "notifier aux programmeurs. ";
  text += "\n\n";
  text += "Exception thrown when formating a message :";
  text += failure.what();
  text += "\n\n";
  text += "Original message is : \"";
  text += format;
  text += "\"\n";
  if (count > 0) {
    text += "with parameters :\n";
    for (int i = 0; i < count; ++i) {
      text += "    -\"";
      text += RenderParameter(*parameters[i]);
      text += "\"\n";
    }
  }
  text += "\n\n";
  return TQelString<char>(text);
}

EMessageBoxResult PresentMessageBox(const TMessageBoxDescription &description,
                                    const TQelString<char> &message) {
  TQelString<char> stackText;
  if (description.Buttons == MBB_CancelRetryContinue ||
      description.Buttons == MBB_IgnoreOnceIgnoreAlwaysQuit || description.Icon == MBI_Error) {
    stackText = CaptureCallStackText();
  }
  const int answer = MessageBoxPresenter(
      StringToWideString(message), StringToWideString(TQelString<char>(description.Caption)),
      StringToWideString(stackText), description.Buttons, description.Icon);
  return MessageBoxResultFromAnswer(answer);
}

EMessageBoxResult RunMessageBox(const TMessageBoxDescription &description, const char *format,
                                const TStringStreamable *const *parameters, int count) {
  const bool ignorable = description.Buttons == MBB_IgnoreOnceIgnoreAlwaysQuit;
  if (ignorable && IsIgnoredAlways(description.SourceFile, description.SourceLine)) {
    return MBR_IgnoreAlways;
  }
  TQelString<char> message;
  try {
    FormatWithParameters(message, format, parameters, count);
  } catch (const EException &failure) {
    message = FallbackText(failure, format ? format : "", parameters, count);
  }
  const EMessageBoxResult result = PresentMessageBox(description, message);
  if (ignorable && result == MBR_IgnoreAlways) {
    RememberIgnoreAlways(description.SourceFile, description.SourceLine);
  }
  if (description.QuitAfter) {
    Platform::TerminateProcess(kMessageBoxQuitExitCode);
  }
  return result;
}

} // namespace

EMessageBoxResult MessageBoxResultFromAnswer(int answer) {
  switch (answer) {
  case MBA_Ok:
    return MBR_Ok;
  case MBA_Cancel:
    return MBR_Cancel;
  case MBA_Abort:
    return MBR_Abort;
  case MBA_Retry:
    return MBR_Retry;
  case MBA_Yes:
    return MBR_Yes;
  case MBA_No:
    return MBR_No;
  case MBA_Continue:
    return MBR_Continue;
  case MBA_IgnoreOnce:
    return MBR_IgnoreOnce;
  case MBA_Quit:
    Platform::TerminateProcess(kMessageBoxQuitExitCode);
  default:
    return MBR_IgnoreAlways;
  }
}

bool IsIgnoredAlways(uint32_t sourceFile, int32_t sourceLine) {
  TIgnoreAlwaysMemory &memory = g_IgnoreAlwaysMemory.Get();
  TScopedLock lock(memory.Lock);
  return memory.Boxes.count({sourceFile, sourceLine}) != 0;
}

int MessageBoxPresenter(const TQelString<char16_t> &message, const TQelString<char16_t> &caption,
                        const TQelString<char16_t> &stackText, uint32_t buttons, uint32_t icon) {
  Platform::MessageBoxRequest request;
  const uint32_t revision = GetBuildRevision();
  if (revision != 0) {
    std::ostringstream prefix;
    prefix << "Revision SVN: " << revision << " - " << GetBranchName() << " | ";
    request.caption = StringToWideString(TQelString<char>(prefix.str())).ToStdString();
  }
  request.caption += caption.ToStdString();
  request.text = message.ToStdString();
  request.stackText = stackText.ToStdString();
  request.buttons = buttons;
  request.icon = icon;
  return Platform::PresentMessageBox(request);
}

int MessageBoxPresenter(const TQelString<char16_t> &message, const TQelString<char16_t> &caption,
                        uint32_t buttons, uint32_t icon) {
  return MessageBoxPresenter(message, caption, TQelString<char16_t>(), buttons, icon);
}

EMessageBoxResult TMessageBoxDescription::Show(const char *format,
                                               const TStringStreamable *const *parameters,
                                               int count) const {
  return RunMessageBox(*this, format, parameters, count);
}

EMessageBoxResult TMessageBoxDescription::Show(const char16_t *format, int value) const {
  const TStringStreamableImpl<int> parameter(value);
  const TStringStreamable *parameters[] = {&parameter};
  return ShowMessageBox(*this, format, parameters, 1);
}

EMessageBoxResult ShowMessageBox(const TMessageBoxDescription &description, const char16_t *format,
                                 const TStringStreamable *const *parameters, int count) {
  const TQelString<char> narrowFormat = WideStringToString(TQelString<char16_t>(format));
  return RunMessageBox(description, narrowFormat.c_str(), parameters, count);
}

} // namespace Qelvane
