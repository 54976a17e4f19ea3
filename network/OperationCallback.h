// The end of an asynchronous operation (a save, a load, a profile write, a network request): the
// operation calls its callback once, with its result, when it ends, and the callback deletes
// itself in that call. Deleting a callback whose operation never ended is also an end: wrappers
// that count or lock something undo it in their destructor, so no count stays open.
#pragma once

#include <cstdint>

namespace Qelvane {

class TOperationCallback {
public:
  // The result of an operation that failed.
  static constexpr std::int32_t kResultFailed = 2;

  TOperationCallback() = default;
  TOperationCallback(const TOperationCallback &) = delete;
  TOperationCallback &operator=(const TOperationCallback &) = delete;
  virtual ~TOperationCallback() = default;
  // The operation ended with the result; the callback is deleted by the call.
  virtual void Execute(std::int32_t result) = 0;
};

} // namespace Qelvane
