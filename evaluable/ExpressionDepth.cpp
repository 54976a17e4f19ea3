#include "evaluable/ExpressionDepth.h"

#include "core/runtime/QelString.h"

#include <string>

namespace Qelvane::Evaluable {

namespace {

constinit thread_local std::uint32_t ExpressionWalkDepth = 0;

} // namespace

EStatificationException MakeExpressionTooDeepException() {
  // The usual typing failure text first: reports and tools look for it.
  const std::string text = "Erreur lors de la statification d'un evaluable : expression imbriquee "
                           "sur plus de " +
                           std::to_string(MaxExpressionDepth) + " niveaux";
  return EStatificationException(TQelString<char>(text.c_str()));
}

TExpressionDepthGuard::TExpressionDepthGuard() {
  if (ExpressionWalkDepth >= MaxExpressionDepth) {
    throw MakeExpressionTooDeepException();
  }
  ++ExpressionWalkDepth;
}

TExpressionDepthGuard::~TExpressionDepthGuard() { --ExpressionWalkDepth; }

std::uint32_t TExpressionDepthGuard::GetDepth() { return ExpressionWalkDepth; }

void CheckTypedHeight(std::uint32_t height) {
  if (height > MaxExpressionDepth) {
    throw MakeExpressionTooDeepException();
  }
}

} // namespace Qelvane::Evaluable
