// The game-design add-ons: auto names, rankings, categories and shapes, group add-ons, the
// editor's custom action and the identity steps, and the item list's round trip through the NDF
// binary writer and loader (post-load GUIDs and spawn base names).
#include "core/files/MemoryStream.h"
#include "core/runtime/FileName.h"
#include "core3d/gamedesign/GameDesignDatabase.h"
#include "reflection/ndf/LoadNdfBin.h"
#include "reflection/ndf/NdfBinWriter.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/AbstractProperty.h"
#include "reflection/rtti/Atom.h"
#include "reflection/rtti/AtomReadOut.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/MetaClass.h"

#include <gtest/gtest.h>

#include <string>

namespace Qelvane {

// Counts the custom actions that writes of "CustomAction" run.
class TGameDesignTestCountingAddOn : public TGameDesignAddOn_Name {
  QEL_DECLARE_CLASS(TGameDesignTestCountingAddOn, TGameDesignAddOn_Name)
  void CustomAction() override { ++Actions; }
  int Actions = 0;
};

QEL_IMPLEMENT_CLASS(TGameDesignTestCountingAddOn, 0, nullptr)

namespace {

template <class T> refptr<T> NewAddOn() {
  return refptr<T>(static_cast<T *>(T::StaticMetaClass()->CreateInstance()));
}

std::string AutoName(TLevelBuildItemAddOn_Name &addOn, std::int32_t index,
                     const char *previous = "") {
  TQelString<char> name(previous);
  addOn.MakeAutoName(name, index);
  return name.empty() ? std::string() : std::string(name.c_str());
}

TEST(GameDesignAddOn, AutoNamesFollowTheBranchOfTheClass) {
  const refptr<TLevelBuildItemAddOn_Name> base = NewAddOn<TLevelBuildItemAddOn_Name>();
  EXPECT_EQ(AutoName(*base, 12), "AutoName_12");
  EXPECT_EQ(AutoName(*base, -3), "AutoName_-3");
  EXPECT_EQ(AutoName(*NewAddOn<TGameDesignAddOn_Name>(), -3), "AutoName_-3");

  const refptr<TGameDesignAddOn_CircularArea> area = NewAddOn<TGameDesignAddOn_CircularArea>();
  area->Phase = 4;
  EXPECT_EQ(AutoName(*area, 7, "kept?"), "P4_AutoName_7");
  // The game-design forms write the index unsigned.
  EXPECT_EQ(AutoName(*area, -1), "P4_AutoName_4294967295");

  struct TCampCase {
    std::int32_t Phase, Camp, Index;
    const char *Previous;
    const char *Expected;
  };
  const TCampCase cases[] = {
      {1, 2, 3, "", "P1_C2__AutoName_3"}, {1, -1, 3, "", "P1_Cm1__AutoName_3"},
      {0, 0, 0, "", "P0_C0__AutoName_0"}, {2, 5, -2, "", "P2_C5__AutoName_4294967294"},
      {1, 2, 3, "Named", "Named"},
  };
  for (const TCampCase &c : cases) {
    for (const refptr<TGameDesignAddOn_Name_Phase_Camp> &addOn :
         {refptr<TGameDesignAddOn_Name_Phase_Camp>(NewAddOn<TGameDesignAddOn_Name_Phase_Camp>()),
          refptr<TGameDesignAddOn_Name_Phase_Camp>(NewAddOn<TGameDesignAddOn_Group>())}) {
      addOn->Phase = c.Phase;
      addOn->Camp = c.Camp;
      EXPECT_EQ(AutoName(*addOn, c.Index, c.Previous), c.Expected) << c.Expected;
    }
  }
  const refptr<TGameDesignAddOn_Spawn> spawn = NewAddOn<TGameDesignAddOn_Spawn>();
  spawn->Phase = 1;
  spawn->Camp = 2;
  EXPECT_EQ(AutoName(*spawn, 3), "");
  EXPECT_EQ(AutoName(*spawn, 3, "Spawned"), "Spawned");
}

TEST(GameDesignAddOn, RankingsOfGroupsAndSpawnsNameTheCamp) {
  const refptr<TGameDesignAddOn_Group> group = NewAddOn<TGameDesignAddOn_Group>();
  group->Camp = 2;
  group->UpdateRanking();
  EXPECT_EQ(group->Ranking, "Camp_2");
  group->Camp = -1;
  group->UpdateRanking();
  EXPECT_EQ(group->Ranking, "Camp_m1");
  const refptr<TGameDesignAddOn_SpawnBase> spawn = NewAddOn<TGameDesignAddOn_SpawnBase>();
  spawn->Camp = -2147483647 - 1;
  spawn->UpdateRanking();
  EXPECT_EQ(spawn->Ranking, "Camp_m2147483648");
  const refptr<TGameDesignAddOn_Name_Phase_Camp> plain =
      NewAddOn<TGameDesignAddOn_Name_Phase_Camp>();
  plain->Camp = 3;
  plain->Ranking = "Before";
  plain->UpdateRanking();
  EXPECT_EQ(plain->Ranking, "Before");
}

TEST(GameDesignAddOn, CategoriesAndShapesComeFromTheClass) {
  struct TCase {
    RTTI::TMetaClass *MetaClass;
    std::int32_t Category;
    std::int32_t Shape;
  };
  const TCase cases[] = {
      {TGameDesignAddOn_Name::StaticMetaClass(), 1, -1},
      {TGameDesignAddOn_Name_Phase::StaticMetaClass(), 1, -1},
      {TGameDesignAddOn_Name_Phase_Camp::StaticMetaClass(), 1, -1},
      {TGameDesignAddOn_Group::StaticMetaClass(), 1, -1},
      {TGameDesignAddOn_CircularZone::StaticMetaClass(), 2, 0},
      {TGameDesignAddOn_CircularArea::StaticMetaClass(), 5, 0},
      {TGameDesignAddOn_RectangleZone::StaticMetaClass(), 2, 1},
      {TGameDesignAddOn_SpawnBase::StaticMetaClass(), 3, -1},
      {TGameDesignAddOn_Spawn::StaticMetaClass(), 3, -1},
      {TGameDesignAddOn_Label::StaticMetaClass(), 4, -1},
      {TGameDesignAddOn_LabelMontagne::StaticMetaClass(), 4, -1},
      {TGameDesignAddOn_LabelVille::StaticMetaClass(), 4, -1},
      {TGameDesignAddOn_ReinforcementLocation::StaticMetaClass(), 6, -1},
      {TGameDesignAddOn_CommandPoints::StaticMetaClass(), 7, -1},
      {TGameDesignAddOn_StartingPoint::StaticMetaClass(), 8, -1},
      {TGameDesignAddOn_StartingCommandUnit::StaticMetaClass(), 9, -1},
      {TGameDesignAddOn_StartingFOB::StaticMetaClass(), 10, -1},
  };
  for (const TCase &c : cases) {
    const refptr<TGameDesignAddOn_Name> addOn(
        static_cast<TGameDesignAddOn_Name *>(c.MetaClass->CreateInstance()));
    ASSERT_NE(addOn, nullptr) << c.Category;
    EXPECT_EQ(addOn->GetCategory(), c.Category) << c.Category;
    EXPECT_EQ(addOn->GetZoneShape(), c.Shape) << c.Category;
  }
  // The zone base names no shape of its own: data cannot make one.
  EXPECT_EQ(TGameDesignAddOn_Zone::StaticMetaClass()->CreateInstance(), nullptr);
}

TEST(GameDesignAddOn, CategoryIsReadOnlyAndReinforcementCampIsDropped) {
  const refptr<TGameDesignAddOn_CircularArea> area = NewAddOn<TGameDesignAddOn_CircularArea>();
  RTTI::IAbstractProperty *category = area->GetMetaClass()->FindProperty("Category");
  ASSERT_NE(category, nullptr);
  EXPECT_FALSE(category->IsWritable());
  category->SetFromAtom(*area, RTTI::MakeAtom<std::int32_t>(9));
  EXPECT_EQ(RTTI::AtomTo<std::int32_t>(category->CreateAtom(*area)), 5);

  const refptr<TGameDesignAddOn_ReinforcementLocation> location =
      NewAddOn<TGameDesignAddOn_ReinforcementLocation>();
  RTTI::IAbstractProperty *camp = location->GetMetaClass()->FindProperty("Camp");
  ASSERT_NE(camp, nullptr);
  camp->SetFromAtom(*location, RTTI::MakeAtom<std::int32_t>(3));
  EXPECT_EQ(RTTI::AtomTo<std::int32_t>(camp->CreateAtom(*location)), 0);
  EXPECT_TRUE(camp->GetAccessFlag());
}

TEST(GameDesignAddOn, GroupAddOnsAndIdentity) {
  const refptr<TGameDesignAddOn_Spawn> spawn = NewAddOn<TGameDesignAddOn_Spawn>();
  spawn->Phase = 3;
  spawn->Camp = -2;
  refptr<TLevelBuildItemAddOn_Name> made;
  spawn->CreateGroupAddOn(made);
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->GetMetaClass(), TGameDesignAddOn_Group::StaticMetaClass());
  const auto *group = static_cast<const TGameDesignAddOn_Group *>(made.Get());
  EXPECT_EQ(group->Phase, 3);
  EXPECT_EQ(group->Camp, -2);
  EXPECT_FALSE(group->GUID.IsEmpty());
  const TLevelBuildItemAddOn_Name *first = made.Get();
  spawn->CreateGroupAddOn(made);
  EXPECT_EQ(made.Get(), first);

  refptr<TLevelBuildItemAddOn_Name> plain;
  NewAddOn<TGameDesignAddOn_StartingPoint>()->CreateGroupAddOn(plain);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetMetaClass(), TLevelBuildItemAddOn_Name::StaticMetaClass());
  EXPECT_FALSE(plain->GUID.IsEmpty());

  const TGUID before = plain->GUID;
  plain->Name = "Old";
  plain->ResetIdentity();
  EXPECT_TRUE(plain->Name.empty());
  EXPECT_FALSE(plain->GUID.IsEmpty());
  EXPECT_NE(plain->GUID, before);
}

TEST(GameDesignAddOn, WritingCustomActionRunsTheActionAndReadsFalse) {
  const refptr<TGameDesignTestCountingAddOn> addOn = NewAddOn<TGameDesignTestCountingAddOn>();
  RTTI::IAbstractProperty *property = addOn->GetMetaClass()->FindProperty("CustomAction");
  ASSERT_NE(property, nullptr);
  property->SetFromAtom(*addOn, RTTI::MakeAtom<bool>(false));
  property->SetFromAtom(*addOn, RTTI::MakeAtom<bool>(true));
  EXPECT_EQ(addOn->Actions, 2);
  EXPECT_FALSE(RTTI::AtomTo<bool>(property->CreateAtom(*addOn)));
}

// Writes the list with the NDF binary writer and loads it back as the scenario loader does.
refptr<TGameDesignItemList> RoundTrip(TGameDesignItemList &list) {
  TNdfBinWriter writer;
  writer.AddObject(&list, TNdfName());
  refptr<TMemoryStream> stream(new TMemoryStream());
  writer.Write(*stream, false);
  stream->SetPosition(0);
  evector<refptr<RTTI::TBaseClass>> objects;
  EXPECT_TRUE(LoadNdfBinStream(objects, *stream, TFileName::FromPath("items")));
  if (objects.empty() || !TGameDesignItemList::StaticMetaClass()->IsKindOf(objects[0].Get())) {
    ADD_FAILURE() << "no item list";
    return refptr<TGameDesignItemList>();
  }
  return refptr<TGameDesignItemList>(static_cast<TGameDesignItemList *>(objects[0].Get()));
}

TEST(GameDesignItems, LoadedItemsKeepTheirDataAndGetTheirPostLoadSteps) {
  const refptr<TGameDesignItemList> list = NewAddOn<TGameDesignItemList>();
  const refptr<TGameDesignItem> spawnItem = NewAddOn<TGameDesignItem>();
  const refptr<TGameDesignAddOn_Spawn> spawn = NewAddOn<TGameDesignAddOn_Spawn>();
  spawn->AutoNameBase = "two words";
  spawn->ChampTexte = u"Texte";
  spawn->NbOfUnitToSpawn = 4;
  spawnItem->AddOn = spawn;
  spawnItem->Position = Vector3{1.0f, 2.0f, 3.0f};
  spawnItem->Rotation = 0.5f;
  const refptr<TGameDesignItem> pointItem = NewAddOn<TGameDesignItem>();
  const refptr<TGameDesignAddOn_StartingPoint> point = NewAddOn<TGameDesignAddOn_StartingPoint>();
  point->GUID = TGUID(1, 2, 3, 4);
  point->PositionCamera = Vector3{5.0f, 6.0f, 7.0f};
  point->Name = "Start";
  pointItem->AddOn = point;
  pointItem->SubItems.push_back(NewAddOn<TGameDesignItem>());
  list->Items.push_back(spawnItem);
  list->Items.push_back(pointItem);

  const refptr<TGameDesignItemList> loaded = RoundTrip(*list);
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->Items.size(), 2u);
  const TGameDesignItem &first = *loaded->Items[0];
  ASSERT_NE(first.GetAddOn(), nullptr);
  ASSERT_EQ(first.GetAddOn()->GetMetaClass(), TGameDesignAddOn_Spawn::StaticMetaClass());
  const auto &loadedSpawn = static_cast<const TGameDesignAddOn_Spawn &>(*first.GetAddOn());
  EXPECT_EQ(loadedSpawn.AutoNameBase, "two_words");
  EXPECT_EQ(loadedSpawn.ChampTexte, u"Texte");
  EXPECT_EQ(loadedSpawn.NbOfUnitToSpawn, 4);
  // A null GUID is replaced after loading; a set one is kept bit for bit.
  EXPECT_FALSE(loadedSpawn.GUID.IsEmpty());
  EXPECT_EQ(first.Position, (Vector3{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(first.Rotation, 0.5f);
  const TGameDesignItem &second = *loaded->Items[1];
  const auto &loadedPoint = static_cast<const TGameDesignAddOn_StartingPoint &>(*second.GetAddOn());
  EXPECT_EQ(loadedPoint.GUID, TGUID(1, 2, 3, 4));
  EXPECT_EQ(loadedPoint.Name, "Start");
  EXPECT_EQ(loadedPoint.PositionCamera, (Vector3{5.0f, 6.0f, 7.0f}));
  EXPECT_EQ(second.SubItems.size(), 1u);
}

TEST(GameDesignDatabase, HoldsOneListAtATime) {
  const refptr<TGameDesignDatabase> database = NewAddOn<TGameDesignDatabase>();
  EXPECT_TRUE(database->GetItems().empty());
  const refptr<TGameDesignItemList> list = NewAddOn<TGameDesignItemList>();
  list->Items.push_back(NewAddOn<TGameDesignItem>());
  database->SetItemList(list.Get());
  database->SetItemList(list.Get());
  EXPECT_EQ(database->GetItems().size(), 1u);
  const refptr<TGameDesignItemList> other = NewAddOn<TGameDesignItemList>();
  database->SetItemList(other.Get());
  EXPECT_TRUE(database->GetItems().empty());
  EXPECT_EQ(database->GetItemList(), other.Get());
  database->Clear();
  EXPECT_EQ(database->GetItemList(), nullptr);
  EXPECT_TRUE(database->GetItems().empty());
}

} // namespace
} // namespace Qelvane
