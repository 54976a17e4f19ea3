#pragma once
// The root of the engine's exception family. Every failure the engine throws is an EException or
// derives from it; its message is kept as a narrow (UTF-8) program string, shared by reference
// when the exception is copied, so throwing and catching by value copies no text.
#include "core/runtime/ClassWithVirtualDestructor.h"
#include "core/runtime/QelString.h"

#include <exception>

namespace Qelvane {

class EException : public std::exception, public RTTI::TClassWithVirtualDestructor {
public:
  // Keeps the message, converted to narrow once.
  explicit EException(const TQelString<char16_t> &message);
  // Keeps a narrow message as it is.
  explicit EException(const TQelString<char> &message);
  explicit EException(const char16_t *message) : EException(TQelString<char16_t>(message)) {}
  explicit EException(const char *message) : EException(TQelString<char>(message)) {}
  // Shares the message of the other exception.
  EException(const EException &other) = default;
  EException &operator=(const EException &other) = default;
  ~EException() override;

  // The narrow message's characters.
  const char *what() const noexcept override;
  // The message as a wide program string.
  TQelString<char16_t> GetMessage() const;
  // The message as it is kept.
  const TQelString<char> &GetNarrowMessage() const { return m_Message; }

private:
  TQelString<char> m_Message;
};

} // namespace Qelvane
