// How deep an expression may nest. Expressions come from data files that modders write, and every
// walk over an expression (typing, the canonical form, statification, marking, evaluation) is
// recursive: without a bound, a long chain of "+" or "max" would overflow the machine stack. Typing
// refuses deeper untyped trees and higher typed trees with an EStatificationException that names
// the limit, so that no typed tree the walks see is higher than the limit plus one fold's length.
#pragma once

#include "evaluable/StatificationException.h"

#include <cstdint>

namespace Qelvane::Evaluable {

// Deepest nesting an expression may have. Game data nests a few dozen levels; at about 1 KiB of
// machine stack per typing level (more under the sanitizers), a thousand levels stay well inside
// the smallest stack an engine thread gets (8 MiB, core/platform/Thread.h).
inline constexpr std::uint32_t MaxExpressionDepth = 1000;

// The typing failure of an expression nested deeper than MaxExpressionDepth.
EStatificationException MakeExpressionTooDeepException();

// One level of a recursive walk on the calling thread: entering a level deeper than
// MaxExpressionDepth throws MakeExpressionTooDeepException. Levels count per thread, so the walk
// needs no state of its own; an exception leaves every level it unwinds.
class TExpressionDepthGuard {
public:
  TExpressionDepthGuard();
  ~TExpressionDepthGuard();
  TExpressionDepthGuard(const TExpressionDepthGuard &) = delete;
  TExpressionDepthGuard &operator=(const TExpressionDepthGuard &) = delete;

  // The levels the calling thread is inside.
  static std::uint32_t GetDepth();
};

// Throws MakeExpressionTooDeepException when the typed height is over the limit.
void CheckTypedHeight(std::uint32_t height);

} // namespace Qelvane::Evaluable
