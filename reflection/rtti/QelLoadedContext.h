// The context of one pass of post-load handlers (one NDF load). Handlers may defer work into the
// context's write port instead of doing it at once; the context opens that port on first use,
// makes it the thread's current write port while it lives, and when it ends waits until every
// deferred call, and everything those calls pushed in turn, has run. So the work deferred by one
// load is finished when the load's context is gone.
#pragma once

#include "core/memory/RefPtr.h"

#include <cstdint>

namespace Qelvane {
class TSoftwareCommandBufferCompletionPort;
class TSoftwareCommandBufferWritePort;
} // namespace Qelvane

namespace Qelvane::RTTI {

class TQelLoadedContext {
public:
  // Name of the context's completion port.
  static constexpr const char *WritePortName = "QelLoadedWritePort";
  // A wait on the port longer than this is reported as long.
  static constexpr std::uint32_t PortWarningPeriodMs = 30000;
  // Priority level at which the port runs its calls.
  static constexpr int PortPriorityLevel = 4;

  // No port yet.
  TQelLoadedContext();
  // With a port: restores the thread's previous write port, then waits until all the deferred
  // work has run and frees the port. Runs on the thread that made the context.
  virtual ~TQelLoadedContext();
  TQelLoadedContext(const TQelLoadedContext &) = delete;
  TQelLoadedContext &operator=(const TQelLoadedContext &) = delete;

  // The context's write port, opened on first use on the command-buffer evaluator (the
  // multi-threaded one, else the immediate one) and made the calling thread's current write
  // port. Throws EException when the command-buffer system is not running.
  TSoftwareCommandBufferWritePort *GetWritePort();

private:
  // The thread's write port before the context installed its own.
  refptr<TSoftwareCommandBufferWritePort> SavedWritePort;
  TSoftwareCommandBufferCompletionPort *Port = nullptr;
  refptr<TSoftwareCommandBufferWritePort> WritePort;
};

} // namespace Qelvane::RTTI
