// The state of one typing request: what is being typed (a name stack the failure report prints),
// the failure reports gathered so far, and how often the calling site evaluates the expression
// (none, "Always" or "ParticleAlways"), which picks the slot of the per-node typed-form cache and
// enters the global cache's keys. Entry points build one on the stack and hand it to every
// typing step and to the overload factories.
#pragma once

#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::RTTI {
class TBaseClass;
}

namespace Qelvane::Evaluable {

class TVariability;

class TTypingFrame {
public:
  // Names held in the frame itself: typing trees are rarely deeper.
  static constexpr std::uint32_t InPlaceNameCount = 16;

  // One failure: the message and the name stack printed at the failure.
  struct TReport {
    TQelString<char> Message;
    TQelString<char> Stack;
  };
  // One level of the name stack: the object being typed (or null) and a class or entry-point
  // name that outlives the frame.
  struct TNameEntry {
    const RTTI::TBaseClass *Object;
    const char *Label;
  };

  // An empty frame for a calling site of that variability (null: none).
  explicit TTypingFrame(const TVariability *contextVariability = nullptr)
      : ContextVariability(contextVariability) {}
  TTypingFrame(const TTypingFrame &) = delete;
  TTypingFrame &operator=(const TTypingFrame &) = delete;

  // Enters one level of what is being typed.
  void PushName(const RTTI::TBaseClass *object, const char *label) {
    Names.push_back(TNameEntry{object, label});
  }
  // Leaves the innermost level; nothing when the stack is empty.
  void PopName() {
    if (Names.size() != 0) {
      Names.pop_back();
    }
  }
  std::uint32_t GetNameCount() const { return Names.size(); }
  const TNameEntry &GetName(std::uint32_t index) const { return Names[index]; }
  // The stack, outermost first: per level "  +-", the object's debug name or "noname", " : ",
  // the label and an end of line, indented four more blanks per level.
  TQelString<char> FormatNameStack() const;

  // Appends a failure report.
  void AddReport(const TQelString<char> &message, const TQelString<char> &stack);
  std::uint32_t GetReportCount() const { return Reports.size(); }
  const TReport &GetReport(std::uint32_t index) const { return Reports[index]; }
  // Hands every report to the error-report box in one text and empties the list; nothing
  // without reports.
  void FlushReports();

  const TVariability *GetContextVariability() const { return ContextVariability; }
  // The typed-form cache slot of the calling site: 0 none, 1 "Always", 2 "ParticleAlways".
  std::uint32_t GetBatchSlot() const;

private:
  evector<TReport> Reports;
  TContiguousVectorWithInSituStorage<TNameEntry, InPlaceNameCount> Names;
  const TVariability *ContextVariability;
};

} // namespace Qelvane::Evaluable
