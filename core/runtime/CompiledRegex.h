// A compiled regular expression (PCRE) shared by reference: copies hold the same compiled
// pattern. Used where data names are filtered by a pattern read from configuration.
#pragma once

namespace Qelvane {

class TCompiledRegex {
public:
  TCompiledRegex() = default;
  // Shares the other's pattern.
  TCompiledRegex(const TCompiledRegex &other);
  TCompiledRegex &operator=(const TCompiledRegex &other);
  ~TCompiledRegex();

  // Replaces the held pattern with `pattern` compiled with the PCRE options; a pattern that does
  // not compile leaves the holder empty.
  void Compile(const char *pattern, int options);
  // As above with PCRE's case-insensitive option when the flag is set.
  void Compile(const char *pattern, bool caseInsensitive);
  // True when the pattern matches somewhere in the subject; false for no match, an empty holder
  // or a matching error.
  bool Matches(const char *subject) const;
  // True when no compiled pattern is held.
  bool IsEmpty() const { return Pattern == nullptr; }

private:
  void Release();

  // The PCRE compiled pattern (pcre*), counted by PCRE's own reference count.
  void *Pattern = nullptr;
};

} // namespace Qelvane
