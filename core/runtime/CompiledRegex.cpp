#include "core/runtime/CompiledRegex.h"

#include <pcre.h>

#include <cstring>

namespace Qelvane {

namespace {

// Room for 10 captured substrings: PCRE needs three ints per substring.
constexpr int kOffsetCount = 30;

pcre *AsPattern(void *p) {
  return static_cast<pcre *>(p);
}

} // namespace

TCompiledRegex::TCompiledRegex(const TCompiledRegex &other) : Pattern(other.Pattern) {
  if (Pattern != nullptr) {
    pcre_refcount(AsPattern(Pattern), 1);
  }
}

TCompiledRegex &TCompiledRegex::operator=(const TCompiledRegex &other) {
  if (other.Pattern != nullptr) {
    pcre_refcount(AsPattern(other.Pattern), 1);
  }
  Release();
  Pattern = other.Pattern;
  return *this;
}

TCompiledRegex::~TCompiledRegex() {
  Release();
}

void TCompiledRegex::Release() {
  if (Pattern != nullptr && pcre_refcount(AsPattern(Pattern), -1) == 0) {
    pcre_free(Pattern);
  }
  Pattern = nullptr;
}

void TCompiledRegex::Compile(const char *pattern, int options) {
  Release();
  const char *error = nullptr;
  int errorOffset = 0;
  pcre *compiled = pcre_compile(pattern, options, &error, &errorOffset, nullptr);
  if (compiled != nullptr) {
    pcre_refcount(compiled, 1);
    Pattern = compiled;
  }
}

void TCompiledRegex::Compile(const char *pattern, bool caseInsensitive) {
  Compile(pattern, caseInsensitive ? PCRE_CASELESS : 0);
}

bool TCompiledRegex::Matches(const char *subject) const {
  if (Pattern == nullptr || subject == nullptr) {
    return false;
  }
  int offsets[kOffsetCount];
  const int result = pcre_exec(AsPattern(Pattern), nullptr, subject,
                               static_cast<int>(std::strlen(subject)), 0, 0, offsets, kOffsetCount);
  return result >= 0;
}

} // namespace Qelvane
