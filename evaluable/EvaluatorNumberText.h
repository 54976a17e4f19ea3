// The texts the expression language makes of numbers and vectors ("ToString" and the implicit
// conversions to texts): what a default output stream writes, in the classic locale whatever the
// process's locale. Floats take the general format with six significant digits and an exponent of
// at least three digits ("1.23457e+006", "1e-005"), the form texts in the game data have always
// had; infinities and NaN read "inf", "-inf" and "nan". Vectors read "<x,y,z>".
#pragma once

#include "core/math/QelVector.h"

#include <cstdint>
#include <string>

namespace Qelvane::Evaluable {

// Appends the text of one value.
void AppendEvaluatorNumberText(std::string &out, float value);
void AppendEvaluatorNumberText(std::string &out, std::int32_t value);
void AppendEvaluatorNumberText(std::string &out, std::uint32_t value);
// "<", the components separated by ",", ">".
template <class T, int N>
void AppendEvaluatorNumberText(std::string &out, const QelVector<T, N> &v) {
  const T *components = &v.x;
  out += '<';
  for (int i = 0; i < N; ++i) {
    if (i != 0) {
      out += ',';
    }
    AppendEvaluatorNumberText(out, components[i]);
  }
  out += '>';
}

} // namespace Qelvane::Evaluable
