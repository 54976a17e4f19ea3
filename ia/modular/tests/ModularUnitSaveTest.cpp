// The bytes a modular unit saves: its module creation record, its state (team, reason, the unit
// chunk, each module's raw bytes and chunks), and the rebuilding of a unit from them.
#include "core/files/MemoryStream.h"
#include "ia/modular/ModularUnitFromSave.h"
#include "ia/modular/tests/ModularTestSupport.h"
#include "ia/save/ChunkSaveReader.h"
#include "ia/save/ChunkSaveWriter.h"
#include "ia/save/PhysicalSaveReader.h"
#include "ia/save/PhysicalSaveWriter.h"
#include "ia/unit/ModularUnitIdAllocatorBank.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace Qelvane::IA {
namespace {

using namespace ModularTest;

// The stream's bytes as hex, two digits a byte, no spaces.
std::string SaveHex(TMemoryStream &stream) {
  std::string text;
  const auto *bytes = static_cast<const unsigned char *>(stream.GetData());
  for (std::uint32_t i = 0; i < stream.GetSize(); ++i) {
    char digits[3];
    std::snprintf(digits, sizeof(digits), "%02x", bytes[i]);
    text += digits;
  }
  return text;
}

// A module that writes four raw bytes and reads them back, keeping the base's empty chunk.
class RawModule final : public TModuleInstance {
public:
  using TModuleInstance::TModuleInstance;
  void FillState(TStream &stream) override { stream.Write(&Value, sizeof(Value)); }
  void LoadState(TStream &stream) override { stream.Read(&Value, sizeof(Value)); }
  using TModuleInstance::FillState;
  using TModuleInstance::LoadState;
  std::uint32_t Value = 0xA1B2C3D4u;
};

class RawDescriptor final : public TModuleDescriptor {
public:
  TModuleInstance *CreateInstance(const TModularUnitId &, TModularUnitDynamicParameters &,
                                  TUnitCreationParameters &) const override {
    return new RawModule(this);
  }
};

// A kind of the given number of plain modules, and one of its units.
struct SaveUnit {
  explicit SaveUnit(int modules, bool raw = false) {
    for (int i = 0; i < modules; ++i) {
      refptr<TModuleDescriptor> descriptor =
          raw ? refptr<TModuleDescriptor>(new RawDescriptor()) : NewData<TModuleDescriptor>();
      Kind.Add(("M" + std::to_string(i)).c_str(), descriptor);
    }
    Unit.Reset(CreateUnit(Kind, TModularUnitId(1u, 0u), Params));
  }
  RecordingKind Kind;
  TUnitCreationParameters Params;
  UnitHolder Unit;
};

TEST(ModularUnitSave, StateOfTwoEmptyModulesIsTheFieldsThenTwoEmptyChunks) {
  SaveUnit saved(2);
  saved.Unit->SetTeamNumber(1);
  saved.Unit->AddToWorld(2);
  TMemoryStream stream;
  saved.Unit->FillState(stream);
  EXPECT_EQ(SaveHex(stream), "01000000" "02000000" "03000000" "03000000" "01000000" "01"
                             "02000000" "03000000" "00000000" "03000000" "00000000");
}

TEST(ModularUnitSave, UnitWithoutModulesWritesTwentyFiveBytesAndReadsThemBack) {
  SaveUnit saved(0);
  saved.Unit->SetTeamNumber(4);
  saved.Unit->AddToWorld(9);
  TMemoryStream stream;
  saved.Unit->FillState(stream);
  ASSERT_EQ(stream.GetSize(), 25u);

  SaveUnit loaded(0);
  stream.SetPosition(0);
  EXPECT_TRUE(loaded.Unit->TryLoadState(stream));
  EXPECT_EQ(loaded.Unit->GetTeamNumber(), 4);
  EXPECT_EQ(loaded.Unit->GetActivationReason(), 9);
  EXPECT_TRUE(loaded.Unit->IsInWorld()) << "the saved flag, without entering the world";
  EXPECT_TRUE(loaded.Unit->GetActiveModules().empty());
  EXPECT_EQ(loaded.Unit->GetSaveVersion(), 3);
  EXPECT_EQ(stream.GetPosition(), 25u);
}

TEST(ModularUnitSave, LoadKeepsTheUnitChunksVersion) {
  TMemoryStream stream;
  const std::int32_t fields[] = {1, 2, 3, 2, 1};
  stream.Write(fields, sizeof(fields));
  const std::uint8_t inWorld = 0;
  stream.Write(&inWorld, 1);
  const std::int32_t count = 0;
  stream.Write(&count, sizeof(count));
  stream.SetPosition(0);
  SaveUnit loaded(0);
  EXPECT_TRUE(loaded.Unit->TryLoadState(stream));
  EXPECT_EQ(loaded.Unit->GetSaveVersion(), 2);
  EXPECT_FALSE(loaded.Unit->IsInWorld());
}

TEST(ModularUnitSave, RawModuleBytesComeBeforeItsChunkAndSurplusStatesStayUnread) {
  SaveUnit saved(2, true);
  static_cast<RawModule *>(saved.Unit->FindModule(TModuleNameToken("M1")))->Value = 7;
  TMemoryStream stream;
  saved.Unit->FillState(stream);
  EXPECT_EQ(SaveHex(stream).substr(50), "d4c3b2a1" "03000000" "00000000"
                                        "07000000" "03000000" "00000000");
  SaveUnit one(1, true);
  stream.SetPosition(0);
  EXPECT_TRUE(one.Unit->TryLoadState(stream));
  EXPECT_EQ(stream.GetPosition(), 25u + 12u) << "the second module's state stays in the stream";
}

TEST(ModularUnitSave, CreationRecordOfAUnitWithoutModulesIsCountAndInWorldByte) {
  SaveUnit saved(0);
  saved.Unit->AddToWorld(2);
  TMemoryStream record;
  saved.Unit->GetModuleCreationInfo(record);
  EXPECT_EQ(SaveHex(record), "00000000" "01");
}

TEST(ModularUnitSave, RestoringRebuildsTheRecordedLeavesAndSkipsUnknownOnes) {
  KindsData data;
  ASSERT_TRUE(data.Loaded);
  TModularUnitDescriptor *kind = data.Named<TModularUnitDescriptor>("SelectorKind");
  ASSERT_NE(kind, nullptr);
  TUnitCreationParameters params;
  params.Set(5, -1, 2);
  params.Set(6, -1, true);
  UnitHolder unit(CreateUnit(*kind, TModularUnitId(0u, 0u), params));
  TMemoryStream record;
  unit->GetModuleCreationInfo(record);
  EXPECT_EQ(SaveHex(record), "02000000" "00" "00000000" "04000000");

  // The same leaves, and a record with a leaf past the last one between them.
  const std::int32_t withUnknown[] = {3, 0, 99, 4};
  TMemoryStream odd;
  odd.Write(withUnknown, 4);
  const std::uint8_t inWorld = 1;
  odd.Write(&inWorld, 1);
  odd.Write(withUnknown + 1, 12);
  for (TMemoryStream *stream : {&record, &odd}) {
    stream->SetPosition(0);
    TModularUnitDynamicParameters request;
    request.CreationKind = TModularUnitDynamicParameters::kKindModularUnitFromSave;
    request.SavedState = stream;
    TUnitCreationParameters none;
    TModularUnitId id(2u, 0u);
    UnitHolder restored(kind->CreateFromCreationInfo(request, none, id));
    ASSERT_NE(restored.Unit, nullptr);
    std::vector<int> stages;
    for (const auto &entry : restored->GetModules()) {
      stages.push_back(entry.second->GetDescriptor()->InitStage);
      EXPECT_EQ(entry.second->GetUnitId(), id);
    }
    EXPECT_EQ(stages, (std::vector<int>{10, 23}));
    EXPECT_EQ(restored->GetBaseUnitFlag(), 0);
    EXPECT_FALSE(restored->IsInWorld()) << "restoring ignores the in-world byte";
    EXPECT_EQ(request.Handle, TModularUnitId()) << "the request's creation fields are cleared";
    EXPECT_EQ(request.ModuleTable, nullptr);
  }
}

TEST(ModularUnitSave, ScriptRestoreTakesAHandleOfTheKindsPageAndRegistersTheUnit) {
  KindsData data;
  ASSERT_TRUE(data.Loaded);
  TModularUnitDescriptor *kind = data.Named<TModularUnitDescriptor>("StagedKind");
  ASSERT_NE(kind, nullptr);
  refptr<TModularUnitIdAllocatorBankDescriptor> pages =
      NewData<TModularUnitIdAllocatorBankDescriptor>();
  pages->AllocatorCount = 2;
  pages->GrowSize = 10;
  TModularUnitIdAllocatorBank *bank = TModularUnitIdAllocatorBank::Create(pages.Get());
  TUnitCreationParameters params;
  UnitHolder saved(CreateUnit(*kind, TModularUnitId(0u, 1u), params));
  TMemoryStream record;
  saved->GetModuleCreationInfo(record);

  UnitHolder restored(CreateModularUnitFromSave(kind, 0, record.GetData(), record.GetSize()));
  ASSERT_NE(restored.Unit, nullptr);
  EXPECT_EQ(restored->GetId(), TModularUnitId(0u, 1u)) << "page 1: the kind's WorldIndex";
  EXPECT_EQ(bank->Resolve(restored->GetId()), restored.Unit);
  EXPECT_EQ(restored->GetModules().size(), 3u);
  const TModularUnitId id = restored->GetId();
  bank->UnregisterUnit(id, restored.Unit);

  // A record its bytes cannot hold gives nothing and the handle back.
  EXPECT_EQ(CreateModularUnitFromSave(kind, 0, record.GetData(), 3), nullptr);
  EXPECT_EQ(bank->AllocateId(1), TModularUnitId(1u, 1u)) << "the refused restore's slot is free";
  TModularUnitIdAllocatorBank::Destroy();
}

} // namespace
} // namespace Qelvane::IA
