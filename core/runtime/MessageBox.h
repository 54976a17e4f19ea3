#pragma once
// How the engine reports to the user: a message box described by a small record, usually a local
// filled just before the call, with a numbered-parameter message (FormatWithParameters.h).
//
//   TMessageBoxDescription box;
//   box.SourceLine = 120;
//   box.Icon = MBI_Error;
//   box.Buttons = MBB_IgnoreOnceIgnoreAlwaysQuit;
//   box.Caption = "Quit game ?";
//   box.Show("Cannot open %1", params, 1);
//
// Boxes of the ignore set remember (SourceFile, SourceLine) once answered "Ignore always" and are
// skipped from then on. Error boxes carry the calling thread's call stack. A box marked QuitAfter,
// and the answer "Quit", end the process at once with exit code 2, without any clean-up. The
// presenter is the platform's seam (silent unless a front end or a test installs one).
#include "core/runtime/QelString.h"

#include <cstdint>

namespace Qelvane {

class TStringStreamable;

// Result of a box.
enum EMessageBoxResult : int {
  MBR_Ok = 0,
  MBR_Cancel = 1,
  MBR_Yes = 2,
  MBR_No = 3,
  MBR_Abort = 4,
  MBR_IgnoreOnce = 5,
  MBR_IgnoreAlways = 6,
  MBR_Retry = 7,
  MBR_Continue = 8,
};

// Icon codes of TMessageBoxDescription::Icon; any other value shows the information icon.
enum EMessageBoxIcon : uint32_t {
  MBI_Error = 16,
  MBI_Question = 32,
  MBI_Warning = 48,
  MBI_Information = 64,
};

// Button sets of TMessageBoxDescription::Buttons.
enum EMessageBoxButtons : uint32_t {
  MBB_Ok = 0,                         // "Ok"
  MBB_OkCancel = 1,                   // "OK", "Cancel"
  MBB_YesNo = 4,                      // "Yes", "No"
  MBB_CancelRetryContinue = 6,        // "Cancel", "Retry", "Continue"
  MBB_IgnoreOnceIgnoreAlwaysQuit = 7, // "Ignore once", "Ignore always", "Quit"
};

// Dialog answer codes a presenter returns.
enum EMessageBoxAnswer : int {
  MBA_Ok = 1,
  MBA_Cancel = 2,
  MBA_Abort = 3,
  MBA_Retry = 4,
  MBA_Yes = 6,
  MBA_No = 7,
  MBA_Continue = 11,
  MBA_IgnoreOnce = 12,
  MBA_IgnoreAlways = 13,
  MBA_Quit = 14,
};

// Exit code of a process ended by a box (answer "Quit" or QuitAfter).
constexpr int kMessageBoxQuitExitCode = 2;

struct TMessageBoxDescription {
  // Identifies the calling source file; 0 at every call site.
  uint32_t SourceFile = 0;
  // Line of the call site; with SourceFile the key of the ignore-always memory.
  int32_t SourceLine = 0;
  // EMessageBoxIcon code.
  uint32_t Icon = MBI_Information;
  // EMessageBoxButtons code.
  uint32_t Buttons = MBB_IgnoreOnceIgnoreAlwaysQuit;
  // Title text; usually "Quit game ?".
  const char *Caption = "Quit game ?";
  // When set, the process ends (exit code 2, no clean-up) once the box has been answered.
  bool QuitAfter = false;

  // Shows the box with a narrow format and its parameters.
  EMessageBoxResult Show(const char *format, const TStringStreamable *const *parameters,
                         int count) const;
  // Shows the box with a wide format and one integer as parameter %1.
  EMessageBoxResult Show(const char16_t *format, int value) const;
};

// Shows a box with a wide format and its parameters (see the header comment).
EMessageBoxResult ShowMessageBox(const TMessageBoxDescription &description, const char16_t *format,
                                 const TStringStreamable *const *parameters, int count);

// Presents a box through the platform presenter and returns its answer code (EMessageBoxAnswer).
// The caption is preceded by the build revision and branch when the build is stamped.
int MessageBoxPresenter(const TQelString<char16_t> &message, const TQelString<char16_t> &caption,
                        const TQelString<char16_t> &stackText, uint32_t buttons, uint32_t icon);
// The same without a stack text.
int MessageBoxPresenter(const TQelString<char16_t> &message, const TQelString<char16_t> &caption,
                        uint32_t buttons, uint32_t icon);

// The result for a presenter's answer code; the answer "Quit" ends the process (exit code 2).
EMessageBoxResult MessageBoxResultFromAnswer(int answer);

// Whether a box of the ignore set at (sourceFile, sourceLine) was answered "Ignore always".
bool IsIgnoredAlways(uint32_t sourceFile, int32_t sourceLine);

} // namespace Qelvane
