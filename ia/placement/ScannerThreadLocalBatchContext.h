// What one worker thread of the scanning job pool keeps between scan batches: the scanner
// manager's context derives from it and carries the reverse scan's scratch (terrain runs,
// candidate lists). The manager makes one per worker at its construction, binds it to its thread
// and destroys it with itself, so no batch allocates or shares scratch memory with another thread.
#pragma once

namespace Qelvane::IA {

class TScannerThreadLocalBatchContext {
public:
  TScannerThreadLocalBatchContext() = default;
  TScannerThreadLocalBatchContext(const TScannerThreadLocalBatchContext &) = delete;
  TScannerThreadLocalBatchContext &operator=(const TScannerThreadLocalBatchContext &) = delete;
  virtual ~TScannerThreadLocalBatchContext() = default;
};

} // namespace Qelvane::IA
