#include "evaluable/EvaluatorNumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Qelvane::Evaluable {
namespace {

// Significant digits of the default stream precision.
constexpr int NumberTextPrecision = 6;
// Digits the exponent of a float text has at least.
constexpr std::ptrdiff_t NumberTextExponentDigits = 3;
// Room of any text of a float in the general format, sign and exponent included.
constexpr std::size_t NumberTextCapacity = 32;

template <class T> void AppendIntegerText(std::string &out, T value) {
  char buffer[NumberTextCapacity];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, written.ptr);
}

} // namespace

void AppendEvaluatorNumberText(std::string &out, float value) {
  if (std::isnan(value)) {
    out += "nan";
    return;
  }
  char buffer[NumberTextCapacity];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, double(value),
                                     std::chars_format::general, NumberTextPrecision);
  char *const end = written.ptr;
  char *const e = std::find(buffer, end, 'e');
  if (e == end) {
    out.append(buffer, end);
    return;
  }
  // "e" and the sign, then the exponent's digits padded to three.
  char *const digits = e + 2;
  out.append(buffer, digits);
  out.append(std::size_t(std::max<std::ptrdiff_t>(0, NumberTextExponentDigits - (end - digits))),
             '0');
  out.append(digits, end);
}

void AppendEvaluatorNumberText(std::string &out, std::int32_t value) {
  AppendIntegerText(out, value);
}

void AppendEvaluatorNumberText(std::string &out, std::uint32_t value) {
  AppendIntegerText(out, value);
}

} // namespace Qelvane::Evaluable
