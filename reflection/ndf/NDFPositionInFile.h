// Where an NDF value came from in its source text: the data tools keep one per loaded object so
// that a report can point at the file, line and column. Positions are pooled; a holder is a plain
// pointer that becomes null once the positions are released to save memory, and its text then says
// so.
#pragma once

#include "core/memory/PoolAllocation.h"
#include "core/runtime/FileName.h"
#include "core/runtime/QelString.h"

#include <cstddef>
#include <cstdint>

namespace Qelvane {

struct TNDFPositionInFile {
  // The text is formatted into a buffer of this many characters (the terminator included).
  static constexpr std::size_t TextBufferSize = 2048;

  TFileName File;
  std::uint16_t Line = 0;
  std::uint16_t Column = 0;

  // "@file:<file>@(<line>:<column>)", cut to the buffer.
  TQelString<char> ToText() const;
  // The holder's position as text; "Info was flushed" when it was released (null).
  static TQelString<char> ToText(const TNDFPositionInFile *holder);

  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TNDFPositionInFile)
};

} // namespace Qelvane
