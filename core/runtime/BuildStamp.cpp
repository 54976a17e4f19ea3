#include "core/runtime/BuildStamp.h"

#include "core/runtime/OnceInit.h"

#include <cstdio>
#include <cstring>

namespace Qelvane {

namespace {

// Marker lengths: "####SVNREVISION####", "####SVNBRANCH####", "####VERADDINFO####".
constexpr std::size_t kRevisionMarkerLength = 19;
constexpr std::size_t kBranchMarkerLength = 17;
constexpr std::size_t kAdditionalInfoMarkerLength = 18;
// Content widths between the markers; the stamping script reads them from the file itself.
constexpr std::size_t kRevisionWidth = 10;
constexpr std::size_t kBranchWidth = 128;
constexpr std::size_t kAdditionalInfoWidth = 64;

#define QEL_SPACES_8 "        "
#define QEL_SPACES_64                                                                              \
  QEL_SPACES_8 QEL_SPACES_8 QEL_SPACES_8 QEL_SPACES_8 QEL_SPACES_8 QEL_SPACES_8 QEL_SPACES_8       \
      QEL_SPACES_8

// The records the build overwrites. `used` keeps them in the file and every read goes through a
// volatile pointer, so the compiler can neither drop them nor fold their unstamped text.
__attribute__((used)) const char kRevisionRecord[] = "####SVNREVISION####"
                                                     "          "
                                                     "####SVNREVISION####";
__attribute__((used)) const char kBranchRecord[] =
    "####SVNBRANCH####" QEL_SPACES_64 QEL_SPACES_64 "####SVNBRANCH####";
__attribute__((used)) const char kAdditionalInfoRecord[] =
    "####VERADDINFO####" QEL_SPACES_64 "####VERADDINFO####";

static_assert(sizeof kRevisionRecord == 2 * kRevisionMarkerLength + kRevisionWidth + 1);
static_assert(sizeof kBranchRecord == 2 * kBranchMarkerLength + kBranchWidth + 1);
static_assert(sizeof kAdditionalInfoRecord ==
              2 * kAdditionalInfoMarkerLength + kAdditionalInfoWidth + 1);

// Copies a record through a volatile pointer so the patched bytes of the file are what is read.
template <std::size_t N> void ReadRecord(const char (&record)[N], char (&out)[N]) {
  const volatile char *p = record;
  for (std::size_t i = 0; i < N; ++i) {
    out[i] = p[i];
  }
}

void CopyUpToHash(const char *p, char *out, std::size_t size) {
  std::size_t n = 0;
  while (p[n] != '#' && p[n] != '\0' && n + 1 < size) {
    out[n] = p[n];
    ++n;
  }
  out[n] = '\0';
}

// Version words shown as "v.%1.%2.%3.%4"; the last one is the revision.
constexpr std::uint32_t kVersionMajor = 12;
constexpr std::uint32_t kVersionMinor = 8;
constexpr std::uint32_t kVersionPatch = 1;

} // namespace

namespace Detail {

std::uint32_t ParseRevisionStamp(const char *record) {
  unsigned value = 0;
  if (std::sscanf(record + kRevisionMarkerLength, "%u", &value) != 1) {
    return 0;
  }
  return value;
}

void ParseBranchStamp(const char *record, char *out, std::size_t size) {
  const char *p = record + kBranchMarkerLength;
  while (*p == ' ') {
    ++p;
  }
  if (*p == '#') {
    std::snprintf(out, size, "%s", "Malformed branch name!");
    return;
  }
  CopyUpToHash(p, out, size);
}

void ParseAdditionalInfoStamp(const char *record, char *out, std::size_t size) {
  const char *p = record + kAdditionalInfoMarkerLength;
  while (*p == ' ') {
    ++p;
  }
  CopyUpToHash(p, out, size);
}

} // namespace Detail

std::uint32_t GetBuildRevision() {
  static TOnceState once;
  static std::uint32_t revision = 0;
  once.Run([] {
    char record[sizeof kRevisionRecord];
    ReadRecord(kRevisionRecord, record);
    revision = Detail::ParseRevisionStamp(record);
  });
  return revision;
}

const char *GetBranchName() {
  static TOnceState once;
  static char branch[kBranchWidth + 1];
  once.Run([] {
    char record[sizeof kBranchRecord];
    ReadRecord(kBranchRecord, record);
    Detail::ParseBranchStamp(record, branch, sizeof branch);
  });
  return branch;
}

const char *GetVersionAdditionalInfo() {
  static TOnceState once;
  static char text[kAdditionalInfoWidth + 1];
  once.Run([] {
    char record[sizeof kAdditionalInfoRecord];
    ReadRecord(kAdditionalInfoRecord, record);
    Detail::ParseAdditionalInfoStamp(record, text, sizeof text);
  });
  return text;
}

const std::uint32_t *GetVersionNumbers() {
  static TOnceState once;
  static std::uint32_t numbers[4];
  once.Run([] {
    numbers[0] = kVersionMajor;
    numbers[1] = kVersionMinor;
    numbers[2] = kVersionPatch;
    numbers[3] = GetBuildRevision();
  });
  return numbers;
}

void FormatVersionText(char *buffer, std::size_t size) {
  const std::uint32_t *v = GetVersionNumbers();
  std::snprintf(buffer, size, "v.%02u.%02u.%02u.%u", v[0], v[1], v[2], v[3]);
}

} // namespace Qelvane
