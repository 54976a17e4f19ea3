#pragma once
// The Run/CleanUp protocol of every start-up, loading and shut-down step of the engine. A cluster
// runs its own work in DoRun and undoes it in DoCleanUp; Run and CleanUp keep the state flags, tick
// the loading screen and turn what escapes the work into an error box before passing it on.
// Clusters nest (see TClusterInitialisationWithSubClusters), so the whole start-up is one tree run
// by the program entry and cleaned up by it before the process ends. Main thread only.
#include "core/runtime/ClassWithVirtualDestructor.h"
#include "core/runtime/MessageBox.h"
#include "core/runtime/QelString.h"

#include <cstdint>

namespace Qelvane {

class TClusterInitialisationUnpublished : public RTTI::TClassWithVirtualDestructor {
public:
  TClusterInitialisationUnpublished() = default;
  TClusterInitialisationUnpublished(const TClusterInitialisationUnpublished &) = default;
  TClusterInitialisationUnpublished &operator=(const TClusterInitialisationUnpublished &) = default;
  ~TClusterInitialisationUnpublished() override = default;

  // The class's run-time type name.
  virtual TQelString<char> GetTypeName() const;
  // The step's own work; the default honours BreakOnEvent only.
  virtual void DoRun();
  // Undoes the step's work; the default honours BreakOnEvent only.
  virtual void DoCleanUp();
  // Runs the step (DoRun), reporting and rethrowing its failures; cleans up at once when
  // LaunchCleanUpAfterRun is set.
  virtual void Run();
  // Undoes a successful run (DoCleanUp); does nothing in any other state.
  virtual void CleanUp();

  bool IsRunning() const { return Running; }
  bool IsRunDone() const { return RunDone; }
  bool IsCleanedUp() const { return CleanedUp; }

  // Developer switch: the default steps break into an attached debugger.
  bool BreakOnEvent = false;
  // Clean up right after a successful run.
  bool LaunchCleanUpAfterRun = false;

protected:
  // The unreported base Run and CleanUp bodies, for the derived forms.
  void RunSteps();
  void CleanUpSteps();
  // "<type>@<address>" of this cluster.
  TQelString<char> GetTypeNameAndAddress() const;

private:
  void BreakIfAsked() const;

  bool Running = false;
  bool CleanedUp = true;
  bool RunDone = false;
};

namespace ClusterDetail {

// The ignorable error box ("Quit game ?") of cluster reports, under its own line of the
// ignore-always memory.
TMessageBoxDescription ClusterErrorBox(std::int32_t line);

} // namespace ClusterDetail

} // namespace Qelvane
