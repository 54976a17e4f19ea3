#pragma once
// The owner of the frame loop. The application-run step builds the game's run object (a subclass
// that supplies the frame and the quit test) and calls Application_Run, which returns when the
// game quits or after a failure has been reported to the player. The base fixes the loop, the
// hooks around it and the handling of failures: a lost graphics device ends the process with exit
// code 7; any other failure is shown under "Quit game ?" and ends the loop. Main thread only.
#include <atomic>
#include <cstdint>

namespace Qelvane {

class TApplicationRun {
public:
  // Exit code of a process whose graphics device cannot be (re)initialised.
  static constexpr int GraphicDeviceLostExitCode = 7;

  TApplicationRun() = default;
  virtual ~TApplicationRun() = default;
  TApplicationRun(const TApplicationRun &) = delete;
  TApplicationRun &operator=(const TApplicationRun &) = delete;

  // Called after the last frame; nothing here.
  virtual void OnEnd() {}
  // Called after a failure has been reported; nothing here.
  virtual void OnError() {}
  // Asked before every frame; never quits here.
  virtual bool ShouldQuit() { return false; }
  // Called once before the first frame: stores the start time.
  virtual void OnStart();
  // Runs the frames until the quit test answers true (see the header comment for failures).
  virtual void Application_Run();
  // One frame; nothing here.
  virtual void RunFrame() {}

  // Performance-counter ticks at the start hook; 0 before it.
  std::uint64_t GetStartTime() const { return StartTime; }

private:
  void RunLoop();

  std::uint64_t StartTime = 0;
};

// Frames run by every Application_Run of the process (read by other subsystems).
std::int32_t GetApplicationFrameCount();

namespace ApplicationRunDetail {
extern std::atomic<std::int32_t> FrameCount;
} // namespace ApplicationRunDetail

} // namespace Qelvane
