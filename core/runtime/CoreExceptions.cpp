#include "core/runtime/CoreExceptions.h"

#include "core/runtime/FormatWithParameters.h"
#include "core/runtime/StringStreamable.h"

#include <cstring>

namespace Qelvane {

namespace {

TQelString<char16_t> AssertionText(const char *file, int line, const char *expression,
                                   const char *message) {
  const TStringStreamableImpl<const char *> p1(file);
  const TStringStreamableImpl<int> p2(line);
  const TStringStreamableImpl<const char *> p3(expression);
  const TStringStreamableImpl<const char *> p4(message);
  const TStringStreamable *parameters[] = {&p1, &p2, &p3, &p4};
  TQelString<char16_t> text;
  FormatWithParametersWide(text, u"%1(%2): ASSERT RELEASE FAILED: %3\n%4", parameters, 4);
  return text;
}

TQelString<char> InvalidFileNameText(const char *fileName) {
  TQelString<char> text("Invalid file name, forbidden characters. FileName = ");
  text += fileName;
  return text;
}

TQelString<char> MountingPointNotFoundText(TMountAliasToken alias) {
  TQelString<char> text("Mouting point not found! : ");
  text += alias.c_str();
  return text;
}

} // namespace

EAssertionError::EAssertionError(const char *file, int line, const char *expression,
                                 const char *message)
    : EException(AssertionText(file, line, expression, message)) {}

EInvalidFileName::EInvalidFileName(const char *fileName)
    : EException(InvalidFileNameText(fileName)) {
  if (fileName != nullptr) {
    std::strncpy(m_FileName, fileName, kNameCapacity - 1);
  }
}

EMountingPointNotFound::EMountingPointNotFound(TMountAliasToken alias)
    : EException(MountingPointNotFoundText(alias)), Alias(alias) {}

} // namespace Qelvane
