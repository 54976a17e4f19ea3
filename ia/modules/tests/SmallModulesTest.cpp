#include "ia/modules/CapturableModule.h"
#include "ia/modules/LinkManagerModule.h"
#include "ia/modules/TypeUnitModuleDescriptor.h"
#include "ia/save/CrcSaveWriter.h"
#include "ia/save/SavedBytes.h"
#include "ia/save/SaveStream.h"
#include "ia/unit/ModularUnitDynamicParameters.h"
#include "ia/unit/UnitCreationParameters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Qelvane::IA {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes SaveCapture(TCapturableModuleInstance &module) {
  const std::string saved =
      SavePhysicalToBytes([&](TPhysicalSaveWriter &writer) { module.FillState(writer, nullptr); });
  return Bytes(saved.begin(), saved.end());
}

bool LoadCapture(TCapturableModuleInstance &module, const Bytes &bytes) {
  TPhysicalBytesSaveReader reader(bytes.data(), bytes.size());
  module.LoadState(reader.Get(), nullptr);
  return !reader.Get().HasFailed();
}

TEST(CapturableModule, SavedRadiusOutlivesAChangeOfTheKindsRadius) {
  refptr<TCapturableModuleDescriptor> kind(new TCapturableModuleDescriptor);
  kind->RadiusCapture = 2500.0f;
  TModularUnitDynamicParameters request;
  TUnitCreationParameters params;
  std::unique_ptr<TModuleInstance> made(kind->CreateInstance(TModularUnitId(), request, params));
  auto *module = dynamic_cast<TCapturableModuleInstance *>(made.get());
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->GetCaptureRadius(), 2500.0f);

  const Bytes bytes = SaveCapture(*module);
  // Version, the module's chunk header, then the radius alone (no base chunk inside).
  ASSERT_EQ(bytes.size(), 4u + 8u + 4u);
  float saved = 0.0f;
  std::memcpy(&saved, bytes.data() + 12, 4);
  EXPECT_EQ(saved, 2500.0f);

  kind->RadiusCapture = 100.0f;
  TCapturableModuleInstance reloaded(kind.Get());
  ASSERT_TRUE(LoadCapture(reloaded, bytes));
  EXPECT_EQ(reloaded.GetCaptureRadius(), 2500.0f);
  EXPECT_EQ(SaveCapture(reloaded), bytes);

  TCrcSaveWriter crc;
  module->FillCrcState(crc, nullptr);
  TCrcSaveWriter floatOnly;
  floatOnly.WriteValue<float>(2500.0f);
  EXPECT_EQ(crc.GetDigest(), floatOnly.GetDigest()) << "the checksum covers the radius alone";
}

TEST(CapturableModule, CapturableRobustnessCutRecordsLeaveTheRadius) {
  refptr<TCapturableModuleDescriptor> kind(new TCapturableModuleDescriptor);
  kind->RadiusCapture = 2500.0f;
  TCapturableModuleInstance saved(kind.Get());
  const Bytes bytes = SaveCapture(saved);
  kind->RadiusCapture = 7.0f;
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    TCapturableModuleInstance module(kind.Get());
    EXPECT_FALSE(LoadCapture(module, Bytes(bytes.begin(), bytes.begin() + length))) << length;
    EXPECT_EQ(module.GetCaptureRadius(), 7.0f) << length;
  }
}

TEST(TypeUnitModule, MakesNoModule) {
  refptr<TTypeUnitModuleDescriptor> kind(new TTypeUnitModuleDescriptor);
  TModularUnitDynamicParameters request;
  TUnitCreationParameters params;
  EXPECT_EQ(kind->CreateInstance(TModularUnitId(), request, params), nullptr);
}

// An object with a link table that counts nothing else.
class LinkEnd final : public ILinkEnd {
public:
  TLinkTable &GetLinkTable() override { return Table; }
  TLinkTable Table;
};

TEST(LinkManagerModule, LinksEnterBothEndsAndDisconnectAllEmptiesTheModule) {
  refptr<TLinkManagerModuleDescriptor> kind(new TLinkManagerModuleDescriptor);
  TLinkManagerModule module(kind.Get());
  LinkEnd stockA, stockB;
  {
    // The caller's reference goes before the tables'; the link lives on in them.
    refptr<TLink> first(new TLink(&module, &stockA));
    refptr<TLink> second(new TLink(&module, &stockB));
    first->Connect();
    second->Connect();
    EXPECT_TRUE(first->IsConnected());
  }
  const TLinkKind kind15(TLink::kResourceLinkKind);
  ASSERT_EQ(module.GetLinks().size(), 2u);
  EXPECT_EQ(stockA.Table.GetLinks(kind15).size(), 1u);
  refptr<TLink> second = module.GetLinks()[1];
  module.DisconnectAll();
  EXPECT_TRUE(module.GetLinks().empty());
  EXPECT_TRUE(stockA.Table.GetLinks(kind15).empty());
  EXPECT_TRUE(stockB.Table.GetLinks(kind15).empty());
  EXPECT_FALSE(second->IsConnected());
}

TEST(LinkManagerModule, ALinkConnectedWithoutAnOutsideReferenceSurvivesTheCall) {
  LinkEnd a, b;
  auto *link = new TLink(&a, &b);
  link->Connect(); // no reference was held before: the call's own keeps it alive (asan)
  const TLinkKind kind(TLink::kResourceLinkKind);
  ASSERT_EQ(a.Table.GetLinks(kind).size(), 1u);
  EXPECT_EQ(a.Table.GetLinks(kind)[0].Get(), link);
  link->Disconnect(); // the last references go with the tables' entries
  EXPECT_TRUE(b.Table.GetLinks(kind).empty());
}

} // namespace
} // namespace Qelvane::IA
