// Errors found in NDF data files, gathered while loading and shown together in one box captioned
// "Erreurs NDF". Each error keeps where it was found (file, line, column) and may carry detail
// entries; the report writes one line per entry, children indented under their parent, and lists
// at most 150 entries before counting the rest. A log belongs to one thread at a time.
#pragma once

#include "core/memory/Allocator.h"
#include "core/runtime/FileName.h"
#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"

#include <cstdint>
#include <iosfwd>

namespace Qelvane {

namespace Detail {

// Qelvane::allocator for an entry's own children: that allocator checks its element type when
// its class is instantiated, and an entry is still incomplete where it declares its children.
// This one defers to it only inside its operations, once the type is complete.
template <class T> struct TDeferredAllocator {
  using value_type = T;
  template <class U> struct rebind { using other = TDeferredAllocator<U>; };

  TDeferredAllocator() = default;
  template <class U> TDeferredAllocator(const TDeferredAllocator<U> &) {}

  T *allocate(std::size_t n) { return allocator<T>().allocate(n); }
  void deallocate(T *block, std::size_t n) noexcept { allocator<T>().deallocate(block, n); }

  template <class U>
  friend bool operator==(const TDeferredAllocator &, const TDeferredAllocator<U> &) {
    return true;
  }
};

} // namespace Detail

class TNdfError {
public:
  // An entry with those values and no children; the empty file name means no position.
  TNdfError(const TQelString<char16_t> &message, const TFileName &fileName, std::int32_t line,
            std::int32_t column);
  // Deep copy: shares the message and the file name, copies the children.
  TNdfError(const TNdfError &other) = default;
  TNdfError(TNdfError &&other) noexcept = default;
  TNdfError &operator=(const TNdfError &other) = default;
  TNdfError &operator=(TNdfError &&other) noexcept = default;
  ~TNdfError();

  // Appends a child entry built from the values.
  void AddChild(const TQelString<char16_t> &message, const TFileName &fileName, std::int32_t line,
                std::int32_t column);

  const TQelString<char16_t> &GetMessage() const { return Message; }
  const TFileName &GetFileName() const { return FileName; }
  std::int32_t GetLine() const { return Line; }
  std::int32_t GetColumn() const { return Column; }
  using TChildren = evector<TNdfError, Detail::TDeferredAllocator<TNdfError>>;
  const TChildren &GetChildren() const { return Children; }
  // The children, for adding detail to a child.
  TChildren &GetChildren() { return Children; }

private:
  TQelString<char16_t> Message;
  TFileName FileName;
  std::int32_t Line;
  std::int32_t Column;
  TChildren Children;
};

// Writes the entry ("@file:<name>@(<line>:<column>) " when it has a file, then its message and
// "\n") and its children four spaces deeper. A child identical to its parent (file, line, column
// and message) writes no line of its own; a child with its parent's message writes only its
// position.
void PrintNdfError(const TNdfError &entry, std::wostream &stream,
                   const TQelString<char16_t> &indent, const TNdfError *parent);

class TNdfErrorLog {
public:
  // Entries the report lists before it only counts the others.
  static constexpr std::uint32_t kReportedEntries = 150;

  TNdfErrorLog() = default;
  // With the text shown as the box's message.
  explicit TNdfErrorLog(const TQelString<char16_t> &messageText) : MessageText(messageText) {}
  ~TNdfErrorLog();

  // Appends a copy of the entry (children included); returns the stored copy, to which children
  // can still be added until the next Add (which may move the entries).
  TNdfError &Add(const TNdfError &entry);
  // The report of the first 150 entries, then "Too many errors to log them all : <n> not logged"
  // when there are more.
  TQelString<char16_t> BuildReport() const;
  // Presents the report as the stack text of an error box "Erreurs NDF" with "Yes" and "No";
  // returns the presenter's answer unchanged. The log is not changed.
  int Show() const;

  const TQelString<char16_t> &GetMessageText() const { return MessageText; }
  void SetMessageText(const TQelString<char16_t> &text) { MessageText = text; }
  const evector<TNdfError> &GetEntries() const { return Entries; }

private:
  TQelString<char16_t> MessageText;
  evector<TNdfError> Entries;
};

} // namespace Qelvane
