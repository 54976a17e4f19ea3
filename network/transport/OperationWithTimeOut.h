// An operation with a time-out: one multi-step exchange of the online client with the outside
// world (a connection, a request, a name look-up), launched once, updated on every tick of its
// manager while it runs, and ended exactly once, by finishing, by timing out or by being killed,
// after which it deletes itself. Operations are created with new and belong to their manager from
// their launch on; they run entirely on the thread that drives the manager.
#pragma once

#include <cstdint>

namespace Qelvane::Network {

class TOperationWithTimeOutManager;

class TOperationWithTimeOut {
public:
  // The id of no operation (a refused launch).
  static constexpr std::int32_t kNoOperation = -1;

  // Not running until launched; the time-out is in milliseconds.
  TOperationWithTimeOut(TOperationWithTimeOutManager &manager, double timeOutMilliseconds);
  virtual ~TOperationWithTimeOut() = default;
  TOperationWithTimeOut(const TOperationWithTimeOut &) = delete;
  TOperationWithTimeOut &operator=(const TOperationWithTimeOut &) = delete;

  // Stamps the start, takes an id and starts the work: the id, or kNoOperation when
  // OnOperationLaunched refused (the operation is deleted then, no end hook called).
  std::int32_t Launch();
  // The normal end: unregisters, calls OnOperationTerminated, deletes the operation.
  void Terminate();
  // The cancelled end: calls OnKilled, unregisters, deletes the operation.
  void Kill();
  // When more milliseconds than the time-out have passed since the start at that counter value:
  // unregisters, calls OnTimeOut, deletes the operation and answers true. Else false.
  bool CheckTimeOut(std::uint64_t now);
  // Ends the operation by its time-out at once.
  void TimeOutNow();

  std::int32_t GetId() const { return Id; }
  bool IsRunning() const { return Running; }
  double GetTimeOut() const { return TimeOut; }
  std::uint64_t GetStartTime() const { return StartTime; }
  TOperationWithTimeOutManager &GetManager() const { return Manager; }

protected:
  // Starts the work; false refuses the launch.
  virtual bool OnOperationLaunched() = 0;
  // The operation ended normally.
  virtual void OnOperationTerminated() = 0;
  // The time-out passed before the end.
  virtual void OnTimeOut() = 0;
  // The operation was cancelled.
  virtual void OnKilled() = 0;
  // One tick of the manager while the operation runs and has not timed out.
  virtual void Update() = 0;

private:
  friend class TOperationWithTimeOutManager;
  void Unregister();

  TOperationWithTimeOutManager &Manager;
  std::uint64_t StartTime = 0;
  double TimeOut;
  std::int32_t Id = kNoOperation;
  bool Running = false;
};

} // namespace Qelvane::Network
