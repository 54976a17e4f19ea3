#include "core/testsupport/MessageBoxCapture.h"
#include "ia/gameplay/BaseUniteConstantes.h"
#include "ia/gameplay/UnitDescriptorResource.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Qelvane::IA {
namespace {

TEST(UnitDescriptorResource, TheNewestResourceIsTheInstanceUntilItDies) {
  auto first = std::make_unique<TUnitDescriptorResource>();
  EXPECT_EQ(TUnitDescriptorResource::GetInstance(), first.get());
  auto second = std::make_unique<TUnitDescriptorResource>();
  EXPECT_EQ(TUnitDescriptorResource::GetInstance(), second.get());
  second.reset();
  EXPECT_EQ(TUnitDescriptorResource::GetInstance(), nullptr);
}

TEST(UnitDescriptorResource, ShortWarmodeAndThresholdListsAreDataErrors) {
  TestSupport::MessageBoxCapture boxes;
  {
    TUnitDescriptorResource resource;
    resource.Warmode = {1, 2, 3};
    resource.WeaponDetailArmorStarInfosMap
        .FindOrInsert(refptr<TArmorDescriptor>(new TArmorDescriptor))
        .Item->second = {1, 2, 3, 4};
    resource.CallQelLoaded(nullptr);
    EXPECT_EQ(boxes.Count(), 0u);
  }
  TUnitDescriptorResource shortLists;
  shortLists.Warmode = {1, 2};
  shortLists.WeaponDetailArmorStarInfosMap
      .FindOrInsert(refptr<TArmorDescriptor>(new TArmorDescriptor))
      .Item->second = {1, 2, 3};
  shortLists.CallQelLoaded(nullptr);
  EXPECT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(shortLists.GetWarmode(2), 0) << "a missing entry reads 0";
}

// A graphic descriptor that records its hooks.
class RecordingGfx final : public TGfxDescriptorPathZonePortee {
public:
  explicit RecordingGfx(std::vector<const RecordingGfx *> *log) : Log(log) {}
  void QelLoaded(RTTI::TQelLoadedContext *context) override {
    TGfxDescriptorPathZonePortee::QelLoaded(context);
    Log->push_back(this);
  }
  void CopyDefaultsFrom(const TGfxDescriptor *source) override {
    EXPECT_EQ(source, nullptr);
    EXPECT_TRUE(IsQelLoaded()) << "loaded before its defaults";
    ++Defaults;
  }
  std::vector<const RecordingGfx *> *Log;
  int Defaults = 0;
};

TEST(BaseUniteConstantes, LoadingReadiesEverySetGraphicInPropertyOrder) {
  std::vector<const RecordingGfx *> log;
  TBaseUniteConstantes constants;
  EXPECT_EQ(TBaseUniteConstantes::GetInstance(), &constants);
  refptr<RecordingGfx> vision(new RecordingGfx(&log));
  refptr<RecordingGfx> dispersion(new RecordingGfx(&log));
  constants.GfxCercleDispersion = refptr<TGfxDescriptorPathZonePortee>(dispersion.Get());
  constants.GfxCercleZoneVision = refptr<TGfxDescriptorPathZonePortee>(vision.Get());
  constants.CallQelLoaded(nullptr);
  EXPECT_EQ(log, (std::vector<const RecordingGfx *>{vision.Get(), dispersion.Get()}));
  EXPECT_EQ(vision->Defaults, 1);
  EXPECT_EQ(dispersion->Defaults, 1);
  EXPECT_EQ(constants.GetEffectName(TBaseUniteConstantes::Deroute).GetEntry(), "deroute");
  EXPECT_EQ(constants.GetShaderParameterName(TBaseUniteConstantes::NiveauDegat).GetEntry(),
            "NiveauDegat");
  EXPECT_EQ(constants.GetCarrier(8), nullptr);
}

} // namespace
} // namespace Qelvane::IA
