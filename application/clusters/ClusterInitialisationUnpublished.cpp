#include "application/clusters/ClusterInitialisationUnpublished.h"

#include "core/platform/DebugOutput.h"
#include "core/platform/System.h"
#include "core/runtime/Exception.h"
#include "core/runtime/LoadingManager.h"
#include "core/runtime/MessageBox.h"
#include "core/runtime/StringStreamable.h"

#include <initializer_list>
#include <new>
#include <stdexcept>
#include <typeinfo>

namespace Qelvane {

namespace {

// Positions of the two failure boxes in the ignore-always memory.
constexpr std::int32_t kClusterRunFailureLine = 1;
constexpr std::int32_t kClusterCleanUpFailureLine = 2;

void ShowClusterFailure(std::int32_t line, const char *format,
                        std::initializer_list<TQelString<char>> texts) {
  const TQelString<char> *values = texts.begin();
  const TStringStreamableImpl<TQelString<char>> p1(values[0]);
  const TStringStreamableImpl<TQelString<char>> p2(texts.size() > 1 ? values[1] : values[0]);
  const TStringStreamableImpl<TQelString<char>> p3(texts.size() > 2 ? values[2] : values[0]);
  const TStringStreamable *parameters[] = {&p1, &p2, &p3};
  ClusterDetail::ClusterErrorBox(line).Show(format, parameters, static_cast<int>(texts.size()));
}

TQelString<char> ClusterTypeNameOf(const std::type_info &type) {
  return RTTI::DemangledTypeName(type.name());
}

} // namespace

TMessageBoxDescription ClusterDetail::ClusterErrorBox(std::int32_t line) {
  TMessageBoxDescription box;
  box.SourceLine = line;
  box.Icon = MBI_Error;
  box.Buttons = MBB_IgnoreOnceIgnoreAlwaysQuit;
  box.Caption = "Quit game ?";
  return box;
}

TQelString<char> TClusterInitialisationUnpublished::GetTypeName() const {
  return ClusterTypeNameOf(typeid(*this));
}

TQelString<char> TClusterInitialisationUnpublished::GetTypeNameAndAddress() const {
  return RTTI::TClassWithVirtualDestructor::GetDebugName();
}

void TClusterInitialisationUnpublished::BreakIfAsked() const {
  if (!BreakOnEvent) {
    return;
  }
  Platform::WriteDebugOutput("Cluster breaking on event...");
  if (Platform::IsDebuggerAttached()) {
    Platform::BreakIntoDebugger();
  }
}

void TClusterInitialisationUnpublished::DoRun() {
  BreakIfAsked();
}

void TClusterInitialisationUnpublished::DoCleanUp() {
  BreakIfAsked();
}

void TClusterInitialisationUnpublished::RunSteps() {
  Running = true;
  if (TLoadingManager *loading = TLoadingManager::GetInstance()) {
    loading->Tick();
  }
  try {
    DoRun();
  } catch (const EException &failure) {
    ShowClusterFailure(kClusterRunFailureLine,
                       "Une exception %1 non catchée a été lancée dans le Run du cluster %2!\n%3",
                       {failure.GetDebugName(), GetTypeNameAndAddress(),
                        TQelString<char>(failure.what())});
    throw;
  } catch (const std::bad_alloc &) {
    ShowClusterFailure(kClusterRunFailureLine,
                       "OUT OF MEMORY!\nIl n'y a pas grand chose à faire, mais vous pouvez tenter "
                       "de relancer le jeu en désactivant des fonctionnalités.\n",
                       {TQelString<char>()});
    throw;
  } catch (const std::exception &failure) {
    ShowClusterFailure(
        kClusterRunFailureLine,
        "Une exception de type %1 non catchée a été lancée dans le Run du cluster %2!\n%3",
        {ClusterTypeNameOf(typeid(failure)), GetTypeNameAndAddress(),
         TQelString<char>(failure.what())});
    throw;
  } catch (...) {
    ShowClusterFailure(kClusterRunFailureLine,
                       "Une erreur inconnue non catchée a été lancée dans le Run du cluster %1!\n",
                       {GetTypeNameAndAddress()});
    throw;
  }
  Running = false;
  RunDone = true;
  CleanedUp = false;
  if (LaunchCleanUpAfterRun) {
    CleanUp();
  }
}

void TClusterInitialisationUnpublished::CleanUpSteps() {
  if (!RunDone || CleanedUp) {
    return;
  }
  if (TLoadingManager *loading = TLoadingManager::GetInstance()) {
    loading->Tick();
  }
  try {
    DoCleanUp();
  } catch (const EException &failure) {
    ShowClusterFailure(
        kClusterCleanUpFailureLine,
        "Une exception de type %1 non catchée a été lancée dans le CleanUp du cluster %2!\n%3",
        {ClusterTypeNameOf(typeid(failure)), GetTypeName(), TQelString<char>(failure.what())});
    throw;
  } catch (const std::exception &failure) {
    const TQelString<char> type = ClusterTypeNameOf(typeid(failure));
    ShowClusterFailure(kClusterCleanUpFailureLine,
                       "Une %1 non catchée a été lancée dans le CleanUp du cluster %2!",
                       {type, GetTypeName()});
    // The caller gets a standard exception that carries the text of the box.
    TQelString<char> text("Une ");
    text += type;
    text += " non catchée a été lancée dans le CleanUp du cluster ";
    text += GetTypeName();
    text += "!";
    throw std::runtime_error(text.c_str());
  } catch (...) {
    ShowClusterFailure(
        kClusterCleanUpFailureLine,
        "Une erreur inconnue non catchée a été lancée dans le CleanUp du cluster %1!\n",
        {GetTypeName()});
    throw;
  }
  CleanedUp = true;
  RunDone = false;
}

void TClusterInitialisationUnpublished::Run() {
  RunSteps();
}

void TClusterInitialisationUnpublished::CleanUp() {
  CleanUpSteps();
}

} // namespace Qelvane
