// The failure of typing an expression: a node that has no typed form for what it was asked, or a
// request the caches cannot key. The typing entry point catches it and reports the expression.
#pragma once

#include "core/runtime/Exception.h"

namespace Qelvane::Evaluable {

class EStatificationException : public EException {
public:
  // The message every typing failure carries.
  EStatificationException() : EException(u"Erreur lors de la statification d'un evaluable") {}
  // A typing failure with a message of its own (a missing node kind...).
  explicit EStatificationException(const char16_t *message) : EException(message) {}
  explicit EStatificationException(const TQelString<char> &message) : EException(message) {}
};

} // namespace Qelvane::Evaluable
