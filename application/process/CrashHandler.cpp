#include "application/process/CrashHandler.h"

#include "core/platform/CrashHelper.h"
#include "core/platform/CrashSignals.h"
#include "core/platform/DebugOutput.h"
#include "core/platform/Files.h"
#include "core/platform/System.h"
#include "core/platform/store/StoreClient.h"
#include "core/runtime/BuildStamp.h"
#include "core/runtime/Clipboard.h"
#include "core/runtime/GameModeReplay.h"
#include "core/runtime/MessageBox.h"
#include "core/runtime/UnicodeConversion.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>

namespace Qelvane {

namespace {

// Room of the dump path: a path of the system, not the 260 characters of older systems.
constexpr std::size_t kCrashDumpPathSize = 4096;
// Frames the report walks: the lines it prints and one more, to know the stack went on.
constexpr std::uint32_t kCrashFramesWalked = kCrashReportStackLines + 1;
// The store's minidump names its build by the revision's last six digits.
constexpr std::uint32_t kStoreBuildIdModulus = 1000000;
// How long the report waits for the helper's symbols: reading a large program's debugging
// information the first time takes a while, and the watchdog ends the report after 20 s.
constexpr int kCrashSymbolsTimeoutMilliseconds = 10000;
// Room of the helper's answer: 41 lines of a name (at most 1 KiB), a file and a line.
constexpr std::size_t kCrashSymbolRoom = 64 * 1024;
constexpr char16_t kCrashBoxCaption[] = u"Crash!";

// The state of the handler, all prepared when it is installed.
struct TCrashHandlerState {
  std::atomic<bool> Installed{false};
  std::atomic<bool> PlainOnly{false};
  // Taken by the first report; later faults wait for the end.
  std::atomic<bool> Reporting{false};
  std::uint32_t Revision = 0;
  char TemporaryFolder[kCrashDumpPathSize] = {};
  std::atomic<std::uint64_t> RandomState{0};
  std::atomic<unsigned> WatchdogSeconds{kCrashReportWatchdogSeconds};
};

TCrashHandlerState gCrash;
// The report buffers are too large for an alternate signal stack.
TCrashReport gCrashReport;
char gCrashDumpPath[kCrashDumpPathSize];
void *gCrashFrames[kCrashFramesWalked];
// The frames as the report looks them up, and what the helper answered for them.
void *gCrashLookedUp[kCrashFramesWalked];
Platform::CrashFrameSymbol gCrashSymbols[kCrashFramesWalked];
std::uint32_t gCrashSymbolCount = 0;
char gCrashSymbolRoom[kCrashSymbolRoom];
char16_t gCrashBoxUnits[kCrashBoxTextSize];

void WriteBoth(const char *debugText, const char *outputText) {
  Platform::WriteDebugOutput(debugText);
  Platform::WriteStandardOutput(outputText, std::strlen(outputText));
}

// Symbols of the frames looked up before the report was built (the helper answered for them).
void LookUpCrashSymbol(const void *returnAddress, const char *&name, const char *&file, int &line) {
  for (std::uint32_t i = 0; i < gCrashSymbolCount; ++i) {
    if (gCrashLookedUp[i] == returnAddress) {
      name = gCrashSymbols[i].name;
      file = gCrashSymbols[i].file;
      line = gCrashSymbols[i].line;
      return;
    }
  }
}

// The report's frames as BuildCrashReport looks them up (the faulting instruction one byte on),
// their symbols asked of the helper: nothing here allocates or locks.
void LookUpCrashFrames(void *const *frames, std::uint32_t count, bool firstIsInstruction) {
  for (std::uint32_t i = 0; i < count; ++i) {
    gCrashLookedUp[i] = static_cast<char *>(frames[i]) + (i == 0 && firstIsInstruction ? 1 : 0);
  }
  gCrashSymbolCount = count;
  Platform::LookUpCrashSymbols(gCrashLookedUp, count, gCrashSymbols, gCrashSymbolRoom,
                               sizeof(gCrashSymbolRoom), kCrashSymbolsTimeoutMilliseconds);
}

// The box text in UTF-16 without allocating; a byte that does not decode becomes '?'.
std::size_t CrashBoxUnits(const char *text) {
  const char *at = text;
  const char *const end = text + std::strlen(text);
  std::size_t units = 0;
  while (at < end && units + 2 <= std::size(gCrashBoxUnits)) {
    char16_t decoded[2];
    int count = 0;
    if (DecodeUtf8Step(at, end, decoded, count) == EUnicodeStep::Ok) {
      for (int i = 0; i < count; ++i) {
        gCrashBoxUnits[units++] = decoded[i];
      }
    } else {
      gCrashBoxUnits[units++] = u'?';
      ++at;
    }
  }
  return units;
}

// The "Crash!" box, shown by the helper; without a helper, written to the standard error as a
// box without a display is. The answer: OK, or Cancel when nobody could be asked.
int PresentCrashBox() {
  const std::size_t units = CrashBoxUnits(gCrashReport.BoxText);
  // A shown box waits for its user: the watchdog pauses while it is up.
  Platform::ArmWatchdog(0, kCrashExitCode);
  const int answer = Platform::PresentBoxInCrashHelper(
      kCrashBoxCaption, std::size(kCrashBoxCaption) - 1, gCrashBoxUnits, units, MBB_OkCancel);
  Platform::ArmWatchdog(gCrash.WatchdogSeconds.load(), kCrashExitCode);
  if (answer == Platform::kCrashBoxNoHelper) {
    static const char caption[] = "Crash!: ";
    Platform::WriteStandardError(caption, sizeof(caption) - 1);
    Platform::WriteStandardError(gCrashReport.BoxText, std::strlen(gCrashReport.BoxText));
  }
  return answer > 0 ? answer : MBA_Cancel;
}

// The next number of the dump names: a 64-bit xorshift over the per-process seed.
std::uint32_t NextCrashRandom() {
  std::uint64_t state = gCrash.RandomState.load();
  std::uint64_t next;
  do {
    next = state;
    next ^= next << 13;
    next ^= next >> 7;
    next ^= next << 17;
  } while (!gCrash.RandomState.compare_exchange_weak(state, next));
  return static_cast<std::uint32_t>(next >> 32);
}

void OnFault(const Platform::FaultRecord &fault) {
  if (gCrash.PlainOnly.load()) {
    PlainExceptionFilter(fault);
  }
  CrashExceptionFilter(fault);
}

// An exception that left a thread's body or main: reported like a fault of unknown kind.
[[noreturn]] void OnTerminate() {
  Platform::FaultRecord fault;
  fault.kind = Platform::FaultKind::Other;
  OnFault(fault);
  std::abort();
}

} // namespace

void MakeCrashDumpPath(char *path, std::size_t size) {
  std::snprintf(path, size, "%s%06u_%s_%x.dmp", gCrash.TemporaryFolder, gCrash.Revision,
                kCrashBuildName, NextCrashRandom());
}

void InstallCrashHandler() {
  if (gCrash.Installed.load() || gCrash.PlainOnly.load()) {
    return;
  }
  std::string folder = Platform::TemporaryFolder();
  Platform::CreateFolders(folder);
  if (folder.empty() || folder.back() != '/') {
    folder += '/';
  }
  std::snprintf(gCrash.TemporaryFolder, sizeof(gCrash.TemporaryFolder), "%s", folder.c_str());
  gCrash.Revision = GetBuildRevision();
  std::uint64_t seed = Platform::ProcessUniqueSeed();
  gCrash.RandomState.store(seed != 0 ? seed : 1);

  Platform::WriteDebugOutput("Trying to load DbgHelp.dll for debugging services.\n");
  // The helper that reads the symbols after a fault is forked now, while the process is sound,
  // and before the fault handlers, which it does not take over.
  if (!Platform::StartCrashHelper()) {
    Platform::WriteDebugOutput(
        "Impossible de loader DbgHelp.dll, on ne pourra pas faire de MiniDump!\n");
    gCrash.PlainOnly.store(true);
    Platform::InstallFaultHandlers(&OnFault);
    return;
  }
  Platform::WriteDebugOutput(
      "DbgHelp.dll successfully loaded, now setting the Unhandled Exception Filter.\n");
  gCrash.Installed.store(true);
  Platform::InstallFaultHandlers(&OnFault);
  std::set_terminate(&OnTerminate);
}

bool IsCrashHandlerInstalled() {
  return gCrash.Installed.load();
}

void SetCrashReportWatchdogSeconds(unsigned seconds) {
  gCrash.WatchdogSeconds.store(seconds != 0 ? seconds : kCrashReportWatchdogSeconds);
}

void CrashExceptionFilter(const Platform::FaultRecord &fault) {
  bool expected = false;
  if (!gCrash.Reporting.compare_exchange_strong(expected, true)) {
    // One report at a time: the buffers are the process's. The first report ends the process.
    Platform::WaitForProcessEnd();
  }
  Platform::ArmWatchdog(gCrash.WatchdogSeconds.load(), kCrashExitCode);
  WriteBoth("Entering Qelvane Unhandled Exception Filter...",
            "Entering Qelvane Unhandled Exception Filter...\n");
  if (!gCrash.Installed.load()) {
    WriteBoth("Qelvane Exception Filter is disabled, go on...",
              "Qelvane Exception Filter is disabled, go on...");
    Platform::ArmWatchdog(0, kCrashExitCode);
    gCrash.Reporting.store(false);
    return;
  }
  const bool storeNotRunning = !Platform::Store::IsRunning();

  MakeCrashDumpPath(gCrashDumpPath, sizeof(gCrashDumpPath));
  const bool dumped = Platform::WriteFaultDump(gCrashDumpPath, fault);
  if (!dumped) {
    Platform::WriteDebugOutput("Can't create core dump file!\n");
  }

  char name[kExceptionNameSize];
  const TExceptionRecord record = ExceptionRecordOfFault(fault);
  TCrashReportInput input;
  input.ExceptionName = GetExceptionName(record, name);
  input.FrameCount = Platform::CaptureFaultStack(fault, gCrashFrames, kCrashFramesWalked);
  input.Frames = gCrashFrames;
  input.FirstFrameIsInstruction = fault.instruction != nullptr;
  LookUpCrashFrames(gCrashFrames, input.FrameCount, input.FirstFrameIsInstruction);
  input.Time = Platform::GetLocalTime();
  input.DumpPath = dumped ? gCrashDumpPath : nullptr;
  input.OfferMail = storeNotRunning;
  BuildCrashReport(input, &LookUpCrashSymbol, gCrashReport);

  static char framed[kCrashBoxTextSize + 128];
  const int length = std::snprintf(
      framed, sizeof(framed),
      "####UNHANDLED EXCEPTION START####\r\n%s\r\n####UNHANDLED EXCEPTION END####\r\n",
      gCrashReport.BoxText);
  Platform::WriteStandardOutput(framed, length > 0 && std::size_t(length) < sizeof(framed)
                                            ? std::size_t(length)
                                            : std::strlen(framed));
  Platform::WriteDebugOutput("Unhandled exception!\n");
  Platform::WriteDebugOutput(gCrashReport.BoxText);

  CopyTextToClipboard(nullptr, gCrashReport.BoxText, std::strlen(gCrashReport.BoxText));

  const int answer = PresentCrashBox();
  if (dumped && answer == MBA_Ok && storeNotRunning) {
    SendDumpByMail(gCrashReport.Report, gCrashDumpPath);
  }
  WriteStoreMiniDump(gCrashDumpPath);
  Platform::TerminateProcess(kCrashExitCode);
}

void PlainExceptionFilter(const Platform::FaultRecord &) {
  Platform::ArmWatchdog(gCrash.WatchdogSeconds.load(), kCrashExitCode);
  MakeCrashDumpPath(gCrashDumpPath, sizeof(gCrashDumpPath));
  WriteStoreMiniDump(gCrashDumpPath);
  Platform::TerminateProcess(kCrashExitCode);
}

void SendDumpByMail(const char *, const char *) {
  Platform::WriteDebugOutput("Sending core dump by mail...\n");
  // There is no system mail interface to load on this platform.
  Platform::WriteDebugOutput("Error: can't load mapi32.dll!\n");
}

void WriteStoreMiniDump(const char *dumpPath) {
  const std::uint32_t revision = gCrash.Revision != 0 ? gCrash.Revision : GetBuildRevision();
  if (revision == 0) {
    return;
  }
  const TGameModeReplay *replay = TGameModeReplay::GetInstance();
  static char comment[512];
  std::snprintf(comment, sizeof(comment),
                "%s: Branch = %s, Revision = %u, ReplayMode = %d, Additional = %s", kCrashBuildName,
                GetBranchName(), revision, replay != nullptr && replay->IsReplayMode() ? 1 : 0,
                GetVersionAdditionalInfo());
  Platform::Store::SetMiniDumpComment(comment);
  Platform::Store::WriteMiniDump(0, revision % kStoreBuildIdModulus, dumpPath);
}

} // namespace Qelvane

// A call of a pure virtual function (an object used while it is built or destroyed) ends in the
// report of an access violation, with the caller on the stack.
extern "C" void __cxa_pure_virtual() {
  if (Qelvane::IsCrashHandlerInstalled()) {
    Qelvane::Platform::RaiseAccessViolation();
  }
  std::abort();
}
