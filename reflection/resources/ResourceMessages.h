// How resource descriptors report faulty file names in data: an error box with the ignore set,
// captioned "Quit game ?", keyed by the reporting check's source line. Loading goes on; the
// descriptor concerned is simply not filled.
#pragma once

#include "core/runtime/MessageBox.h"

#include <cstdint>

namespace Qelvane {

class TStringStreamable;

// Keys of the ignore-always memory of the descriptor checks, one per check.
inline constexpr std::int32_t ResourceLineUndefinedFileName = 123;
inline constexpr std::int32_t ResourceLineEmptyListEntry = 167;
inline constexpr std::int32_t ResourceLineEmptyMapKey = 214;
inline constexpr std::int32_t ResourceLineEmptyMapFileName = 221;
inline constexpr std::int32_t ResourceLineMapFileNotFound = 230;

// Shows the box with the format and its optional parameter %1; returns the box's answer.
EMessageBoxResult ShowResourceMessage(std::int32_t sourceLine, const char16_t *format,
                                      const TStringStreamable *parameter);

} // namespace Qelvane
