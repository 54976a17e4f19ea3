#include "core/files/FileSystemComponentRealDisk.h"
#include "core/files/VirtualFileSystem.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "core/testsupport/TemporaryFolder.h"
#include "reflection/resources/AllResourceDescriptorGlobalContainer.h"
#include "reflection/resources/FillModelesNotNeeded.h"
#include "reflection/resources/FillTexturesNotNeeded.h"
#include "reflection/resources/ResourceClassesRegistration.h"
#include "reflection/resources/ResourceDomain.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/QelLoadedContext.h"
#include "reflection/tests/ResourceTestDescriptors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Qelvane::RTTI::ReflectionTest {
namespace {

// A mask with only bit 16 (first half) and bit 0 (second half).
constexpr std::uint32_t LowestBitsMask = 0x00010001u;

refptr<TTestTextureDescriptor> NewTexture(std::uint32_t mask, const char *file = "ResTest:t.dds") {
  refptr<TTestTextureDescriptor> texture(static_cast<TTestTextureDescriptor *>(
      TTestTextureDescriptor::StaticMetaClass()->CreateInstance()));
  texture->UsefulnessMask = mask;
  texture->FileName = TFileName(file);
  return texture;
}

void LoadAll(std::initializer_list<TBaseClass *> objects) {
  TQelLoadedContext context;
  for (TBaseClass *object : objects) {
    object->CallQelLoaded(&context);
  }
}

class ResourceContainer : public ::testing::Test {
protected:
  void SetUp() override {
    [[maybe_unused]] const TMountAliasToken alias("ResTest");
    Container = std::make_unique<TAllResourceDescriptorGlobalContainer>();
  }
  const TAllResourceDescriptorGlobalContainer::TKindSlot &Textures() const {
    return Container->GetSlot(TestTextureKind);
  }
  std::unique_ptr<TAllResourceDescriptorGlobalContainer> Container;
};

TEST(UsefulnessMask, BothHalvesMustShareABitWithTheRequest) {
  struct TCase {
    std::uint32_t mask;
    std::uint16_t a;
    std::uint16_t b;
    bool matches;
  };
  const TCase cases[] = {
      {LowestBitsMask, 1, 1, true},         {LowestBitsMask, 2, 1, false},
      {LowestBitsMask, 1, 2, false},        {0x00018000u, 1, 0x8000, true},
      {0x80008000u, 0x8000, 0x8000, true},  {0xFFFF0000u, 0xFFFF, 0xFFFF, false},
      {0x0000FFFFu, 0xFFFF, 0xFFFF, false}, {0x00030006u, 2, 4, true},
  };
  for (const TCase &c : cases) {
    EXPECT_EQ(UsefulnessMaskMatches(c.mask, c.a, c.b), c.matches)
        << std::hex << c.mask << " " << c.a << " " << c.b;
    EXPECT_EQ(NewTexture(c.mask)->Matches(c.a, c.b), c.matches);
  }
}

TEST(ResourceReflection, ClassesAndPropertiesAsDataSeesThem) {
  TMetaClass *withMask = TResourceDescriptorWithUsefulnessMask::StaticMetaClass();
  EXPECT_EQ(withMask->GetParent(), TBaseClass::StaticMetaClass())
      << "the usefulness-mask descriptors are not reflected kinds of TResourceDescriptor";
  EXPECT_EQ(TResourceDescriptorOneFile::StaticMetaClass()->GetParent(), withMask);
  EXPECT_EQ(TResourceDescriptorFileList::StaticMetaClass()->GetParent(), withMask);
  EXPECT_EQ(TResourceDescriptorFileMap::StaticMetaClass()->GetParent(),
            TResourceDescriptor::StaticMetaClass());

  TMetaClass *texture = TTestTextureDescriptor::StaticMetaClass();
  EXPECT_EQ(texture->FindProperty("Domain"), nullptr);
  EXPECT_NE(texture->FindProperty("UsefulnessMask"), nullptr);
  EXPECT_NE(texture->FindProperty("FileName"), nullptr);
  EXPECT_NE(TTestAnimatedTextureDescriptor::StaticMetaClass()->FindProperty("FileNameList"),
            nullptr);
  TMetaClass *map = TTestSoundBankDescriptor::StaticMetaClass();
  EXPECT_NE(map->FindProperty("Domain"), nullptr);
  EXPECT_NE(map->FindProperty("FileNameMap"), nullptr);

  for (TMetaClass *abstract : {TResourceDescriptor::StaticMetaClass(), withMask,
                               TResourceDescriptorOneFile::StaticMetaClass(),
                               TResourceDescriptorFileList::StaticMetaClass(),
                               TResourceDescriptorFileMap::StaticMetaClass()}) {
    EXPECT_EQ(abstract->CreateInstance(), nullptr) << abstract->GetName().c_str();
  }
  RegisterResourceClasses();
  EXPECT_TRUE(AreResourceClassesRegistered());
  for (TMetaClass *resourceClass :
       {TResourceDomain::StaticMetaClass(), TResourceDescriptor::StaticMetaClass(), withMask,
        TResourceDescriptorOneFile::StaticMetaClass(),
        TResourceDescriptorFileList::StaticMetaClass(),
        TResourceDescriptorFileMap::StaticMetaClass()}) {
    EXPECT_TRUE(resourceClass->IsRegistered()) << resourceClass->GetName().c_str();
  }
  UnregisterResourceClasses();
  EXPECT_FALSE(AreResourceClassesRegistered());
  refptr<TResourceDomain> domain(
      static_cast<TResourceDomain *>(TResourceDomain::StaticMetaClass()->CreateInstance()));
  ASSERT_NE(domain.Get(), nullptr);
  EXPECT_NE(TResourceDomain::StaticMetaClass()->FindProperty("Name"), nullptr);
}

TEST_F(ResourceContainer, InactiveKindDefersTheDirectLoadAndLaterActivationIgnoresIt) {
  refptr<TTestTextureDescriptor> texture = NewTexture(LowestBitsMask);
  LoadAll({texture.Get()});
  EXPECT_EQ(texture->Log.Calls, std::vector<std::int32_t>({0}))
      << "the deferred LoadDirect has run when the context ends";
  EXPECT_FALSE(texture->IsRegistered());
  Container->ActivateKind(TestTextureKind);
  EXPECT_TRUE(Textures().Descriptors.empty());
  Container->FillMatching(1, 1, TestTextureKind, 3);
  EXPECT_EQ(texture->Log.Calls, std::vector<std::int32_t>({0}));

  // A clone runs its post-load handler without a context: registered now that kind 1 is active.
  Container->AddFillRequest(1, 1, TestTextureKind, 4);
  refptr<TBaseClass> copy(texture->Clone());
  auto &clone = static_cast<TTestTextureDescriptor &>(*copy);
  EXPECT_TRUE(clone.IsRegistered());
  EXPECT_EQ(clone.Log.Calls, std::vector<std::int32_t>({4}));
  EXPECT_EQ(clone.FileName, texture->FileName);
}

TEST_F(ResourceContainer, ACloneOfAnUnmanagedKindLoadsAtOnce) {
  refptr<TTestTextureDescriptor> texture = NewTexture(LowestBitsMask);
  LoadAll({texture.Get()});
  refptr<TBaseClass> copy(texture->Clone());
  auto &clone = static_cast<TTestTextureDescriptor &>(*copy);
  EXPECT_FALSE(clone.IsRegistered());
  EXPECT_EQ(clone.Log.Calls, std::vector<std::int32_t>({0}));
}

TEST_F(ResourceContainer, RegistrationFillsOncePerMatchingRequestInRequestOrder) {
  Container->ActivateKind(TestTextureKind);
  Container->AddFillRequest(1, 1, TestTextureKind, 5);
  Container->AddFillRequest(2, 1, TestTextureKind, 6); // does not match
  Container->AddFillRequest(1, 1, TestTextureKind, 7);
  Container->AddFillRequest(1, 1, TestTextureKind + 1, 8); // another kind
  refptr<TTestTextureDescriptor> texture = NewTexture(LowestBitsMask);
  LoadAll({texture.Get()});
  EXPECT_TRUE(texture->IsRegistered());
  EXPECT_EQ(texture->Log.Calls, std::vector<std::int32_t>({5, 7}));
  ASSERT_EQ(Textures().Descriptors.size(), 1u);
  EXPECT_EQ(Textures().Descriptors[0], reinterpret_cast<std::uintptr_t>(texture.Get()));
  EXPECT_FALSE(Textures().Sorted);

  Container->FillMatching(1, 1, TestTextureKind, 2);
  Container->UnfillMatching(1, 1, TestTextureKind, 2);
  Container->UnfillMatching(2, 1, TestTextureKind, 4);
  EXPECT_EQ(texture->Log.Calls, std::vector<std::int32_t>({5, 7, 2, -1002}));
  texture = nullptr;
  EXPECT_EQ(Textures().PendingRemovals, 1u);
  Container->FillMatching(1, 1, TestTextureKind, 2);
  EXPECT_TRUE(Textures().Descriptors.empty()) << "a fill compacts pending removals first";
}

TEST_F(ResourceContainer, DestroyedDescriptorsAreRemovedLazily) {
  struct TCase {
    int registered;
    int destroyed;
    std::uint32_t sizeAfter;
    std::uint32_t pendingAfter;
  };
  // More than 10 pending removals compact only when they outnumber half the entries; the
  // check runs before each removal.
  const TCase cases[] = {
      {13, 11, 13, 11}, // 11 pending: not yet more than 10 before the 11th removal
      {13, 12, 2, 1},   // the 12th removal compacts the 11 first
      {30, 12, 30, 12}, // 11 pending of 30 entries: no compaction
  };
  Container->ActivateKind(TestTextureKind);
  for (const TCase &c : cases) {
    std::vector<refptr<TTestTextureDescriptor>> textures;
    for (int i = 0; i < c.registered; ++i) {
      textures.push_back(NewTexture(LowestBitsMask));
      LoadAll({textures.back().Get()});
    }
    std::vector<TTestTextureDescriptor *> order;
    for (const auto &texture : textures) {
      order.push_back(texture.Get());
    }
    textures.erase(textures.begin());
    EXPECT_TRUE(Textures().Sorted) << "the first removal sorts the vector";
    EXPECT_TRUE(std::is_sorted(Textures().Descriptors.begin(), Textures().Descriptors.end()));
    textures.erase(textures.begin(), textures.begin() + (c.destroyed - 1));
    EXPECT_EQ(Textures().Descriptors.size(), c.sizeAfter) << c.registered << "/" << c.destroyed;
    EXPECT_EQ(Textures().PendingRemovals, c.pendingAfter) << c.registered << "/" << c.destroyed;
    for (const auto &texture : textures) {
      EXPECT_TRUE(texture->IsRegistered());
    }
    textures.clear();
    Container->Compact(TestTextureKind);
    EXPECT_TRUE(Textures().Descriptors.empty());
  }
}

TEST_F(ResourceContainer, UnregisteringAnAbsentDescriptorMarksNothing) {
  Container->ActivateKind(TestTextureKind);
  refptr<TTestTextureDescriptor> kept = NewTexture(LowestBitsMask);
  LoadAll({kept.Get()});
  refptr<TTestTextureDescriptor> stranger = NewTexture(LowestBitsMask);
  Container->UnregisterFromSlot(TestTextureKind, stranger.Get());
  Container->UnregisterFromSlot(TestTextureKind, kept.Get());
  Container->UnregisterFromSlot(TestTextureKind, kept.Get());
  EXPECT_EQ(Textures().PendingRemovals, 1u) << "a removed entry is not counted twice";
  Container->Compact(TestTextureKind);
  EXPECT_TRUE(Textures().Descriptors.empty());
}

TEST_F(ResourceContainer, RemoveFillRequestMovesTheLastIntoTheHole) {
  EXPECT_EQ(Container->RemoveFillRequest(1, 1, TestTextureKind, 0), 0u) << "no request";
  Container->AddFillRequest(1, 1, TestTextureKind, 0);
  Container->AddFillRequest(2, 2, TestTextureKind, 2);
  Container->AddFillRequest(3, 3, TestTextureKind, 0);
  EXPECT_EQ(Container->RemoveFillRequest(2, 2, TestTextureKind, 0), 3u) << "parameter differs";
  EXPECT_EQ(Container->RemoveFillRequest(4, 3, TestTextureKind, 0), 3u);
  ASSERT_EQ(Textures().FillRequests.size(), 3u);
  EXPECT_EQ(Container->RemoveFillRequest(1, 1, TestTextureKind, 0), 0u);
  ASSERT_EQ(Textures().FillRequests.size(), 2u);
  EXPECT_EQ(Textures().FillRequests[0].A, 3u);
  EXPECT_EQ(Textures().FillRequests[1].A, 2u);
  EXPECT_EQ(Textures().FillRequests[1].Parameter, 2);
}

TEST_F(ResourceContainer, DescriptorsDestroyedAfterTheContainerDoNotUnregister) {
  Container->ActivateKind(TestTextureKind);
  refptr<TTestTextureDescriptor> texture = NewTexture(LowestBitsMask);
  LoadAll({texture.Get()});
  Container.reset();
  EXPECT_EQ(TAllResourceDescriptorGlobalContainer::GetInstance(), nullptr);
  texture = nullptr;
}

void ExpectBox(const Platform::MessageBoxRequest &request, const std::u16string &text) {
  EXPECT_EQ(request.text, text);
  EXPECT_EQ(request.caption, u"Quit game ?");
  EXPECT_EQ(request.icon, 16u);
  EXPECT_EQ(request.buttons, 7u);
}

TEST_F(ResourceContainer, EmptyFileNamesAreShownAndNotFilled) {
  TestSupport::MessageBoxCapture boxes;
  refptr<TTestTextureDescriptor> unnamed = NewTexture(LowestBitsMask, "");
  refptr<TTestAnimatedTextureDescriptor> frames(static_cast<TTestAnimatedTextureDescriptor *>(
      TTestAnimatedTextureDescriptor::StaticMetaClass()->CreateInstance()));
  frames->FileNameList.push_back(TFileName("ResTest:a.dds"));
  frames->FileNameList.push_back(TFileName());
  frames->FileNameList.push_back(TFileName());
  refptr<TTestAnimatedTextureDescriptor> goodFrames(static_cast<TTestAnimatedTextureDescriptor *>(
      TTestAnimatedTextureDescriptor::StaticMetaClass()->CreateInstance()));
  goodFrames->FileNameList.push_back(TFileName("ResTest:a.dds"));
  LoadAll({unnamed.Get(), frames.Get(), goodFrames.Get()});
  // The deferred loads may run on several evaluator threads: the boxes come in any order.
  std::vector<std::u16string> texts;
  for (const Platform::MessageBoxRequest &request : boxes.Requests()) {
    ExpectBox(request, request.text);
    texts.push_back(request.text);
  }
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts,
            (std::vector<std::u16string>{u"Filename must not be empty",
                                         u"Filename must not be empty", u"Undefined property: "}));
  EXPECT_TRUE(unnamed->Log.Calls.empty());
  EXPECT_TRUE(frames->Log.Calls.empty());
  EXPECT_EQ(goodFrames->Log.Calls, std::vector<std::int32_t>({0}));
}

TEST(ResourceFileMap, EveryEntryIsCheckedAndOneFaultPreventsTheFill) {
  TestSupport::TemporaryFolder folder;
  folder.WriteFile("a.wav", "x");
  folder.WriteFile("b.wav", "x");
  auto *fileSystem = new TVirtualFileSystem();
  fileSystem->Mount(TMountAliasToken("ResTest"),
                    new TFileSystemComponentRealDisk(folder.Path().c_str(), true));
  using TEntry = TVectorStringMap::TEntry;
  auto newBank = [](std::initializer_list<TEntry> entries) {
    refptr<TTestSoundBankDescriptor> bank(static_cast<TTestSoundBankDescriptor *>(
        TTestSoundBankDescriptor::StaticMetaClass()->CreateInstance()));
    for (const TEntry &entry : entries) {
      bank->FileNameMap.push_back(entry);
    }
    return bank;
  };
  refptr<TTestSoundBankDescriptor> faulty =
      newBank({{TQelString<char>("z"), TFileName("ResTest:missing.wav")},
               {TQelString<char>("m"), TFileName()},
               {TQelString<char>(""), TFileName("ResTest:a.wav")},
               {TQelString<char>("b"), TFileName("ResTest:b.wav")}});
  refptr<TTestSoundBankDescriptor> sound =
      newBank({{TQelString<char>("b"), TFileName("ResTest:b.wav")},
               {TQelString<char>("a"), TFileName("ResTest:a.wav")},
               {TQelString<char>("a"), TFileName("ResTest:missing.wav")}});
  {
    TestSupport::MessageBoxCapture boxes;
    LoadAll({faulty.Get(), sound.Get()});
    const auto requests = boxes.Requests();
    ASSERT_EQ(requests.size(), 3u);
    ExpectBox(requests[0], u"Key must not be empty");
    ExpectBox(requests[1], u"Filename must not be empty");
    EXPECT_NE(requests[2].text.find(u"File not found: "), std::u16string::npos);
    EXPECT_NE(requests[2].text.find(u"missing.wav"), std::u16string::npos);
  }
  EXPECT_TRUE(faulty->Log.Calls.empty());
  EXPECT_EQ(sound->Log.Calls, std::vector<std::int32_t>({0}))
      << "the duplicate key after the first is dropped before the checks";
  ASSERT_EQ(sound->FileNameMap.size(), 2u);
  EXPECT_EQ(sound->FileNameMap[0].first, TQelString<char>("a"));
  EXPECT_EQ(sound->FileNameMap[0].second, TFileName("ResTest:a.wav"));
  delete fileSystem;
}

TEST(ResourceNotNeeded, TexturesTakenOutOrRecordedAsMissed) {
  [[maybe_unused]] const TMountAliasToken alias("ResTest");
  TFillTexturesNotNeeded textures;
  EXPECT_EQ(TFillTexturesNotNeeded::GetInstance(), &textures);
  evector<TFileName> names;
  names.push_back(TFileName("ResTest:a.dds"));
  names.push_back(TFileName::FromPath("b.dds"));
  textures.AddNames(names);
  EXPECT_TRUE(textures.TakeName(TFileName("ResTest:a.dds")));
  EXPECT_TRUE(textures.TakeName(TFileName("ResTest:b.dds"))) << "found by its form without alias";
  EXPECT_FALSE(textures.TakeName(TFileName("ResTest:c.dds")));
  EXPECT_TRUE(textures.GetNotNeeded().empty());
  EXPECT_EQ(textures.GetMissed().count(TFileName("ResTest:c.dds")), 1u);
  textures.AddNames(names);
  textures.RemoveName(TFileName("ResTest:a.dds"));
  textures.MoveNotNeededAside();
  EXPECT_TRUE(textures.GetNotNeeded().empty());
  EXPECT_EQ(textures.GetSetAside().size(), 1u);

  TFillModelesNotNeeded models;
  models.AddNames(names);
  models.ReplaceByFolderFiles(TFileName("ResTest:"));
  EXPECT_TRUE(models.GetNotNeeded().empty()) << "no file system: nothing listed";
}

} // namespace
} // namespace Qelvane::RTTI::ReflectionTest
