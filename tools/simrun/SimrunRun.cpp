#include "tools/simrun/SimrunRun.h"

#include "core/files/MemoryStream.h"
#include "core/runtime/RandomGenerator.h"
#include "ia/GameType.h"
#include "ia/Team.h"
#include "ia/gameflow/NativeGameFlow.h"
#include "ia/gameflow/ReplayPayload.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/messages/MessageDispatcher.h"
#include "ia/modular/ModularUnitDescriptor.h"
#include "ia/modular/ModularUnitInstance.h"
#include "ia/orders/NetworkActionsSide.h"
#include "ia/production/DesynchroChecker.h"
#include "ia/production/NetworkEventSinkStream.h"
#include "ia/rules/KordaneUnitNamesDico.h"
#include "ia/settlement/GameWorldBank.h"
#include "ia/settlement/SimulationMessages.h"
#include "ia/unit/ModularUnitDynamicParameters.h"
#include "ia/unit/ModularUnitIdAllocatorBank.h"
#include "ia/unit/UnitCreation.h"
#include "ia/unit/UnitCreationParameters.h"
#include "ia/unit/UnitStates.h"
#include "ia/world/NetworkActionManager.h"
#include "ia/world/World.h"
#include "network/MatchMakingCache.h"
#include "network/NetworkEngineLinks.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/ndf/NdfName.h"
#include "tools/common/ToolFiles.h"
#include "tools/simrun/SimrunMap.h"
#include "tools/simrun/SimrunBattle.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

namespace Qelvane::Simrun {
namespace {

// Jittered frames last between these many seconds: from a fast display to a slow one.
constexpr float kSimrunJitterShortest = 0.01f;
constexpr float kSimrunJitterLongest = 0.1f;
// A peer that ran no tick in a frame waits this long for the other's packets before the next.
constexpr std::uint32_t kSimrunPeerWaitMilliseconds = 5;
// The session id of simrun's sessions (any id but -1 makes packets flow).
constexpr std::int32_t kSimrunSessionId = 1;
// The money an injected fault adds to the first side.
constexpr std::int32_t kSimrunFaultOffset = 7919;
// Synthetic option values are drawn below this.
constexpr std::int32_t kSimrunLargestOption = 1000000;

std::uint32_t SimrunUnitCount() {
  return IA::GetUnitsInSaveableIdOrder().size();
}

// The unit identifier bank of one run: made from the loaded data before the world, gone after
// it, so that every run starts from fresh handles.
class TSimrunUnitBank {
public:
  TSimrunUnitBank() { IA::TModularUnitIdAllocatorBank::Create(); }
  ~TSimrunUnitBank() { IA::TModularUnitIdAllocatorBank::Destroy(); }
  TSimrunUnitBank(const TSimrunUnitBank &) = delete;
  TSimrunUnitBank &operator=(const TSimrunUnitBank &) = delete;
};

// The fixture kinds, and how many of the units made in turn are of the second one.
constexpr const char *kSimrunSquadKind = "$/Tests/SimrunUnits/SimrunSquadKind";
constexpr const char *kSimrunDepotKind = "$/Tests/SimrunUnits/SimrunDepotKind";
constexpr std::uint32_t kSimrunUnitsPerDepot = 3;
// The distance between two base units along x, so that none stands on another.
constexpr float kSimrunBaseUnitSpacing = 100.0f;
// The creation parameter the squad's selector reads, and how many values it chooses among.
constexpr std::int32_t kSimrunSelectorParameter = 5;
constexpr std::uint32_t kSimrunSelectorValues = 3;

IA::TModularUnitDescriptor *SimrunKind(const char *name) {
  refptr<IA::TModularUnitDescriptor> kind;
  TNdfDatabase::GetObjectAs<IA::TModularUnitDescriptor>(TNdfName(name), kind);
  return kind.Get();
}

// The compiled unit kinds of the first battles (data/ndf/Gameplay/Units) that the fixture's base
// units take in turn.
constexpr std::int32_t kSimrunBaseKinds[] = {8001, 8002, 8003};

// The names the headless runner gives every country's list (it has no localisation): enough of
// them that the draws show in the units' names.
class TSimrunNameLists final : public IA::IUnitNameLists {
public:
  TSimrunNameLists() { IA::TKordaneUnitNamesDico::SetNameLists(this); }
  ~TSimrunNameLists() override { IA::TKordaneUnitNamesDico::SetNameLists(nullptr); }
  TSimrunNameLists(const TSimrunNameLists &) = delete;
  TSimrunNameLists &operator=(const TSimrunNameLists &) = delete;
  bool HasList(TLocalisationToken) const override { return true; }
  std::uint32_t GetListSize(TLocalisationToken) const override {
    return std::uint32_t(std::size(Names));
  }
  TQelString<char16_t> GetListEntry(TLocalisationToken, std::uint32_t index) const override {
    return TQelString<char16_t>(Names[index % std::size(Names)]);
  }

private:
  static constexpr const char16_t *Names[] = {u"Anselm", u"Bertin", u"Corvo", u"Dorant",
                                              u"Elric",  u"Falk",   u"Gerolt"};
};

// The fixture units of one run: made in the world once it exists, taken out before it goes. Each
// modular fixture unit has a base unit beside it, of a compiled kind, made through the world's
// creation request for a playing side (the side's spawn hook, the creation sequence, a drawn
// name, the world entry).
class TSimrunFixtureUnits {
public:
  TSimrunFixtureUnits(std::uint32_t count, IA::TNativeGameFlow &flow) {
    IA::TModularUnitDescriptor *squad = count != 0 ? SimrunKind(kSimrunSquadKind) : nullptr;
    IA::TModularUnitDescriptor *depot = count != 0 ? SimrunKind(kSimrunDepotKind) : nullptr;
    if (count != 0 && (squad == nullptr || depot == nullptr)) {
      std::fprintf(stderr, "simrun: the fixture unit kinds are not loaded\n");
      return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
      IA::TModularUnitDynamicParameters request;
      request.CreationKind = IA::TModularUnitDynamicParameters::kKindGroupCreation;
      IA::TUnitCreationParameters params;
      params.Set(kSimrunSelectorParameter, IA::TUnitCreationParameters::kAnyModule,
                 static_cast<std::int32_t>(i % kSimrunSelectorValues));
      IA::TModularUnitDescriptor &kind =
          i % kSimrunUnitsPerDepot == kSimrunUnitsPerDepot - 1 ? *depot : *squad;
      if (IA::TModularUnitInstance *unit =
              IA::CreateUnitWithNewHandle(request, params, kind, IA::kUnitCreationAllOptions)) {
        Units.push_back(unit);
      }
      IA::TIACreateUniteMessage create;
      create.Descriptor = IA::TUniteDescriptor::GetFromIDIfPresent(
          kSimrunBaseKinds[i % std::size(kSimrunBaseKinds)]);
      create.Team = &flow.GetSide(i % flow.GetSideCount());
      create.Position[0] = float(i) * kSimrunBaseUnitSpacing;
      create.AddToWorld = true;
      if (create.Descriptor == nullptr) {
        std::fprintf(stderr, "simrun: the compiled unit kinds are not loaded\n");
        continue;
      }
      if (IA::TModularUnitInstance *unit =
              IA::TNativeGameFlow::CreateUnitThroughWorld(flow.GetWorld(), create)) {
        Units.push_back(unit);
      }
    }
  }
  ~TSimrunFixtureUnits() {
    for (auto unit = Units.rbegin(); unit != Units.rend(); ++unit) {
      IA::DestroyCreatedUnit(*unit);
    }
  }
  TSimrunFixtureUnits(const TSimrunFixtureUnits &) = delete;
  TSimrunFixtureUnits &operator=(const TSimrunFixtureUnits &) = delete;

private:
  std::vector<IA::TModularUnitInstance *> Units;
};

// The file's bytes in a memory stream; null, with the reason in error, when it cannot be read.
refptr<TMemoryStream> SimrunReadFile(const std::string &path, std::string &error) {
  std::string bytes;
  if (!Tools::ReadWholeFile(path, bytes, error)) {
    return nullptr;
  }
  refptr<TMemoryStream> stream(new TMemoryStream(static_cast<std::uint32_t>(bytes.size())));
  if (!bytes.empty()) {
    std::memcpy(stream->GetData(), bytes.data(), bytes.size());
  }
  return stream;
}

// The same with a message when it cannot be read.
refptr<TMemoryStream> SimrunReadFile(const std::string &path) {
  std::string error;
  refptr<TMemoryStream> stream = SimrunReadFile(path, error);
  if (stream == nullptr) {
    std::fprintf(stderr, "simrun: %s\n", error.c_str());
  }
  return stream;
}

// Writes the stream's bytes to the path; false with a message when it cannot.
bool SimrunWriteFile(const std::string &path, TMemoryStream &stream) {
  std::string error;
  const std::string bytes(static_cast<const char *>(stream.GetData()), stream.GetSize());
  if (!Tools::ReplaceFile(path, bytes, error)) {
    std::fprintf(stderr, "simrun: %s\n", error.c_str());
    return false;
  }
  return true;
}

bool SimrunReadReplay(const std::string &path, IA::TReplayPayload &payload) {
  refptr<TMemoryStream> stream = SimrunReadFile(path);
  std::string error;
  if (stream == nullptr) {
    return false;
  }
  if (!IA::ReadReplayPayload(*stream, payload, error)) {
    std::fprintf(stderr, "simrun: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

bool SimrunWriteReplay(const std::string &path, const IA::TReplayPayload &payload) {
  refptr<TMemoryStream> stream(new TMemoryStream());
  IA::WriteReplayPayload(*stream, payload);
  return SimrunWriteFile(path, *stream);
}

// The saved game of the flow written to the path.
bool SimrunSaveGame(const std::string &path, const IA::TNativeGameFlow &flow) {
  refptr<TMemoryStream> stream(new TMemoryStream());
  flow.WriteSavedGame(*stream);
  return SimrunWriteFile(path, *stream);
}

// The flow of a saved game; null with a message when it does not load.
std::unique_ptr<IA::TNativeGameFlow>
SimrunLoadGame(const std::string &path, const std::function<void(IA::TNativeGameFlow &)> &prepare) {
  refptr<TMemoryStream> stream = SimrunReadFile(path);
  if (stream == nullptr) {
    return nullptr;
  }
  std::unique_ptr<IA::TNativeGameFlow> flow =
      IA::TNativeGameFlow::LoadSavedGame(*stream, nullptr, prepare);
  if (flow == nullptr) {
    std::fprintf(stderr, "simrun: %s is not a saved game this battle can load\n", path.c_str());
  }
  return flow;
}

// The synthetic command value of a player after a tick: the same in every run of the seed,
// whichever tick the run started from.
std::int32_t SimrunCommandValue(std::uint64_t seed, std::int32_t player, std::int32_t tick) {
  const std::uint64_t key[3] = {seed, static_cast<std::uint64_t>(player),
                                static_cast<std::uint64_t>(tick)};
  return 1 + static_cast<std::int32_t>(ComputeMD5(key, sizeof(key)).Word(0) %
                                       static_cast<std::uint32_t>(kSimrunLargestOption));
}

// The match-making session simrun plays in: two peers, or a one-player session with a delay.
void SimrunSession(const TSimrunOptions &options, std::int32_t player,
                   Network::TMatchMakingCache &cache) {
  cache.HasSession = true;
  cache.Entries.Resize(options.Peers);
  cache.LocalPlayer = player;
  cache.Host = player == 0;
  cache.SessionId = kSimrunSessionId;
  cache.Live = options.Peers > 1;
}

} // namespace

bool ReplayStartsWithArmies(const std::string &path) {
  std::string error;
  refptr<TMemoryStream> stream = path.empty() ? nullptr : SimrunReadFile(path, error);
  IA::TReplayPayload payload;
  return stream != nullptr && IA::ReadReplayPayload(*stream, payload, error) &&
         payload.StartingArmies;
}

TSimrunResult RunSimulation(const TSimrunOptions &options, std::FILE *out, std::int32_t player,
                            Platform::SocketEnd peer) {
  TSimrunResult result;
  IA::TReplayPayload replay;
  const bool playing = !options.Replay.empty();
  if (playing && !SimrunReadReplay(options.Replay, replay)) {
    result.Ran = false;
    return result;
  }
  auto tokens = std::make_unique<IA::Message::TMessageDispatcher>();
  Network::TMatchMakingCache cache;
  std::unique_ptr<Network::TNetworkEngineSocket> engine;
  const bool session = !playing && (options.Peers > 1 || options.Delay > 0);
  if (session) {
    SimrunSession(options, player, cache);
    Network::TMatchMakingCache::SetInstance(&cache);
  }
  if (peer.IsOpen()) {
    engine = std::make_unique<Network::TNetworkEngineSocket>(std::move(peer), 1 - player);
    Network::TNetworkEngine::SetInstance(engine.get());
  }
  IA::SetDebugDumpState(false);
  const TSimrunNameLists names;
  const TSimrunUnitBank unitBank;

  // The flow, then the manager (made before a saved game's state is read: it owns part of it).
  std::unique_ptr<IA::TNativeGameFlow> flow;
  std::unique_ptr<IA::TNetworkActionManager> manager;
  std::unique_ptr<TSimrunFixtureUnits> units;
  std::vector<std::unique_ptr<TSimrunUnitWatch>> watches;
  // What the run made goes, last made first, and the services it installed are withdrawn.
  const auto release = [&] {
    watches.clear();
    units.reset();
    manager.reset();
    flow.reset();
    Network::TNetworkEngine::SetInstance(nullptr);
    Network::TMatchMakingCache::SetInstance(nullptr);
    return result;
  };
  const auto makeManager = [&](IA::TNativeGameFlow &) {
    manager = std::make_unique<IA::TNetworkActionManager>();
  };
  if (!options.Load.empty()) {
    flow = SimrunLoadGame(options.Load, makeManager);
  } else if (playing) {
    flow = std::make_unique<IA::TNativeGameFlow>(replay.SetUp, replay.Seed);
    makeManager(*flow);
  } else {
    flow = std::make_unique<IA::TNativeGameFlow>(options.Seed);
    makeManager(*flow);
  }
  if (flow == nullptr) {
    result.Ran = false;
    return release();
  }
  IA::TWorld &world = flow->GetWorld();
  // A run that cannot be the battle asked for stops before its first tick.
  const auto stop = [&](bool badOptions) {
    std::fprintf(stderr, "simrun: %s\n", result.Error.c_str());
    result.Ran = false;
    result.BadOptions = badOptions;
    return release();
  };
  if (!SimrunPrepareMap(options, *flow, stderr)) {
    result.Error = "the map of " + options.Map + " does not load";
    return stop(false);
  }
  // A loaded battle's units are its saved ones; fixture units join only battles started here.
  // A replay makes the armies its battle began with; an older replay, which does not say, makes
  // them when asked.
  bool armies = false;
  if (options.Load.empty()) {
    units = std::make_unique<TSimrunFixtureUnits>(options.Units, *flow);
    if (options.Armies || (playing && replay.StartingArmies)) {
      if (!CheckSideArmies(options, *flow, result.Error)) {
        return stop(true);
      }
      for (const TSimrunArmy &army : options.SideArmies) {
        flow->SetStartingKinds(army.Side, army.Kinds);
      }
      armies = flow->CreateStartingUnits() != 0;
      if (!armies) {
        std::fprintf(stderr, "simrun: the compiled unit kinds are not loaded\n");
      }
    }
  }
  if (!CheckBattleOptions(options, *flow, result.Error)) {
    return stop(true);
  }
  ScriptOrders(options, *flow);
  for (std::int32_t unit : options.WatchUnits) {
    watches.push_back(
        std::make_unique<TSimrunUnitWatch>(*flow, unit, options.WatchEvery, stderr));
  }
  if (options.Delay > 0 && options.Load.empty()) {
    manager->SetDelay(options.Delay);
  }
  if (IA::TTeam *local = world.GetCampByTeamNumber(player)) {
    world.SetCampDuJoueur(local);
  }
  // The side shown is presentation only: the commands still come from the player's side.
  IA::TTeam::SetLocalSideIsObserver(options.LocalSide == TSimrunOptions::kLocalSideObserver);
  if (options.LocalSide == TSimrunOptions::kLocalSideObserver) {
    world.SetCampDuJoueur(nullptr);
  } else if (options.LocalSide >= 0) {
    world.SetCampDuJoueur(world.GetCampByTeamNumber(options.LocalSide));
  }
  auto sink = std::make_unique<IA::TNetworkEventSinkStream>();
  IA::TNetworkEventSinkStream &recorded = *sink;
  manager->SetEventSink(std::move(sink));
  if (playing) {
    if (options.Delay <= 0) {
      manager->SetDelay(replay.Delay);
    }
    world.SetReplay(true);
    manager->SetEventSource(std::make_unique<IA::TNetworkEventSourceFromStream>(
        replay.Stream.data(), static_cast<std::uint32_t>(replay.Stream.size())));
  } else if (engine != nullptr) {
    manager->SetEventSource(std::make_unique<IA::TNetworkEventSourceFromNetwork>(false));
  }
  IA::TReplayPayload record;
  record.GameType = IA::GetGameType();
  record.Seed = playing ? replay.Seed : options.Seed;
  record.Delay = manager->GetDelay();
  record.Ticks = static_cast<std::int32_t>(options.Ticks);
  record.SetUp = flow->GetSetUp();
  record.StartingArmies = armies;
  record.TraceInterval = 1;

  const IA::TGameWorldBank &bank = IA::TGameWorldBank::GetBank();
  std::fprintf(stderr, "simrun: %u game worlds, %u controller slots, %d unit identifier pages\n",
               bank.GetGameWorldCount(), bank.GetControllerTableLength(),
               IA::TModularUnitIdAllocatorBank::GetInstance()->GetPageCount());
  TRandomGenerator frames;
  frames.Seed(options.JitterSeed);
  std::uint32_t ticks = 0;
  bool desynchronised = false;
  bool diverged = false;
  // What follows a tick besides its trace: the injected fault and the synthetic command.
  const auto afterTick = [&](std::int32_t tick) {
    if (tick == options.InjectFault && (options.Peers == 1 || player == 1)) {
      IA::TTeam &side = flow->GetSide(0);
      side.PiggyBank().AddMoney(kSimrunFaultOffset);
    }
    if (!playing && options.CommandsEvery != 0 && tick % options.CommandsEvery == 0) {
      if (IA::TTeam *local = world.GetCampByTeamNumber(player)) {
        manager->Send(std::make_unique<IA::TNetworkActionCommitOptionPlayer>(
            local, SimrunCommandValue(options.Seed, player, tick)));
      }
    }
    SendBattleCommands(options, *flow, *manager, player, tick);
  };
  const auto trace = [&] {
    const std::int32_t tick = world.GetTimeDeterministe();
    const MD5Digest digest = IA::TDesynchroChecker::GetInstance().GetDigest();
    if (ticks < options.Ticks) {
      ++ticks;
      char text[MD5Digest::kTextLength + 1] = {};
      digest.ToText(text);
      std::fprintf(out, "%d %s %u\n", tick, text, SimrunUnitCount());
      record.Trace.push_back({tick, digest});
      if (playing && !diverged) {
        const std::int32_t at = IA::FirstDivergingTick(replay.Trace, {record.Trace.back()});
        if (at >= 0) {
          diverged = true;
          result.Diverged = true;
          std::fprintf(stderr, "simrun: the replay diverges at tick %d\n", at);
        }
      }
    }
    for (const auto &watch : watches) {
      watch->AfterTick();
    }
    for (const TSimrunSave &save : options.Saves) {
      if (tick == save.Tick) {
        result.Ran = SimrunSaveGame(save.File, *flow) && result.Ran;
      }
    }
    afterTick(tick);
  };
  if (!options.Load.empty()) {
    // The loaded tick's own after-tick work happened after its save, in the saving run.
    afterTick(world.GetTimeDeterministe());
  }
  // The host keeps playing after its ticks until the other peer is gone, so that the other
  // never loses it before its own last tick.
  const auto running = [&] {
    if (ticks < options.Ticks) {
      return true;
    }
    return engine != nullptr && player == 0 && !engine->IsPeerGone();
  };
  while (running()) {
    const float seconds = options.Frames == TSimrunOptions::EFrames::Fixed
                              ? options.FrameSeconds
                              : frames.Range(kSimrunJitterShortest, kSimrunJitterLongest);
    const std::uint32_t ran = flow->ManagedFrame(*manager, seconds, trace);
    if (IA::GetDebugDumpState() && !desynchronised) {
      desynchronised = true;
      std::fprintf(stderr, "simrun: desynchronisation seen at tick %d\n",
                   world.GetTimeDeterministe());
    }
    if (ran == 0 && engine != nullptr) {
      engine->WaitForTraffic(kSimrunPeerWaitMilliseconds);
    }
  }
  if (playing) {
    const bool same = recorded.GetSize() == replay.Stream.size() &&
                      std::equal(replay.Stream.begin(), replay.Stream.end(), recorded.GetData());
    std::fprintf(stderr, "simrun: the stream recorded in playback %s the replay's\n",
                 same ? "equals" : "differs from");
  }
  if (!options.Record.empty()) {
    record.Stream.assign(recorded.GetData(), recorded.GetData() + recorded.GetSize());
    result.Ran = SimrunWriteReplay(options.Record, record) && result.Ran;
  }
  ReportSides(*flow, stderr);
  result.MostPending = flow->GetMostPendingItems();
  IA::TTeam::SetLocalSideIsObserver(false);
  return release();
}

} // namespace Qelvane::Simrun
