// The save, reload and launch requests: the items they hand to the main thread, the accounting
// of saves with the order in which automatic saves report back, and the world's saved game with
// its failed-save notice.
#include "application/sync/SynchronisationQueue.h"
#include "core/files/MemoryStream.h"
#include "core/platform/Thread.h"
#include "core/runtime/ThreadIdentity.h"
#include "ia/GameType.h"
#include "core/runtime/LittleEndian.h"
#include "ia/world/MainThreadServices.h"
#include "ia/world/MatchMakingSession.h"
#include "ia/world/PreventQuitMapCallback.h"
#include "ia/world/ReplayInfoBlock.h"
#include "ia/world/SaveAccounting.h"
#include "ia/world/SaveAndLaunchRequests.h"
#include "ia/world/SavedGameService.h"
#include "ia/world/World.h"
#include "ia/world/WorldHandOverItems.h"
#include "network/OperationCallback.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

using Calls = std::vector<std::string>;

// The main thread's services, journaling what the items ask of them.
class RequestsServices final : public TMainThreadServices {
public:
  void RefreshProfileFromGame() override { Log.push_back("RefreshProfile"); }
  void SaveProfile(TOperationCallback *callback) override {
    Log.push_back("SaveProfile");
    HeldProfileCallback = callback;
  }
  TLaunchInfo GetLaunchInfo() const override { return Launch; }
  void LaunchFrontEnd() override { Log.push_back("FrontEnd"); }
  void ReloadCurrentMap() override { Log.push_back("ReloadMap"); }
  void LoadSavedGame(const char *name) override { Log.push_back(std::string("Load ") + name); }
  void LaunchChapter(const TGUID &campaign, std::int32_t index, std::uint8_t option) override {
    Log.push_back("Chapter " + std::to_string(campaign.GetWord(0)) + " " + std::to_string(index) +
                  " " + std::to_string(option));
  }
  bool HasChapter(const TGUID &, std::int32_t index) const override {
    return index >= 0 && index < Chapters;
  }
  void SetPresence(std::int32_t state, std::int32_t detail) override {
    Log.push_back("Presence " + std::to_string(state) + " " + std::to_string(detail));
  }
  void LeaveGameSession(std::int32_t reason) override {
    Log.push_back("LeaveSession " + std::to_string(reason));
  }
  bool IsQuitAfterMap() const override { return QuitAfterMap; }
  void RequestQuit() override { Log.push_back("Quit"); }

  Calls Log;
  TLaunchInfo Launch;
  std::int32_t Chapters = 2;
  bool QuitAfterMap = false;
  TOperationCallback *HeldProfileCallback = nullptr;
};

// The saved-game service: keeps what it was given and ends each save at once.
class RequestsSaveService final : public TSavedGameService {
public:
  void StartAsyncSave(TOperationCallback *callback, const TQelString<char> &name,
                      std::unique_ptr<TMemoryStream> stream, std::int32_t mode,
                      const TReplayInfoBlock *block, std::uint32_t flags) override {
    Names.push_back(name.ToStdString());
    Modes.push_back(mode);
    Flags.push_back(flags);
    Sizes.push_back(stream->GetSize());
    BlockTicks.push_back(block != nullptr ? std::int32_t(LoadLittleEndian32(
                                                block->GetBytes().data() + 24))
                                          : -1);
    if (callback != nullptr) {
      callback->Execute(0);
    }
  }
  std::vector<std::string> Names;
  std::vector<std::int32_t> Modes, BlockTicks;
  std::vector<std::uint32_t> Flags, Sizes;
};

class RequestsNeighbours final : public TWorldNeighbours {
public:
  std::uint8_t GetSessionOptionFlag() const override { return 0x5A; }
  bool ExecuteOrderEntry(std::int32_t index) override {
    Orders.push_back(index);
    return true;
  }
  std::vector<std::int32_t> Orders;
};

// A script world that writes a four-byte saved game unless told not to.
class RequestsWorld final : public TWorld {
public:
  explicit RequestsWorld(std::unique_ptr<TWorldNeighbours> neighbours)
      : TWorld(std::move(neighbours)) {}
  bool get_game_save(TStream &stream, std::uint32_t) override {
    if (Writes) {
      stream.Write("save", 4);
    }
    return Writes;
  }
  bool Writes = true;
};

// A callback that records its result (and its end) into a shared log.
class RequestsCallback final : public TOperationCallback {
public:
  explicit RequestsCallback(Calls &log) : Log(log) {}
  ~RequestsCallback() override { Log.push_back("callback gone"); }
  void Execute(std::int32_t result) override {
    Log.push_back("result " + std::to_string(result));
    delete this;
  }
  Calls &Log;
};

class RequestsAutoSave final : public TAutoSaveCallback {
public:
  RequestsAutoSave(Calls &log, std::string name) : Log(log), Name(std::move(name)) {}
  void on_save_finished() override { Log.push_back(Name + " finished"); }
  Calls &Log;
  std::string Name;
};

// A battle on the calling thread: the hand-over queue, the script world, the services.
class SaveAndLaunchRequests : public ::testing::Test {
protected:
  void SetUp() override {
    SetSimulationThreadId(Platform::CurrentThreadId());
    SetGameType(kGameTypeKordane);
    Queue = TSynchronisationQueue::CreateQueue(TWorld::kTickSeconds);
    Queue->SetTimeSource(&TimeSource);
    auto neighbours = std::make_unique<RequestsNeighbours>();
    Neighbours = neighbours.get();
    World = std::make_unique<RequestsWorld>(std::move(neighbours));
    SetMainThreadServices(&Services);
    SetSavedGameService(&SaveService);
    FirstOrdinal = TSaveAccounting::GetCompleted() + TSaveAccounting::GetInFlight() + 1;
  }
  void TearDown() override {
    World.reset();
    CloseQueue();
    SetMainThreadServices(nullptr);
    SetSavedGameService(nullptr);
    SetSimulationThreadId(0);
    SetGameType(0);
  }
  void CloseQueue() {
    if (Queue != nullptr) {
      Queue->Close3DList();
      Queue->CloseIAList();
      Queue->DrainFrom3D();
      delete Queue;
      Queue = nullptr;
    }
  }
  // Both sides' hand-overs twice: an item posted by either side has done its work after it.
  void HandOver() {
    for (int i = 0; i < 2; ++i) {
      ++Frame;
      Queue->SynchroniseFromIA(false);
      Queue->SynchroniseFrom3D({Frame, double(Frame)}, false);
    }
  }

  TSynchronisationTimeSource TimeSource;
  TSynchronisationQueue *Queue = nullptr;
  RequestsNeighbours *Neighbours = nullptr;
  std::unique_ptr<RequestsWorld> World;
  RequestsServices Services;
  RequestsSaveService SaveService;
  TSaveAndLaunchRequests Requests;
  std::int32_t FirstOrdinal = 0;
  std::uint32_t Frame = 0;
  Calls Log;
};

TEST_F(SaveAndLaunchRequests, AutoSaveDuringAProfileSaveWaitsForTheSecondCompletion) {
  Requests.SaveProfile();
  EXPECT_TRUE(Requests.SaveInProgress());
  Requests.AutoSave(new RequestsAutoSave(Log, "auto"));
  EXPECT_EQ(Requests.GetPendingOrdinals(), evector<std::int32_t>({FirstOrdinal + 1}));
  // The automatic save ends at once (the service completes it); the profile save is held.
  Requests.DeliverFinishedSaves();
  EXPECT_TRUE(Log.empty());
  HandOver();
  EXPECT_EQ(Services.Log, (Calls{"RefreshProfile", "SaveProfile"}));
  ASSERT_NE(Services.HeldProfileCallback, nullptr);
  Services.HeldProfileCallback->Execute(0);
  EXPECT_FALSE(Requests.SaveInProgress());
  Requests.DeliverFinishedSaves();
  EXPECT_EQ(Log, (Calls{"auto finished"}));
  EXPECT_EQ(SaveService.Names, (std::vector<std::string>{"autosave"}));
  EXPECT_EQ(GetPreventQuitMapCount(), 0);
}

TEST_F(SaveAndLaunchRequests, AutomaticSavesReportInTheOrderSavesComplete) {
  SetSavedGameService(nullptr); // every save fails, through the notice on the main thread
  Requests.AutoSave(new RequestsAutoSave(Log, "first"));
  Requests.AutoSave(new RequestsAutoSave(Log, "second"));
  EXPECT_EQ(Requests.GetPendingOrdinals(),
            evector<std::int32_t>({FirstOrdinal, FirstOrdinal + 1}));
  EXPECT_EQ(TSaveAccounting::GetInFlight(), 2);
  HandOver();
  Requests.DeliverFinishedSaves();
  EXPECT_EQ(Log, (Calls{"first finished", "second finished"}));
  EXPECT_FALSE(Requests.SaveInProgress());
}

TEST_F(SaveAndLaunchRequests, AutoSaveAfterLeavingAnswersAtOnceWithoutSaving) {
  Requests.LaunchOutGame();
  EXPECT_TRUE(Requests.IsLeavingMap());
  Requests.AutoSave(new RequestsAutoSave(Log, "late"));
  EXPECT_EQ(Log, (Calls{"late finished"}));
  EXPECT_FALSE(Requests.SaveInProgress());
  EXPECT_TRUE(SaveService.Names.empty());
  HandOver();
  EXPECT_EQ(Services.Log, (Calls{"FrontEnd"}));
}

TEST_F(SaveAndLaunchRequests, SaveCallbacksBalanceTheCountsEvenWhenNeverExecuted) {
  const std::int32_t completed = TSaveAccounting::GetCompleted();
  TSaveAccounting::BeginSave();
  delete NewSaveHelperCallback();
  EXPECT_EQ(TSaveAccounting::GetInFlight(), 0);
  EXPECT_EQ(TSaveAccounting::GetCompleted(), completed + 1);
  // A profile save whose item dies with the queue, before the main thread saw it.
  Requests.SaveProfile();
  EXPECT_EQ(GetPreventQuitMapCount(), 1);
  CloseQueue();
  EXPECT_EQ(TSaveAccounting::GetInFlight(), 0);
  EXPECT_EQ(TSaveAccounting::GetCompleted(), completed + 2);
  EXPECT_EQ(GetPreventQuitMapCount(), 0);
}

TEST_F(SaveAndLaunchRequests, LeavesAndLaunchesReachTheMainThreadServices) {
  struct Case {
    const char *Name;
    void (*Request)(TSaveAndLaunchRequests &);
    TLaunchInfo Launch;
    bool QuitAfterMap;
    bool Leaves;
    Calls Expected;
  };
  TLaunchInfo campaign;
  campaign.Campaign = TGUID(7, 0, 0, 0);
  campaign.LaunchType = TLaunchInfo::kCampaignLaunch;
  campaign.Option = 4;
  TLaunchInfo lastChapter = campaign;
  lastChapter.ChapterIndex = 1;
  const Case cases[] = {
      {"out game", [](TSaveAndLaunchRequests &r) { r.LaunchOutGame(); }, {}, false, true,
       {"FrontEnd"}},
      {"credits", [](TSaveAndLaunchRequests &r) { r.LaunchCredits(); }, {}, false, true,
       {"FrontEnd"}},
      {"quitaftermap", [](TSaveAndLaunchRequests &r) { r.LaunchOutGame(); }, {}, true, true,
       {"Quit"}},
      {"reload map", [](TSaveAndLaunchRequests &r) { r.ReloadCurrentMap(); }, {}, false, true,
       {"ReloadMap"}},
      {"checkpoint", [](TSaveAndLaunchRequests &r) { r.ReloadCheckpoint(); }, {}, false, true,
       {"Load autosave"}},
      {"chapter 2", [](TSaveAndLaunchRequests &r) { r.LaunchChapter(2); }, campaign, false, true,
       {"Chapter 7 1 4", "Presence 3 2"}},
      {"chapter 3 of two", [](TSaveAndLaunchRequests &r) { r.LaunchChapter(3); }, campaign, false,
       false, {}},
      {"chapter outside a campaign", [](TSaveAndLaunchRequests &r) { r.LaunchChapter(1); }, {},
       false, false, {}},
      {"next chapter", [](TSaveAndLaunchRequests &r) { r.LaunchNextChapter(); }, campaign, false,
       true, {"Chapter 7 1 4", "Presence 3 2"}},
      {"next after the last", [](TSaveAndLaunchRequests &r) { r.LaunchNextChapter(); },
       lastChapter, false, true, {"FrontEnd"}},
  };
  for (const Case &test : cases) {
    TSaveAndLaunchRequests requests;
    Services.Log.clear();
    Services.Launch = test.Launch;
    Services.QuitAfterMap = test.QuitAfterMap;
    test.Request(requests);
    EXPECT_EQ(requests.IsLeavingMap(), test.Leaves) << test.Name;
    HandOver();
    EXPECT_EQ(Services.Log, test.Expected) << test.Name;
  }
}

TEST_F(SaveAndLaunchRequests, ResultsAndOrdersReachTheSimulationThread) {
  RequestsCallback *target = new RequestsCallback(Log);
  NewReportBackResultToIAThreadCallback(target)->Execute(5);
  NewReportBackResultToIAThreadCallback(nullptr)->Execute(6);
  EXPECT_TRUE(PostExecuteOrder(3));
  EXPECT_TRUE(PostForceLeaveSession());
  EXPECT_TRUE(Log.empty());
  HandOver();
  EXPECT_EQ(Log, (Calls{"result 5", "callback gone"}));
  EXPECT_EQ(Neighbours->Orders, (std::vector<std::int32_t>{3}));
  EXPECT_EQ(Services.Log, (Calls{"LeaveSession 113"}));
}

TEST_F(SaveAndLaunchRequests, SavedGamesStartAsGamesOrReplaysOrEndWithTheFailedNotice) {
  struct Case {
    const char *Name;
    bool Writes;
    bool Block;
    bool Service;
    std::uint32_t Flags;
    std::int32_t Mode; // -1: the failed notice
    std::uint32_t SavedFlags;
  };
  const Case cases[] = {
      {"game", true, false, true, 0x1200, TSavedGameService::kModeGame, 0x125A},
      {"replay", true, true, true, 0x1201, TSavedGameService::kModeReplay, 0x125A},
      {"replay without block", true, false, true, 0x0001, -1, 0},
      {"nothing written", false, true, true, 0, -1, 0},
      {"no service", true, true, false, 0, -1, 0},
  };
  class Session final : public IMatchMakingSession {
    bool ReadReplayInfo(TReplaySessionInfo &) const override { return true; }
  } session;
  for (const Case &test : cases) {
    World.reset();
    World = std::make_unique<RequestsWorld>(std::make_unique<RequestsNeighbours>());
    World->Writes = test.Writes;
    SaveService = RequestsSaveService();
    SetSavedGameService(test.Service ? &SaveService : nullptr);
    if (test.Block) {
      World->SetMatchMakingSession(&session);
      World->SaveReplayInfo();
    }
    World->SetTimeDeterministe(31);
    Log.clear();
    World->SaveGame(new RequestsCallback(Log), TQelString<char>("named"), test.Flags);
    HandOver();
    EXPECT_EQ(Log, (Calls{test.Mode < 0 ? "result 2" : "result 0", "callback gone"})) << test.Name;
    if (test.Mode < 0) {
      EXPECT_TRUE(SaveService.Modes.empty()) << test.Name;
      continue;
    }
    ASSERT_EQ(SaveService.Modes.size(), 1u) << test.Name;
    EXPECT_EQ(SaveService.Modes[0], test.Mode) << test.Name;
    EXPECT_EQ(SaveService.Flags[0], test.SavedFlags) << test.Name;
    EXPECT_EQ(SaveService.Sizes[0], 4u) << test.Name;
    EXPECT_EQ(SaveService.Names[0], "named") << test.Name;
    EXPECT_EQ(SaveService.BlockTicks[0], test.Block ? 31 : -1) << test.Name;
  }
}

} // namespace
} // namespace Qelvane::IA
