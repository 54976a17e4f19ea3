// What one worker thread of the scanning job pool keeps between scan batches: the game's scanner
// derives its own context (scratch buffers, candidate lists). The scanner manager makes one per
// worker at its construction, binds it to its thread and destroys it with itself, so no batch
// allocates or shares scratch memory with another thread.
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
