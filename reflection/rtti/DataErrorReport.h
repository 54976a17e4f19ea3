// How the reflection reports a fault in class registrations or in data: an error box captioned
// "Quit game ?" through the engine's message-box service, after which the operation goes on with
// the faulty element skipped; or, for faults the data may have without harm, an information box
// captioned "Info".
#pragma once

#include "core/runtime/QelString.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace Qelvane {
class TStringStreamable;
} // namespace Qelvane

namespace Qelvane::RTTI {

// Shows the error box: a wide format with numbered parameters %1, %2...; the source line is the
// key of the box's "Ignore always" memory.
void ReportDataError(std::int32_t sourceLine, const char16_t *format,
                     std::initializer_list<const TStringStreamable *> parameters);

// Shows the information box ("Info", one "Ok" button) the same way.
void ReportDataInfo(std::int32_t sourceLine, const char16_t *format,
                    std::initializer_list<const TStringStreamable *> parameters);

// Bytes read from data (a class or property name of a file) as a message may show them: valid
// UTF-8 as it is, every byte that starts no valid sequence replaced by U+FFFD. The message boxes
// take UTF-8, and one stray byte would otherwise turn the whole text empty.
TQelString<char> DataTextForMessage(const char *bytes, std::size_t length);

} // namespace Qelvane::RTTI
