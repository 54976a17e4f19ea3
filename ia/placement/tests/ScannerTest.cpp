#include "ia/data/TunableConstante.h"
#include "ia/placement/Scanner.h"
#include "ia/placement/ScannerConfiguration.h"
#include "ia/save/ChunkSaveReader.h"
#include "ia/save/ChunkSaveWriter.h"
#include "ia/save/CrcSaveWriter.h"
#include "ia/save/PhysicalSaveReader.h"
#include "ia/save/PhysicalSaveWriter.h"
#include "ia/save/SavedBytes.h"
#include "ia/unit/ModularUnitDynamicParameters.h"
#include "ia/unit/UnitCreationParameters.h"
#include "reflection/rtti/MetaClass.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ScannerBytes(const TScanner &scanner) {
  const std::string saved =
      SaveToBytes([&](TSaveWriter &writer) { scanner.WriteRawState(writer); });
  return Bytes(saved.begin(), saved.end());
}

TEST(Scanner, ANewScannerSavesNoUnitMinusOneAndNoFake) {
  TScanner scanner(nullptr);
  EXPECT_EQ(ScannerBytes(scanner),
            (Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xBF, 0x00}));
  EXPECT_EQ(ScannerBytes(scanner).size(), TScanner::kRawBytes);
}

TEST(ScannerRobustness, TheRecordLoadsBackAndCutRecordsChangeNothing) {
  TScanner saved(nullptr);
  saved.SetScanValue(2.5f);
  saved.SwitchOff();
  const Bytes bytes = ScannerBytes(saved);

  TScanner loaded(nullptr);
  TBytesSaveReader whole(bytes.data(), bytes.size());
  ASSERT_TRUE(loaded.ReadRawState(whole.Get()));
  EXPECT_EQ(loaded.GetScanValue(), 2.5f);
  EXPECT_TRUE(loaded.IsFake());
  EXPECT_EQ(loaded.GetUnit(), nullptr) << "id 0 is no unit";

  for (std::size_t length = 0; length < bytes.size(); ++length) {
    TScanner target(nullptr);
    TBytesSaveReader cut(bytes.data(), length);
    EXPECT_FALSE(target.ReadRawState(cut.Get())) << length;
    EXPECT_EQ(target.GetScanValue(), TScanner::kInitialScanValue) << length;
    EXPECT_FALSE(target.IsFake()) << length;
  }
}

TEST(Scanner, TheBaseDescriptorIsAbstract) {
  RTTI::TMetaClass *meta = TScannerModuleDescriptor::StaticMetaClass();
  EXPECT_TRUE(meta->IsAbstract());
  EXPECT_EQ(meta->CreateInstance(), nullptr);
}

// A descriptor with the given ranges and a minimum vision of 500.
struct ConfigurationFixture : ::testing::Test {
  ConfigurationFixture() {
    Previous = TunableStatics::DistanceMinimumVision;
    TunableStatics::DistanceMinimumVision = 500.0f;
    Descriptor = refptr<TScannerConfigurationDescriptor>(new TScannerConfigurationDescriptor());
  }
  ~ConfigurationFixture() override { TunableStatics::DistanceMinimumVision = Previous; }

  std::unique_ptr<TScannerConfiguration> Bind() {
    TUnitCreationParameters params;
    TModularUnitDynamicParameters request;
    std::unique_ptr<TScannerConfiguration> configuration(static_cast<TScannerConfiguration *>(
        Descriptor->CreateInstance(TModularUnitId(3), request, params)));
    configuration->SetOwner(TModularUnitId(3), 0, params);
    return configuration;
  }

  float Previous = 0.0f;
  refptr<TScannerConfigurationDescriptor> Descriptor;
};

TEST_F(ConfigurationFixture, TheScanRadiusIsTheLargestRangeOrTheMinimumVisionSquared) {
  struct Case {
    const char *What;
    float Vision, TbaVision, TbaDetection, Identification, Optical;
    float Radius2;
  };
  const Case cases[] = {
      {"all ranges 0", 0, 0, 0, 0, 0, 500.0f * 500.0f},
      {"optical strength takes no part", 0, 0, 0, 0, 90000.0f, 500.0f * 500.0f},
      {"vision", 3000, 100, 0, 0, 0, 3000.0f * 3000.0f},
      {"TBA vision", 100, 4000, 0, 0, 0, 4000.0f * 4000.0f},
      {"TBA detection", 100, 0, 5000, 0, 0, 5000.0f * 5000.0f},
      {"identification", 100, 0, 0, 6000, 0, 6000.0f * 6000.0f},
  };
  for (const Case &c : cases) {
    Descriptor->PorteeVision = c.Vision;
    Descriptor->PorteeVisionTBA = c.TbaVision;
    Descriptor->DetectionTBA = c.TbaDetection;
    Descriptor->PorteeIdentification = c.Identification;
    Descriptor->OpticalStrength = c.Optical;
    auto configuration = Bind();
    EXPECT_EQ(configuration->GetSquaredScanRadius(), c.Radius2) << c.What;
    EXPECT_EQ(configuration->GetVisionRange(), c.Vision) << c.What;
    EXPECT_EQ(configuration->GetTbaVisionRange(), c.TbaVision) << c.What;
    EXPECT_EQ(configuration->GetTbaDetectionRange(), c.TbaDetection) << c.What;
    EXPECT_EQ(configuration->GetIdentificationRange(), c.Identification) << c.What;
    EXPECT_EQ(configuration->GetOpticalStrength(), c.Optical) << c.What;
    EXPECT_EQ(configuration->GetLimit(), FLT_MAX) << c.What;
  }
}

TEST_F(ConfigurationFixture, BindingAgainRecomputesTheCopiedValues) {
  Descriptor->PorteeVision = 1000.0f;
  auto configuration = Bind();
  Descriptor->PorteeVision = 2000.0f;
  TUnitCreationParameters params;
  configuration->SetOwner(TModularUnitId(3), 0, params);
  EXPECT_EQ(configuration->GetVisionRange(), 2000.0f);
  EXPECT_EQ(configuration->GetSquaredScanRadius(), 4.0e6f);
}

Bytes PhysicalForm(TScannerConfiguration &configuration) {
  const std::string saved = SavePhysicalToBytes(
      [&](TPhysicalSaveWriter &writer) { configuration.FillState(writer, nullptr); });
  return Bytes(saved.begin(), saved.end());
}

Bytes ChunkForm(TScannerConfiguration &configuration) {
  const std::string saved = SavePhysicalToBytes([&](TPhysicalSaveWriter &writer) {
    TChunkSaveWriter chunk(writer);
    configuration.FillState(chunk, nullptr);
  });
  return Bytes(saved.begin(), saved.end());
}

bool LoadForm(TScannerConfiguration &configuration, const Bytes &bytes, bool throughChunk) {
  TPhysicalBytesSaveReader bytesReader(bytes.data(), bytes.size());
  TPhysicalSaveReader &reader = bytesReader.Get();
  if (throughChunk) {
    TChunkSaveReader chunk(reader);
    configuration.LoadState(chunk, nullptr);
  } else {
    configuration.LoadState(reader, nullptr);
  }
  return !reader.HasFailed();
}

TEST_F(ConfigurationFixture, ANewConfigurationSavesTheLargestFloatSixthAndZerosElsewhere) {
  TScannerConfiguration fresh(Descriptor.Get());
  const Bytes physical = PhysicalForm(fresh);
  // Stream version, the module's chunk header, the base's empty chunk, then the ten values.
  ASSERT_EQ(physical.size(), 4u + 8u + 8u + 40u);
  const Bytes values(physical.begin() + 20, physical.end());
  Bytes expected(40, 0);
  // The sixth value, 3.4028235e38, little-endian.
  expected[20] = 0xFF;
  expected[21] = 0xFF;
  expected[22] = 0x7F;
  expected[23] = 0x7F;
  EXPECT_EQ(values, expected);
  EXPECT_EQ(ChunkForm(fresh), physical) << "both forms write the same bytes";

  TCrcSaveWriter crc;
  fresh.FillCrcState(crc, nullptr);
  TCrcSaveWriter direct;
  direct.Write(values.data(), 40);
  EXPECT_EQ(crc.GetDigest(), direct.GetDigest()) << "the checksum takes the ten values only";
}

TEST_F(ConfigurationFixture, RobustnessBothFormsLoadBitForBitAndCutFormsChangeNothing) {
  Descriptor->PorteeVision = 1234.5f;
  Descriptor->OpticalStrength = 7.0f;
  auto saved = Bind();
  const Bytes bytes = PhysicalForm(*saved);
  for (bool throughChunk : {false, true}) {
    TScannerConfiguration loaded(Descriptor.Get());
    ASSERT_TRUE(LoadForm(loaded, bytes, throughChunk));
    EXPECT_EQ(std::memcmp(loaded.GetValues(), saved->GetValues(), 40), 0) << throughChunk;
    EXPECT_EQ(PhysicalForm(loaded), bytes) << throughChunk;
  }
  TScannerConfiguration fresh(Descriptor.Get());
  const Bytes freshBytes = PhysicalForm(fresh);
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    TScannerConfiguration target(Descriptor.Get());
    EXPECT_FALSE(LoadForm(target, Bytes(bytes.begin(), bytes.begin() + length), false))
        << length;
    EXPECT_EQ(PhysicalForm(target), freshBytes) << length;
  }
}

} // namespace
} // namespace Qelvane::IA
