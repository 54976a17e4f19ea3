// Property blocks: sorted tags and parameters, tag edits and merging.
#include "reflection/rtti/PropertyBlock.h"
#include "reflection/rtti/MetaClassRegistry.h"
#include "reflection/rtti/QelBValues.h"
#include "reflection/rtti/VectorAtom.h"

#include <gtest/gtest.h>

#include <vector>

namespace Qelvane {
namespace {

using TTag = TPropertyBlock::TTag;

std::vector<std::uint16_t> TagIndices(const TPropertyBlock &block) {
  std::vector<std::uint16_t> indices;
  for (const TTag &tag : block.GetTags()) {
    indices.push_back(tag.GetIndex());
  }
  return indices;
}

TEST(PropertyBlock, TagsStaySortedAndUnique) {
  refptr<TPropertyBlock> block(new TPropertyBlock());
  for (std::uint16_t index : {9, 3, 5}) {
    block->GetTags().push_back(TTag::FromIndex(index));
  }
  block->CallQelLoaded(nullptr);
  EXPECT_EQ(TagIndices(*block), (std::vector<std::uint16_t>{3, 5, 9}));
  block->AddTag(TTag::FromIndex(5));
  EXPECT_EQ(TagIndices(*block), (std::vector<std::uint16_t>{3, 5, 9}));
  block->AddTag(TTag::FromIndex(4));
  EXPECT_EQ(TagIndices(*block), (std::vector<std::uint16_t>{3, 4, 5, 9}));
  block->RemoveTag(TTag::FromIndex(7));
  EXPECT_EQ(TagIndices(*block), (std::vector<std::uint16_t>{3, 4, 5, 9}));
  block->RemoveTag(TTag::FromIndex(4));
  EXPECT_EQ(TagIndices(*block), (std::vector<std::uint16_t>{3, 5, 9}));
  EXPECT_TRUE(block->HasTag(TTag::FromIndex(9)));
  EXPECT_FALSE(block->HasTag(TTag::FromIndex(4)));
}

TEST(PropertyBlock, MergeKeepsOwnValuesAndSorts) {
  const TPropertyBlock::TParameterName shared("BlockTestShared");
  const TPropertyBlock::TParameterName extra("BlockTestExtra");
  TPropertyBlock own;
  own.GetParameters().push_back({shared, refptr<TQelBBase>(new TQelBInteger(1))});
  own.GetTags().push_back(TTag::FromIndex(8));
  TPropertyBlock other;
  other.GetParameters().push_back({shared, refptr<TQelBBase>(new TQelBInteger(2))});
  other.GetParameters().push_back({extra, refptr<TQelBBase>(new TQelBInteger(3))});
  other.GetTags().push_back(TTag::FromIndex(2));
  own.Merge(other);
  ASSERT_EQ(own.GetParameters().size(), 2u);
  for (const auto &parameter : own.GetParameters()) {
    const auto &value = static_cast<const TQelBInteger &>(*parameter.second).GetValue();
    EXPECT_EQ(value, parameter.first == shared ? 1 : 3);
  }
  EXPECT_LT(own.GetParameters()[0].first.GetIndex(), own.GetParameters()[1].first.GetIndex());
  EXPECT_EQ(TagIndices(own), (std::vector<std::uint16_t>{2, 8}));

  TPropertyBlock copy;
  copy.Assign(other);
  EXPECT_EQ(copy.GetParameters().size(), 2u);
  EXPECT_EQ(TagIndices(copy), (std::vector<std::uint16_t>{2}));
}

TEST(PropertyBlock, PublishesItsTwoProperties) {
  RTTI::TMetaClass *metaClass =
      RTTI::TMetaClassRegistry::GetInstance()->FindMetaClass("TPropertyBlock");
  ASSERT_EQ(metaClass, TPropertyBlock::StaticMetaClass());
  ASSERT_EQ(metaClass->GetProperties().size(), 2u);
  EXPECT_STREQ(metaClass->GetProperties()[0].Name.c_str(), "ParameterDico");
  EXPECT_STREQ(metaClass->GetProperties()[1].Name.c_str(), "Tags");
  EXPECT_EQ(metaClass->GetProperties()[0].Property->GetTypeCode(), RTTI::TypeCode::Dico);
  EXPECT_EQ(metaClass->GetProperties()[1].Property->GetTypeCode(), RTTI::TypeCode::List);

  // Tags are written from their names.
  refptr<TPropertyBlock> block(new TPropertyBlock());
  RTTI::TVectorAtom::TElements names;
  names.push_back(RTTI::MakeAtom(TQelString<char>("BlockTestTag")));
  metaClass->FindProperty("Tags")->SetFromAtom(
      *block, RTTI::TAtomRef(new RTTI::TVectorAtom(std::move(names))));
  EXPECT_TRUE(block->HasTag(TTag("BlockTestTag")));
}

} // namespace
} // namespace Qelvane
