// Counting semaphore with a maximum, like the Win32 one: waits take units, any thread may give
// units back, and giving back more than the maximum allows is refused without changing the count.
#pragma once

#include "core/platform/Waitable.h"

namespace Qelvane::Platform {

class Semaphore final : public Waitable {
public:
  // initialCount must not exceed maximumCount (it is clamped to it); maximumCount is at least 1.
  Semaphore(std::int32_t initialCount, std::int32_t maximumCount);
  ~Semaphore();

  // Gives back count units (count >= 1). Refused (false, count unchanged) when the result would
  // pass the maximum or count is not positive; stores the count before the release when asked.
  bool Release(std::int32_t count = 1, std::int32_t *previousCount = nullptr);
  // The number of units available now.
  std::int32_t Count() const;
  // The maximum given at construction.
  std::int32_t MaximumCount() const { return maximum_; }

private:
  bool IsAvailableLocked(std::uint32_t thread) const override;
  void TakeLocked(std::uint32_t thread) override;

  std::int32_t count_;
  const std::int32_t maximum_;
};

} // namespace Qelvane::Platform
