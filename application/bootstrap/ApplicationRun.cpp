#include "application/bootstrap/ApplicationRun.h"

#include "application/clusters/ClusterInitialisationUnpublished.h"
#include "core/platform/Clock.h"
#include "core/platform/System.h"
#include "core/runtime/ClassWithVirtualDestructor.h"
#include "core/runtime/Exception.h"
#include "core/runtime/GraphicInit.h"
#include "core/runtime/LoadingManager.h"
#include "core/runtime/MessageBox.h"
#include "core/runtime/StringStreamable.h"

#include <exception>
#include <typeinfo>

namespace Qelvane {

std::atomic<std::int32_t> ApplicationRunDetail::FrameCount{0};

namespace {

// Position of the failure report in the ignore-always memory (after the cluster reports).
constexpr std::int32_t kApplicationRunFailureLine = 30;

void ApplicationRunSetLoading(bool loading) {
  if (TLoadingManager *manager = TLoadingManager::GetInstance()) {
    manager->SetEnabled(loading);
  }
}

void ApplicationRunReport(const TQelString<char> &typeName, const TQelString<char> &message) {
  const TMessageBoxDescription box = ClusterDetail::ClusterErrorBox(kApplicationRunFailureLine);
  const TStringStreamableImpl<TQelString<char>> p1(typeName);
  const TStringStreamableImpl<TQelString<char>> p2(message);
  const TStringStreamable *parameters[] = {&p1, &p2};
  ShowMessageBox(box,
                 u"Press ignore will relaunch the map, but you will probably encounter the same "
                 u"exception again.\n Unhandled %1 in TApplicationRun::Application_Run : %2",
                 parameters, 2);
}

[[noreturn]] void ApplicationRunGraphicDeviceLost(const EGraphicInit &failure) {
  TQelString<char> text("Critical error: could not (re)init graphic device\n\nReason:\n");
  text += failure.GetNarrowMessage();
  text += "\n\nexiting...";
  TMessageBoxDescription box;
  box.Icon = MBI_Error;
  box.Buttons = MBB_Ok;
  box.Caption = "Error";
  const TStringStreamableImpl<TQelString<char>> p1(text);
  const TStringStreamable *parameters[] = {&p1};
  box.Show("%1", parameters, 1);
  Platform::TerminateProcess(TApplicationRun::GraphicDeviceLostExitCode);
}

} // namespace

std::int32_t GetApplicationFrameCount() {
  return ApplicationRunDetail::FrameCount.load(std::memory_order_relaxed);
}

void TApplicationRun::OnStart() {
  StartTime = Platform::PerformanceCounter();
}

void TApplicationRun::RunLoop() {
  OnStart();
  ApplicationRunSetLoading(false);
  while (!ShouldQuit()) {
    RunFrame();
    ApplicationRunDetail::FrameCount.fetch_add(1, std::memory_order_relaxed);
  }
  OnEnd();
  ApplicationRunSetLoading(true);
}

void TApplicationRun::Application_Run() {
  try {
    RunLoop();
  } catch (const EGraphicInit &failure) {
    ApplicationRunGraphicDeviceLost(failure);
  } catch (const EException &failure) {
    ApplicationRunReport(RTTI::DemangledTypeName(typeid(failure).name()),
                         failure.GetNarrowMessage());
    OnError();
  } catch (const std::exception &failure) {
    ApplicationRunReport(RTTI::DemangledTypeName(typeid(failure).name()),
                         TQelString<char>(failure.what()));
    OnError();
  }
}

} // namespace Qelvane
