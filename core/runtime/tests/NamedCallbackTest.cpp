#include "core/runtime/FileName.h"
#include "core/runtime/NamedCallBackManager.h"
#include "core/runtime/NamedCallbackHandle.h"
#include "core/runtime/VirtualNamedCallbackWithParameter.h"
#include "core/runtime/VirtualNamedToggle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace Qelvane {
namespace {

// An owner publishing two actions, as the engine's singletons do.
class TTextureDico {
public:
  void FlushAllTextures() { ++Flushes; }
  void CheckDependencyAllTextures() { ++Checks; }
  void SetQuality(float value) { Quality = value; }

  int Flushes = 0;
  int Checks = 0;
  float Quality = 0.0f;
};

using TFlushItem = TNamedCallbackItem<TTextureDico, &TTextureDico::FlushAllTextures>;
using TCheckItem = TNamedCallbackItem<TTextureDico, &TTextureDico::CheckDependencyAllTextures>;

const TQelString<char> kFlushName("TextureDico::FlushAllTexture");

class NamedCallbackTest : public ::testing::Test {
protected:
  TNamedCallBackManager Manager;
  TTextureDico Dico;
};

TEST_F(NamedCallbackTest, AHandleBindsOnceACallbackOfItsNameExists) {
  TNamedCallbackHandle handle(kFlushName);
  EXPECT_FALSE(handle.Invoke());
  EXPECT_FALSE(handle.IsBound());
  {
    TFlushItem item(kFlushName, &Dico);
    EXPECT_TRUE(Manager.IsRegistered(kFlushName));
    EXPECT_TRUE(handle.Invoke());
    EXPECT_TRUE(handle.Invoke());
    EXPECT_EQ(handle.GetBoundCallback(), &item);
    EXPECT_EQ(item.GetBoundHandleCount(), 1u);
  }
  EXPECT_FALSE(handle.IsBound());
  EXPECT_FALSE(handle.Invoke());
  EXPECT_FALSE(Manager.IsRegistered(kFlushName));
  EXPECT_EQ(Dico.Flushes, 2);
}

TEST_F(NamedCallbackTest, DestroyingACallbackUnbindsOnlyTheHandlesStillBound) {
  auto item = std::make_unique<TFlushItem>(kFlushName, &Dico);
  TNamedCallbackHandle first(kFlushName);
  auto second = std::make_unique<TNamedCallbackHandle>(kFlushName);
  EXPECT_TRUE(first.Invoke());
  EXPECT_TRUE(second->Invoke());
  EXPECT_EQ(item->GetBoundHandleCount(), 2u);
  second.reset();
  EXPECT_EQ(item->GetBoundHandleCount(), 1u);
  item.reset();
  EXPECT_FALSE(first.IsBound());
}

TEST_F(NamedCallbackTest, NamesAreCaseSensitive) {
  TFlushItem item(kFlushName, &Dico);
  const TQelString<char> lower("texturedico::flushalltexture");
  EXPECT_EQ(Manager.GetCallback(lower), nullptr);
  EXPECT_FALSE(Manager.Invoke(lower));
  EXPECT_TRUE(Manager.Invoke(kFlushName));
  EXPECT_EQ(Dico.Flushes, 1);
}

TEST_F(NamedCallbackTest, ARepeatedNameReplacesTheEntryAndAnOlderCallbackRemovesOnlyItsOwn) {
  // An owner that replaces its item makes the new one before deleting the old one.
  auto older = std::make_unique<TFlushItem>(kFlushName, &Dico);
  TNamedCallbackHandle handle(kFlushName);
  EXPECT_TRUE(handle.Invoke());
  auto newer = std::make_unique<TCheckItem>(kFlushName, &Dico);
  EXPECT_EQ(Manager.GetCount(), 1u);
  EXPECT_EQ(Manager.GetCallback(kFlushName), newer.get());
  older.reset();
  EXPECT_EQ(Manager.GetCallback(kFlushName), newer.get());
  EXPECT_TRUE(handle.Invoke()); // rebinds to the newer callback
  EXPECT_EQ(Dico.Checks, 1);
  newer.reset();
  EXPECT_EQ(Manager.GetCount(), 0u);
  EXPECT_FALSE(handle.Invoke());
}

TEST_F(NamedCallbackTest, DestroyingTheManagerDeletesNoCallback) {
  auto manager = std::make_unique<TNamedCallBackManager>(); // replaces the fixture's instance
  TFlushItem item(kFlushName, &Dico);
  manager.reset();
  EXPECT_EQ(TNamedCallBackManager::GetInstance(), nullptr);
  item.Call();
  EXPECT_EQ(Dico.Flushes, 1);
}

TEST(NamedCallbackWithParameter, EachArgumentTypeHasItsOwnRegistry) {
  TNamedCallBackWithParameterManager<float> floats;
  TNamedCallBackWithParameterManager<const TFileName &> files;
  TTextureDico dico;
  const TQelString<char> name("TextureDico::SetQuality");
  TNamedCallbackWithParameterHandle<float> handle(name);
  EXPECT_FALSE(handle.Invoke(0.5f));
  {
    TNamedCallbackWithParameterItem<TTextureDico, float> item(name, &dico,
                                                              &TTextureDico::SetQuality);
    EXPECT_TRUE(handle.Invoke(0.25f));
    EXPECT_EQ(dico.Quality, 0.25f);
    EXPECT_TRUE(floats.Invoke(name, 0.75f));
    EXPECT_EQ(dico.Quality, 0.75f);
    EXPECT_FALSE(files.IsRegistered(name));
  }
  EXPECT_FALSE(handle.IsBound());
  EXPECT_FALSE(floats.IsRegistered(name));
}

std::atomic<int> ToggleChanges{0};
std::atomic<bool> LastToggleValue{false};
void OnToggle(bool value) {
  ToggleChanges.fetch_add(1);
  LastToggleValue.store(value);
}

TEST(VirtualNamedToggle, ReadingFirstOnTwoThreadsRegistersOnceAndInvokingFlips) {
  TNamedCallBackManager manager;
  const TQelString<char> name("Debug::ToggleWireframe");
  for (int round = 0; round < 100; ++round) {
    ToggleChanges = 0;
    const std::uint32_t registrations = manager.GetRegistrationCount();
    TVirtualNamedToggle toggle("Debug::ToggleWireframe", false, true, &OnToggle);
    EXPECT_FALSE(toggle.IsRegistered());
    std::atomic<bool> go{false};
    std::vector<std::thread> readers;
    for (int i = 0; i < 2; ++i) {
      readers.emplace_back([&] {
        while (!go.load()) {
        }
        EXPECT_FALSE(toggle.GetValue());
      });
    }
    go.store(true);
    for (std::thread &reader : readers) {
      reader.join();
    }
    EXPECT_TRUE(toggle.IsRegistered());
    // A second registration would replace the first under the same name: count them.
    EXPECT_EQ(manager.GetRegistrationCount(), registrations + 1);
    EXPECT_EQ(manager.GetCount(), 1u);
    EXPECT_TRUE(manager.Invoke(name));
    EXPECT_TRUE(toggle.GetValue());
    EXPECT_TRUE(LastToggleValue.load());
    EXPECT_TRUE(manager.Invoke(name));
    EXPECT_FALSE(toggle.GetValue());
    EXPECT_EQ(ToggleChanges.load(), 2);
  }
  EXPECT_EQ(manager.GetCount(), 0u);
}

} // namespace
} // namespace Qelvane
