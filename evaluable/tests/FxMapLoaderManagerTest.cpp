#include "evaluable/FxMapLoaderManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Qelvane::Evaluable {
namespace {

class FxMapRecordingListener final : public TFxMapLoaderListener {
public:
  FxMapRecordingListener(std::int32_t priority, std::vector<std::string> &log)
      : TFxMapLoaderListener(priority), Log(log) {}
  void OnFxMapLoaded() override { Log.push_back("load " + std::to_string(GetPriority())); }
  void OnFxMapUnloaded() override { Log.push_back("unload " + std::to_string(GetPriority())); }

private:
  std::vector<std::string> &Log;
};

TEST(FxMapLoaderManager, LoadsGoUpThePrioritiesAndUnloadsDown) {
  TFxMapLoaderManager manager;
  std::vector<std::string> log;
  FxMapRecordingListener ten(10, log), last(-100, log), zero(0, log);
  manager.NotifyMapLoaded();
  manager.NotifyMapUnloaded();
  EXPECT_EQ(log, (std::vector<std::string>{"load -100", "load 0", "load 10", "unload 10",
                                            "unload 0", "unload -100"}));
}

TEST(FxMapLoaderManager, RemovedListenersAreNotCalledAndTheirGroupStays) {
  TFxMapLoaderManager manager;
  std::vector<std::string> log;
  FxMapRecordingListener kept(5, log);
  {
    FxMapRecordingListener sibling(5, log), alone(7, log);
  }
  ASSERT_EQ(manager.GetGroups().size(), 2u);
  EXPECT_EQ(manager.GetGroups()[1].Listeners.size(), 0u);
  manager.NotifyMapLoaded();
  EXPECT_EQ(log, std::vector<std::string>{"load 5"});
}

} // namespace
} // namespace Qelvane::Evaluable
