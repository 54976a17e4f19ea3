#pragma once
// Members of the exception family raised by the core runtime and the file layers: assertion
// failures, invalid file names, .INI parsing errors and the file, mapping and mount failures.
// Each is an EException with a message; a few keep one more fact for the handler.
#include "core/runtime/Exception.h"
#include "core/runtime/FastToken.h"

#include <cstdint>

namespace Qelvane {

// A failed release assertion: "<file>(<line>): ASSERT RELEASE FAILED: <expression>\n<message>".
class EAssertionError : public EException {
public:
  EAssertionError(const char *file, int line, const char *expression, const char *message);
};

// A file name with forbidden characters; keeps the name, cut to 259 characters.
class EInvalidFileName : public EException {
public:
  // Room for the kept name and its terminator, the longest path the file layers accept.
  static constexpr std::size_t kNameCapacity = 260;

  explicit EInvalidFileName(const char *fileName);
  // The offending name (at most 259 characters).
  const char *GetFileName() const { return m_FileName; }

private:
  char m_FileName[kNameCapacity] = {};
};

// A syntax error of an .INI file at a line.
class EIniParsingException : public EException {
public:
  EIniParsingException(const TQelString<char16_t> &message, int32_t line)
      : EException(message), m_Line(line) {}
  int32_t GetLine() const { return m_Line; }

private:
  int32_t m_Line;
};

// An .INI value that does not have the type asked for.
class EIniWrongTypeValue : public EException {
public:
  using EException::EException;
};

// Base of the failures of files (not found, mapping failed, volume full).
class EFileException : public EException {
public:
  using EException::EException;
};

// A view of a mapped file could not be made.
class EFileMappingViewFailed : public EException {
public:
  using EException::EException;
};

// A file name names a mount alias that is not mounted; the alias goes with the exception so that
// a handler can tell which mount was missing.
class EMountingPointNotFound : public EException {
public:
  // "Mouting point not found! : " and the alias's text.
  explicit EMountingPointNotFound(TMountAliasToken alias);
  // The alias that is not mounted.
  TMountAliasToken GetAlias() const { return Alias; }

private:
  TMountAliasToken Alias;
};

} // namespace Qelvane
