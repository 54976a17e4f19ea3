// The game world bank: worlds and controllers built from the registered descriptors, the table
// of controllers by name, destruction, and descriptors the fixed arrays cannot hold.
#include "core/platform/MessageBoxPresenter.h"
#include "ia/modules/QelGameModuleInstanceWorldController.h"
#include "ia/settlement/GameWorldBank.h"
#include "ia/settlement/GameWorldDescriptor.h"
#include "ia/world/WorldController.h"
#include "reflection/rtti/MetaClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

template <class T> refptr<T> BankNew() {
  return refptr<T>(static_cast<T *>(T::StaticMetaClass()->CreateInstance()));
}

refptr<TWorldControllerDescriptor> BankController(const char *name) {
  refptr<TQelGameModuleInstanceWorldControllerDescriptor> descriptor =
      BankNew<TQelGameModuleInstanceWorldControllerDescriptor>();
  descriptor->Name = TControllerNameToken(name);
  return refptr<TWorldControllerDescriptor>(descriptor.Get());
}

refptr<TGameWorldDescriptor> BankWorld(std::uint32_t index,
                                       std::initializer_list<const char *> controllers) {
  refptr<TGameWorldDescriptor> world = BankNew<TGameWorldDescriptor>();
  world->WorldIndex = index;
  for (const char *name : controllers) {
    world->Controllers.push_back(BankController(name));
  }
  return world;
}

class BankBoxes final : public Platform::MessageBoxPresenter {
public:
  BankBoxes() { Previous = Platform::SetMessageBoxPresenter(this); }
  ~BankBoxes() override { Platform::SetMessageBoxPresenter(Previous); }
  int Present(const Platform::MessageBoxRequest &request) override {
    Texts.push_back(request.text);
    return Platform::kMessageBoxAnswerOk;
  }
  std::vector<std::u16string> Texts;
  Platform::MessageBoxPresenter *Previous = nullptr;
};

TEST(GameWorldBank, OneWorldOfThreeControllersInOrder) {
  TGameWorldBank bank;
  refptr<TGameWorldDescriptor> world = BankWorld(0, {"BankA", "BankB", "BankC"});
  bank.Register(world.Get());
  EXPECT_EQ(bank.GetDescriptorSlotCount(), 8u);
  bank.CreateWorlds(nullptr);
  EXPECT_EQ(bank.GetState(), TGameWorldBank::EState::Created);
  ASSERT_EQ(bank.GetGameWorldCount(), 1u);
  const TGameWorld *created = bank.GetGameWorld(0);
  ASSERT_EQ(created->Controllers.size(), 3u);
  const char *names[] = {"BankA", "BankB", "BankC"};
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(created->Controllers[i]->GetName(), TControllerNameToken(names[i]));
    EXPECT_EQ(created->Controllers[i]->GetWorldIndex(), 0);
    EXPECT_EQ(bank.GetController(TControllerNameToken(names[i])), created->Controllers[i]);
  }
  bank.DestroyWorlds();
  EXPECT_EQ(bank.GetState(), TGameWorldBank::EState::Destroyed);
  EXPECT_EQ(bank.GetGameWorldCount(), 0u);
  for (const char *name : names) {
    EXPECT_EQ(bank.GetController(TControllerNameToken(name)), nullptr);
  }
  bank.Unregister(world.Get());
}

TEST(GameWorldBank, GapsAreSkippedAndTheHigherSlotWinsAName) {
  TGameWorldBank bank;
  refptr<TGameWorldDescriptor> first = BankWorld(0, {"BankShared", "BankFirst"});
  refptr<TGameWorldDescriptor> third = BankWorld(2, {"BankShared"});
  bank.Register(third.Get());
  bank.Register(first.Get());
  bank.CreateWorlds(nullptr);
  EXPECT_EQ(bank.GetGameWorldCount(), 3u);
  EXPECT_EQ(bank.GetGameWorld(1), nullptr);
  EXPECT_EQ(bank.GetGameWorld(2)->Controllers[0]->GetWorldIndex(), 2);
  EXPECT_EQ(bank.GetController(TControllerNameToken("BankShared")),
            bank.GetGameWorld(2)->Controllers[0]);
  bank.BroadcastNotifyUnits(1, 2); // the empty slot is skipped
  bank.DestroyWorlds();
  bank.Unregister(first.Get());
  bank.Unregister(third.Get());
  EXPECT_EQ(bank.GetDescriptorSlotCount(), 6u) << "each removal moves the last slot in";
}

TEST(GameWorldBank, DescriptorsBeyondTheFixedArraysAreRefusedWithADataError) {
  BankBoxes boxes;
  TGameWorldBank bank;
  refptr<TGameWorldDescriptor> farWorld = BankWorld(4, {"BankFar"});
  bank.Register(farWorld.Get());
  EXPECT_EQ(bank.GetDescriptorSlotCount(), 0u);
  ASSERT_EQ(boxes.Texts.size(), 1u);
  EXPECT_NE(boxes.Texts[0].find(u"WorldIndex 4"), std::u16string::npos);

  // A name token beyond the table's 64 slots (made by index: data cannot fill the shared table
  // in a test).
  refptr<TGameWorldDescriptor> wide = BankWorld(1, {"BankNear"});
  wide->Controllers[0]->Name = TControllerNameToken::FromIndex(70);
  bank.Register(wide.Get());
  EXPECT_EQ(bank.GetDescriptorSlotCount(), 0u);
  ASSERT_EQ(boxes.Texts.size(), 2u);
  EXPECT_NE(boxes.Texts[1].find(u"index 70"), std::u16string::npos);
  wide->Controllers[0]->Name = TControllerNameToken();
  bank.CreateWorlds(nullptr);
  EXPECT_EQ(bank.GetGameWorldCount(), 0u);
}

} // namespace
} // namespace Qelvane::IA
