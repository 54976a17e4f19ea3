// Reports of the run-time checks of typed "asserting" nodes: the user sees the check's message and
// may answer "Ignore always", after which that check (and every equal, shared node) stays silent
// for the rest of the process, or quit, which ends the process at once. Reports may come from
// several threads; they are shown one at a time.
#pragma once

#include "core/runtime/QelString.h"

#include <cstdint>

namespace Qelvane::Evaluable {

// A check is known by the four children of its node (message, condition, value, fallback or
// null): equal nodes are shared, so equal checks have one key.
struct TEvaluableAssertKey {
  const void *Children[4] = {};

  bool operator==(const TEvaluableAssertKey &) const = default;
};

// djb2 over the key's bytes.
std::uint32_t HashEvaluableAssertKey(const TEvaluableAssertKey &key);

// Box answers that matter here.
inline constexpr int EvaluableAssertAnswerIgnoreAlways = 13;
inline constexpr int EvaluableAssertAnswerQuit = 14;
// The process's exit code when the user quits from a report.
inline constexpr int EvaluableAssertQuitExitCode = 2;

// Shows the failed check (caption "Evaluable Assert Failed") unless its key was answered
// "Ignore always"; the answer "Ignore always" silences the key, the answer quit ends the process
// with exit code 2.
void ReportEvaluableAssertFailed(const TEvaluableAssertKey &key, const TQelString<char> &message,
                                 const TQelString<char> &text);

} // namespace Qelvane::Evaluable
