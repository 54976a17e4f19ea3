// An interned file extension: an index into the process-wide extension table, which keeps each
// text once (without its dot, compared ignoring case, spelled as first seen). Comparing two
// extensions is comparing two integers; -1 is "no extension".
#pragma once

#include <cstdint>

namespace Qelvane {

template <typename C> class TQelString;

class TFileExtension {
public:
  // Index of "no extension".
  static constexpr std::int32_t kNone = -1;

  // No extension.
  TFileExtension() = default;
  // Null, empty or "." is no extension; a leading '.' is dropped and the rest interned.
  explicit TFileExtension(const TQelString<char> &text);
  explicit TFileExtension(const char *text);
  TFileExtension(const char *first, const char *last);

  std::int32_t GetIndex() const { return Index; }
  bool IsNone() const { return Index == kNone; }
  // "." followed by the text; empty for no extension.
  TQelString<char> ToString() const;
  // The text without its dot; empty for no extension.
  TQelString<char> GetText() const;

  bool operator==(const TFileExtension &other) const { return Index == other.Index; }
  bool operator!=(const TFileExtension &other) const { return Index != other.Index; }

private:
  std::int32_t Index = kNone;
};

// Creates the extension table with its lock (core start-up).
void CreateFileExtensionTable();
// Destroys it (core clean-up).
void DestroyFileExtensionTable();

} // namespace Qelvane
