// The kinds of file failure that the file system and the savers raise: a required file that is
// missing, a mapping that failed, a full volume, or any other file failure (EFileException, whose
// text names the file and the system's reason). Their texts are what the user reads in a report,
// so each one starts with a fixed prefix followed by the file's rendered name.
#pragma once

#include "core/runtime/CoreExceptions.h"

namespace Qelvane {

class TFileName;

// The text of a file failure: the prefix, the file name as rendered text (alias included), then,
// when the code is non-zero and the system has a text for it, ": " and that text.
TQelString<char16_t> ComposeFileExceptionMessage(int errorCode, const char16_t *prefix,
                                                 const TFileName &name);

// An EFileException with that text.
EFileException MakeFileException(int errorCode, const char16_t *prefix, const TFileName &name);

// A required file is missing: "File not found : <name>[: <system text>]".
class EFileNotFound : public EFileException {
public:
  // With the calling thread's last system error.
  explicit EFileNotFound(const TFileName &name);
  EFileNotFound(int errorCode, const TFileName &name);
};

// A file could not be mapped: "File mapping failed : <name>[: <system text>]".
class EFileMappingFailed : public EFileException {
public:
  // With the calling thread's last system error.
  explicit EFileMappingFailed(const TFileName &name);
  EFileMappingFailed(int errorCode, const TFileName &name);
};

// The disk is full: "The volume is full" with the last system error's text.
class EVolumeFull : public EFileException {
public:
  EVolumeFull();
  // With a known error code (the one the failed call answered).
  explicit EVolumeFull(int errorCode);
};

} // namespace Qelvane
