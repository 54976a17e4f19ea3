#include "evaluable/TypingFrame.h"

#include "application/tasks/Variability.h"
#include "core/runtime/MessageBox.h"
#include "reflection/rtti/BaseClass.h"

namespace Qelvane::Evaluable {

namespace {

// Blanks each level of the printed name stack adds to its indentation.
constexpr std::uint32_t TypingFrameIndentStep = 4;
// The typed-form cache slots the calling site's variability can name.
constexpr std::uint32_t TypingFrameSlotCount = 3;

// The report box is informative: one button, the error icon.
constexpr std::uint32_t TypingReportButtons = MBB_Ok;
constexpr std::uint32_t TypingReportIcon = MBI_Error;

} // namespace

TQelString<char> TTypingFrame::FormatNameStack() const {
  TQelString<char> text;
  TQelString<char> indent;
  for (const TNameEntry &entry : Names) {
    text += indent;
    text += "  +-";
    if (entry.Object != nullptr) {
      text += entry.Object->GetDebugName();
    } else {
      text += "noname";
    }
    text += " : ";
    text += entry.Label != nullptr ? entry.Label : "";
    text += "\n";
    for (std::uint32_t i = 0; i < TypingFrameIndentStep; ++i) {
      indent += ' ';
    }
  }
  return text;
}

void TTypingFrame::AddReport(const TQelString<char> &message, const TQelString<char> &stack) {
  Reports.push_back(TReport{message, stack});
}

void TTypingFrame::FlushReports() {
  if (Reports.size() == 0) {
    return;
  }
  TQelString<char> text;
  for (const TReport &report : Reports) {
    text += report.Message;
    text += "\n**** Stack ****\n";
    text += report.Stack;
    text += "\n";
  }
  Reports.Clear();
  MessageBoxPresenter(
      TQelString<char16_t>(u"Des erreurs sont survenues lors de la statification d'un evaluable"),
      TQelString<char16_t>(u"Erreur lors de la statification d'un evaluable"),
      StringToWideString(text), TypingReportButtons, TypingReportIcon);
}

std::uint32_t TTypingFrame::GetBatchSlot() const {
  if (ContextVariability == nullptr) {
    return 0;
  }
  const std::uint32_t code = ContextVariability->GetCode();
  return code < TypingFrameSlotCount ? code : 0;
}

} // namespace Qelvane::Evaluable
