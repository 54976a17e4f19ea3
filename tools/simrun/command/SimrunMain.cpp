// simrun: the simulation without display. It starts the engine, mounts the built data pack as
// "Plovar", loads the simulation's data (and with --map a generated test map's data, whose map
// information each run loads into its world), and runs the native game flow through the command
// manager, printing one line per deterministic tick. Message boxes are printed as messages. Traces of equal options are equal across
// runs, frame lengths, memory layouts and builds, between a recorded battle and its replay, and
// between two peers playing in lockstep; the determinism tests compare them. With two peers the
// process forks before anything starts: the child is the second player, linked by a socket pair.
#include "core/commandbuffers/SoftwareCommandBufferSystem.h"
#include "core/commandbuffers/TheadLocalSoftwareCommandBufferSystemData.h"
#include "core/files/DataPackComponent.h"
#include "core/files/FileSystemComponentRealDisk.h"
#include "core/files/VirtualFileSystem.h"
#include "core/platform/Process.h"
#include "core/platform/SocketPair.h"
#include "core/platform/System.h"
#include "core/platform/Thread.h"
#include "core/runtime/CoreStartup.h"
#include "core/runtime/RandomGenerator.h"
#include "core/runtime/ThreadIdentity.h"
#include "reflection/ndf/NDFTransaction.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/MetaClassRegistration.h"
#include "reflection/rtti/ReflectionModule.h"
#include "tools/common/ToolFiles.h"
#include "tools/simrun/SimrunMap.h"
#include "tools/simrun/SimrunOptions.h"
#include "tools/simrun/SimrunRun.h"

#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace Qelvane;

// The transactions simrun loads, in load order: the simulation's world and controllers, then the
// gameplay data of the world (the unit identifier bank's pages).
constexpr const char *kSimrunTransactions[] = {"Simulation", "Gameplay/World"};
// The fixture unit kinds, loaded when a run makes fixture units.
constexpr const char *kSimrunUnitsTransaction = "SimrunUnits";
// The compiled unit kinds the fixture's base units and the sides' armies take, after the game's
// constants their states and groups read (formation spacing, road sizes, group extents).
constexpr const char *kSimrunConstantsTransaction = "Gameplay/Constantes";
constexpr const char *kSimrunBaseKindsTransaction = "Gameplay/Units";
// Blocks a perturbed run allocates first, at most, and their largest size.
constexpr std::int32_t kSimrunPerturbBlocks = 64;
constexpr std::int32_t kSimrunPerturbBytes = 4096;

// The revision stamped into the program; empty when it carries none.
std::string SimrunRevision(const std::string &program, std::string &error) {
  std::string bytes;
  if (!Tools::ReadWholeFile(program, bytes, error)) {
    return {};
  }
  std::smatch match;
  const std::regex record("####SVNREVISION####([0-9]+)####SVNREVISION####");
  if (!std::regex_search(bytes, match, record)) {
    error = program + " carries no revision stamp";
    return {};
  }
  return std::to_string(std::stoull(match[1].str()));
}

// Mounts the pack's folder as "ProgDir" and the pack as "Plovar".
bool SimrunMount(TVirtualFileSystem &fileSystem, const Simrun::TSimrunOptions &options,
                 std::string &error) {
  std::string pack = options.Pack;
  if (pack.empty()) {
    const std::string revision = SimrunRevision(options.Program, error);
    if (revision.empty()) {
      return false;
    }
    pack = options.Program.substr(0, options.Program.rfind('/') + 1) + "Data/PC/" + revision +
           "/ZZ_PlovarNotPatchableWin.dat";
  }
  const std::size_t slash = pack.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : pack.substr(0, slash);
  const std::string file = slash == std::string::npos ? pack : pack.substr(slash + 1);
  fileSystem.Mount(TVirtualFileSystem::GetProgDirAlias(),
                   new TFileSystemComponentRealDisk(folder.c_str(), false));
  std::unique_ptr<TDataPackComponent> component =
      OpenDataPackComponent(TFileName(("ProgDir:" + file).c_str()));
  if (component == nullptr) {
    error = "cannot open the data pack " + pack;
    return false;
  }
  fileSystem.Mount(TMountAliasToken("Plovar"), component.release());
  return true;
}

int SimrunMain(const Simrun::TSimrunOptions &options, std::FILE *out, std::int32_t player,
               Platform::SocketEnd peer) {
  QelCoreStartup();
  if (options.ScanThreads < 0) {
    StartSoftwareCommandBufferSystem(false);
  } else {
    // The system of StartSoftwareCommandBufferSystem with the chosen number of workers.
    RegisterSoftwareCommandBufferSlot();
    new TSCBEvaluatorMultiThread(options.ScanThreads == 0, std::uint32_t(options.ScanThreads));
    new TSCBEvaluatorImmediate();
    GetThreadCommandBufferData();
  }
  RTTI::RegisterReflectionModule();
  RTTI::RegisterClassesOfList(RTTI::TMetaClassRegistration::DefaultList);
  SetSimulationThreadId(Platform::CurrentThreadId());
  int status = 0;
  {
    std::vector<std::unique_ptr<char[]>> perturbation;
    if (options.AllocPerturb) {
      TRandomGenerator sizes; // seeded from the clock: another layout every run
      const std::int32_t blocks = sizes.RangeInt(1, kSimrunPerturbBlocks);
      for (std::int32_t i = 0; i < blocks; ++i) {
        perturbation.emplace_back(new char[sizes.RangeInt(1, kSimrunPerturbBytes)]);
      }
    }
    auto database = std::make_unique<TNdfDatabase>();
    TVirtualFileSystem fileSystem;
    Simrun::TSimrunBoxPrinter boxes(stderr);
    std::string error;
    std::vector<refptr<TNDFTransaction>> transactions;
    if (!SimrunMount(fileSystem, options, error)) {
      std::fprintf(stderr, "simrun: %s\n", error.c_str());
      status = 1;
    } else {
      std::vector<const char *> names(std::begin(kSimrunTransactions),
                                      std::end(kSimrunTransactions));
      if (options.Units != 0) {
        names.push_back(kSimrunUnitsTransaction);
      }
      if (options.Units != 0 || options.Armies || Simrun::ReplayStartsWithArmies(options.Replay)) {
        names.push_back(kSimrunConstantsTransaction);
        names.push_back(kSimrunBaseKindsTransaction);
      }
      for (const char *name : names) {
        refptr<TNDFTransaction> transaction = refptr<TNDFTransaction>(
            static_cast<TNDFTransaction *>(TNDFTransaction::StaticMetaClass()->CreateInstance()));
        transaction->BaseName = TFileName::FromPath(name);
        if (!transaction->Load()) {
          std::fprintf(stderr, "simrun: cannot load the %s data\n", name);
          status = 1;
          break;
        }
        transactions.push_back(transaction);
      }
    }
    Simrun::TSimrunMapData map;
    if (status == 0 && !options.Map.empty() && !map.Load(options.Map, options.MapData, error)) {
      std::fprintf(stderr, "simrun: %s\n", error.c_str());
      status = 1;
    }
    for (std::uint32_t run = 0; status == 0 && run < options.Repeat; ++run) {
      const Simrun::TSimrunResult result =
          Simrun::RunSimulation(options, out, player, std::move(peer));
      std::fprintf(stderr, "simrun: at most %u synchronisation items pending\n",
                   result.MostPending);
      status = result.BadOptions ? 2 : result.Ran && !result.Diverged ? 0 : 1;
    }
    for (auto transaction = transactions.rbegin(); transaction != transactions.rend();
         ++transaction) {
      (*transaction)->Unload();
    }
  }
  SetSimulationThreadId(0);
  RTTI::UnregisterReflectionModule();
  StopSoftwareCommandBufferSystem();
  QelCoreCleanup();
  return status;
}

} // namespace

int main(int argc, char **argv) {
  // The trace goes out a line at a time: when both streams go to one file, a message written to
  // the standard error never lands inside a trace line still waiting in the buffer.
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
  std::vector<std::string> arguments(argv + 1, argv + argc);
  Simrun::TSimrunOptions options;
#ifdef QEL_SIMRUN_PROGRAM
  // The build names the program from simrun's own folder (the same text in every clone).
  options.Program = Platform::ExecutableFolder() + "/" + QEL_SIMRUN_PROGRAM;
#endif
  std::string error;
  if (!Simrun::ParseSimrunOptions(arguments, options, error)) {
    std::fprintf(stderr, "simrun: %s\n%s", error.c_str(), Simrun::SimrunUsage());
    return 2;
  }
  if (options.Peers == 1) {
    return SimrunMain(options, stdout, 0, {});
  }
  Platform::SocketEnd first;
  Platform::SocketEnd second;
  if (const int failure = Platform::CreateSocketPair(first, second); failure != 0) {
    std::fprintf(stderr, "simrun: cannot link the peers (error %d)\n", failure);
    return 1;
  }
  std::fflush(stdout);
  Platform::ChildProcess child;
  const int forked = child.Fork([&]() -> int {
    first.Close();
    std::FILE *trace =
        options.PeerTrace.empty() ? nullptr : std::fopen(options.PeerTrace.c_str(), "w");
    if (!options.PeerTrace.empty() && trace == nullptr) {
      std::fprintf(stderr, "simrun: cannot write %s\n", options.PeerTrace.c_str());
      return 1;
    }
    Simrun::TSimrunOptions peerOptions = options;
    peerOptions.Repeat = 1;
    std::FILE *sinkFile = trace != nullptr ? trace : std::fopen("/dev/null", "w");
    const int status = SimrunMain(peerOptions, sinkFile, 1, std::move(second));
    std::fclose(sinkFile);
    return status;
  });
  if (forked != 0) {
    std::fprintf(stderr, "simrun: cannot start the second peer (error %d)\n", forked);
    return 1;
  }
  second.Close();
  Simrun::TSimrunOptions hostOptions = options;
  hostOptions.Repeat = 1;
  const int status = SimrunMain(hostOptions, stdout, 0, std::move(first));
  const Platform::ProcessExit exit = child.Wait();
  if (!exit.exited || exit.exitCode != 0) {
    std::fprintf(stderr, "simrun: the second peer failed\n");
    return 1;
  }
  return status;
}
