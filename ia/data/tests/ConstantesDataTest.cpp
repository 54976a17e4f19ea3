// The game's tuning data as the program loads it: the transaction compiled from
// data/ndf/Gameplay/Constantes fills the tunable, formation and behaviour values and publishes
// the order feedback and role-named unit kind tables.
#include "core/files/FileSystemComponentRealDisk.h"
#include "core/files/VirtualFileSystem.h"
#include "core/testsupport/TestProgramPaths.h"
#include "ia/data/AITunableConstante.h"
#include "ia/data/FormationConstantes.h"
#include "ia/data/OrderConstantes.h"
#include "ia/data/TunableConstante.h"
#include "ia/data/UniteBehaviourDescriptor.h"
#include "ia/data/UniteDescriptorConstantes.h"
#include "reflection/ndf/NDFTransaction.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/rtti/MetaClass.h"

#include <gtest/gtest.h>

namespace Qelvane::IA {
namespace {

class ConstantesData : public ::testing::Test {
protected:
  void SetUp() override {
    TunableStatics::Reset();
    FormationStatics::Reset();
    delete TNdfDatabase::GetInstance();
    Database = new TNdfDatabase();
    FileSystem = new TVirtualFileSystem();
    FileSystem->Mount(TMountAliasToken("Plovar"),
                      new TFileSystemComponentRealDisk(
                          Qelvane::TestSupport::PathFromTestProgram(QEL_NDF_OUTPUT_DIR), false));
    Transaction = refptr<TNDFTransaction>(
        static_cast<TNDFTransaction *>(TNDFTransaction::StaticMetaClass()->CreateInstance()));
    Transaction->BaseName = TFileName::FromPath("Gameplay/Constantes");
    ASSERT_TRUE(Transaction->Load());
  }
  void TearDown() override {
    Transaction = nullptr;
    delete FileSystem;
    delete Database;
    TunableStatics::Reset();
    FormationStatics::Reset();
  }

  template <class T> refptr<T> Named(const char *name) const {
    refptr<RTTI::TBaseClass> object;
    if (!Database->GetObjectAtPath(TNdfName(name), object) || object == nullptr ||
        !T::StaticMetaClass()->IsKindOf(object.Get())) {
      return refptr<T>();
    }
    return refptr<T>(static_cast<T *>(object.Get()));
  }

  TNdfDatabase *Database = nullptr;
  TVirtualFileSystem *FileSystem = nullptr;
  refptr<TNDFTransaction> Transaction;
};

TEST_F(ConstantesData, TuningValuesReachTheStatics) {
  namespace S = TunableStatics;
  ASSERT_NE(Named<TTunableConstante>("$/Gameplay/Constantes/TunableConstante"), nullptr);
  EXPECT_FALSE(S::UseHexagons);
  EXPECT_FALSE(S::UsePopCap);
  EXPECT_EQ(S::TempsMemoireDamageRecu, 5);
  EXPECT_EQ(S::SquaredDistanceRelaunchMouvementForMoveAndAttack, 100.0f);
  EXPECT_LT(S::PalierVictoireMineure, S::PalierVictoireMajeure);
  EXPECT_LT(S::PalierVictoireMajeure, S::PalierVictoireTotale);
  // Twelve distinct named colours, the special ones among them.
  for (std::uint32_t i = 0; i < S::kNamedColorCount; ++i) {
    for (std::uint32_t j = i + 1; j < S::kNamedColorCount; ++j) {
      EXPECT_NE(S::NamedColors[i], S::NamedColors[j]) << i << " " << j;
    }
  }
  // Written rgba[40, 90, 220, 255] in the data: channels keep their order through the compiler.
  EXPECT_EQ(S::NamedColors[0], (ColorRGBA{40, 90, 220, 255}));
  EXPECT_EQ(S::Color_Neutre, S::NamedColors[9]);
  EXPECT_EQ(S::Color_Camp_Surrended, S::NamedColors[10]);
  EXPECT_EQ(S::Color_Invisible, S::NamedColors[11]);
  EXPECT_FALSE(S::TimeLimitTable.empty());
  EXPECT_FALSE(S::VictoryTypeDestructionLevelsTable.empty());
  ASSERT_NE(TAITunableConstante::GetInstance(), nullptr);
  EXPECT_GT(TAITunableConstante::GetInstance()->DistanceSecurite, 0.0f);
}

TEST_F(ConstantesData, FormationListsEveryCategoryInCodeOrder) {
  namespace F = FormationStatics;
  ASSERT_EQ(F::OrdreCategory.size(), 12u);
  for (std::uint32_t code = 0; code < 12; ++code) {
    EXPECT_EQ(F::OrdreCategory[code], code);
    EXPECT_GT(F::GetLargeurLigne(code), 0.0f);
    EXPECT_GE(F::GetLargeurLigne(code), F::GetEspaceEntreSection(code));
  }
  EXPECT_EQ(F::OrdreCategoryVolant.size(), 6u);
}

TEST_F(ConstantesData, TheSquadHasItsBehaviour) {
  refptr<TUniteBehaviourDescriptor> squad =
      Named<TUniteBehaviourDescriptor>("$/Gameplay/Constantes/InfanterieBehaviour");
  ASSERT_NE(squad, nullptr);
  EXPECT_GE(squad->NbSoldatInGroupeCombat, 2);
  EXPECT_EQ(squad->GetTotalDispersion(),
            squad->Dispersion * float(squad->NbSoldatInGroupeCombat - 1));
}

TEST_F(ConstantesData, TheTwoTablesAreTheLoadedObjects) {
  const refptr<TOrderConstantes> orders =
      Named<TOrderConstantes>("$/Gameplay/Constantes/OrderConstantes");
  const refptr<TUniteDescriptorConstantes> kinds =
      Named<TUniteDescriptorConstantes>("$/Gameplay/Constantes/UniteDescriptorConstantes");
  ASSERT_NE(orders, nullptr);
  ASSERT_NE(kinds, nullptr);
  EXPECT_EQ(TOrderConstantes::GetInstance(), orders.Get());
  EXPECT_EQ(TUniteDescriptorConstantes::GetInstance(), kinds.Get());
  // The data gives no effect and no kind yet.
  EXPECT_EQ(orders->FXFeedbackMove, nullptr);
  EXPECT_EQ(orders->FXFeedbackCapture, nullptr);
  EXPECT_EQ(kinds->UnitGhostDescriptor, nullptr);
  EXPECT_EQ(kinds->KordaneVictoryPointDescriptor, nullptr);
}

} // namespace
} // namespace Qelvane::IA
