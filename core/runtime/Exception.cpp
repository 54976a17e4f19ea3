#include "core/runtime/Exception.h"

namespace Qelvane {

EException::EException(const TQelString<char16_t> &message)
    : m_Message(WideStringToString(message)) {}

EException::EException(const TQelString<char> &message) : m_Message(message) {}

EException::~EException() = default;

const char *EException::what() const noexcept {
  return m_Message.c_str();
}

TQelString<char16_t> EException::GetMessage() const {
  return StringToWideString(m_Message);
}

} // namespace Qelvane
