#pragma once
// The numbered-parameter formatter behind every message of the engine (boxes, exceptions,
// assertion texts, log lines). A format names its parameters %1 to %9; "%%" writes one "%".
// Placeholders are single digits: "%10" is parameter 1 followed by "0".
//
// A placeholder beyond the parameter count, or "%" before anything but a digit or "%", is reported
// in a message box and formatting goes on; "%0" throws EException.
#include "core/runtime/QelString.h"

#include <ios>

namespace Qelvane {

class TStringStreamable;

// Called with the output stream's state before anything is written (precision, width, number
// formatting); null sets nothing up.
using TFormatStreamSetUp = void (*)(std::ios_base &stream);

// Formats a narrow format into out (null when the result is empty); parameters write themselves
// to a narrow stream.
void FormatWithParameters(TQelString<char> &out, const char *format,
                          const TStringStreamable *const *parameters, int count,
                          TFormatStreamSetUp setUp = nullptr);

// Formats a wide format into out; parameters write themselves to a wide stream.
void FormatWithParametersWide(TQelString<char16_t> &out, const char16_t *format,
                              const TStringStreamable *const *parameters, int count,
                              TFormatStreamSetUp setUp = nullptr);

} // namespace Qelvane
