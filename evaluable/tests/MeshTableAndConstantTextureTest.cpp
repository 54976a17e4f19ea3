#include "core/testsupport/MessageBoxCapture.h"
#include "evaluable/ConstantTexture.h"
#include "evaluable/MeshMaterialServices.h"
#include "evaluable/MeshTable.h"
#include "evaluable/StatificationException.h"
#include "evaluable/TypedEvaluableConstant.h"
#include "evaluable/TypedSelect.h"
#include "evaluable/tests/IntrinsicCallTestSupport.h"
#include "evaluable/tests/TypingTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace Qelvane::Evaluable::TestSupport {

// A mesh resource, or a material, as the tests hand them around.
class TMeshTableTestResource : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TMeshTableTestResource, RTTI::TBaseClass)
  ~TMeshTableTestResource() override { ++Destroyed; }
  static inline int Destroyed = 0;
};

QEL_IMPLEMENT_CLASS(TMeshTableTestResource, 0, nullptr)
QEL_IMPLEMENT_CLASS(TIntrinsicTestCall, 0, nullptr)

namespace {

using TMeshTableMesh = RTTI::TBaseClass *;

class MeshTableTest : public TypingTest {
protected:
  void SetUp() override {
    TypingTest::SetUp();
    for (auto &mesh : Meshes) {
      mesh = refptr<RTTI::TBaseClass>(new TMeshTableTestResource());
    }
  }
  // A leaf typing to the mesh at the level.
  TTypingTestLeaf *MeshLeaf(std::uint32_t i, TVariabilities::ELevel level) {
    auto *leaf = Untyped(new TTypingTestLeaf());
    RTTI::TBaseClass *mesh = Meshes[i].Get();
    const TVariability *variability = Level(level);
    leaf->Build = [mesh, variability] {
      return new TTypedObjectEvaluable<RTTI::TBaseClass>(mesh, variability);
    };
    return leaf;
  }
  TIntrinsicTestCall *Call(TMeshTable *table, std::initializer_list<TEvaluable *> arguments) {
    return Untyped(TIntrinsicTestCall::Make(table, arguments));
  }
  TMeshTableMesh Pick(TAbstractTypedEvaluable &node) {
    TMeshTableMesh out = nullptr;
    node.Evaluate(&out, 1, nullptr, Context);
    return out;
  }

  refptr<RTTI::TBaseClass> Meshes[3];
};

TEST_F(MeshTableTest, ConstantMeshesWithAnIntIndexFoldIntoAConstantSelection) {
  RegisterCatalogue("ImplicitToFloat");
  auto *table = new TMeshTable();
  table->IndexBetween0AndCountMinusOne = true;
  for (std::uint32_t i = 0; i < 3; ++i) {
    table->Values.emplace_back(MeshLeaf(i, TVariabilities::Constant));
  }
  TAbstractTypedEvaluable *node =
      Type(*Call(table, {ValueLeaf<std::int32_t>(2, TVariabilities::Frame)}));
  ASSERT_NE(dynamic_cast<TTypedSelectFromConstants<TMeshTableMesh> *>(node), nullptr);
  EXPECT_EQ(node->GetValueType(), 35);
  EXPECT_EQ(node->GetVariability(), Level(TVariabilities::Frame));
  EXPECT_EQ(node->GetChild(0)->GetValueType(), 5) << "the index is typed again as a float";
  EXPECT_EQ(Pick(*node), Meshes[2].Get());
}

TEST_F(MeshTableTest, OneChangingMeshBuildsTheGeneralSelectionAtItsLevel) {
  auto *table = new TMeshTable();
  table->Values.emplace_back(MeshLeaf(0, TVariabilities::Constant));
  table->Values.emplace_back(MeshLeaf(1, TVariabilities::Frame));
  TAbstractTypedEvaluable *node =
      Type(*Call(table, {ValueLeaf(0.75f, TVariabilities::Constant)}));
  auto *select = dynamic_cast<TTypedSelect<TMeshTableMesh> *>(node);
  ASSERT_NE(select, nullptr);
  EXPECT_FALSE(select->IsIndexBetween0AndCountMinusOne());
  EXPECT_EQ(node->GetVariability(), Level(TVariabilities::Frame));
  EXPECT_EQ(Pick(*node), Meshes[1].Get()) << "0.75 of a list of two is its second";
}

TEST_F(MeshTableTest, BadCallsAndListsAreRefused) {
  auto *empty = new TMeshTable();
  EXPECT_THROW(Type(*Call(empty, {ValueLeaf(0.0f, TVariabilities::Frame)})),
               EStatificationException);
  auto *table = new TMeshTable();
  table->Values.emplace_back(MeshLeaf(0, TVariabilities::Constant));
  EXPECT_THROW(Type(*Call(table, {})), EStatificationException);
  EXPECT_THROW(Type(*Call(table, {ValueLeaf(0.0f, TVariabilities::Frame),
                                  ValueLeaf(0.0f, TVariabilities::Frame)})),
               EStatificationException);
  auto *numbers = new TMeshTable();
  numbers->Values.emplace_back(ValueLeaf(1.0f, TVariabilities::Constant));
  EXPECT_THROW(Type(*Call(numbers, {ValueLeaf(0.0f, TVariabilities::Frame)})),
               EStatificationException);
}

// Material services answering set texture entries and groups, counting what they are asked.
class ConstantTextureTestServices final : public IMeshMaterialServices {
public:
  std::vector<TTextureEntry> PostLoadAndListTextures(RTTI::TBaseClass &) override {
    ++PostLoads;
    return Textures;
  }
  refptr<RTTI::TBaseClass> CreateFromDescription(RTTI::TBaseClass &) override {
    Made = new TMeshTableTestResource();
    return refptr<RTTI::TBaseClass>(Made);
  }
  void FinishMaterial(RTTI::TBaseClass &made) override {
    EXPECT_EQ(&made, Made);
    ++Finished;
  }
  bool FindTextureGroup(const TFileName &texture, TTextureGroup &group) override {
    const auto found = Groups.find(texture.ToString().ToStdString());
    if (found == Groups.end()) {
      return false;
    }
    group = found->second;
    return true;
  }
  TFileName ResolveMountAlias(const TFileName &texture) override {
    return TFileName::FromPath(("resolved/" + texture.ToString().ToStdString()).c_str());
  }

  std::vector<TTextureEntry> Textures;
  std::map<std::string, TTextureGroup> Groups;
  RTTI::TBaseClass *Made = nullptr;
  int PostLoads = 0;
  int Finished = 0;
};

class ConstantTextureTest : public TypingTest {
protected:
  void SetUp() override {
    TypingTest::SetUp();
    SetMeshMaterialServices(&Services);
  }
  void TearDown() override {
    SetMeshMaterialServices(nullptr);
    TypingTest::TearDown();
  }
  TConstantTexture *Loaded(bool withMaterial) {
    auto *texture = Untyped(new TConstantTexture());
    if (withMaterial) {
      texture->MeshMaterial = refptr<RTTI::TBaseClass>(new TMeshTableTestResource());
    }
    texture->CallQelLoaded(nullptr);
    return texture;
  }
  void Texture(const char *path, bool flag = false) {
    Services.Textures.push_back({TFileName::FromPath(path), flag});
  }

  ConstantTextureTestServices Services;
};

TEST_F(ConstantTextureTest, WithoutMaterialTheValueIsNoGroup) {
  TConstantTexture *texture = Loaded(false);
  EXPECT_EQ(Services.PostLoads, 0);
  TAbstractTypedEvaluable *node = Type(*texture);
  EXPECT_EQ(node->GetValueType(), 3);
  EXPECT_EQ(node->GetVariability(), Level(TVariabilities::Constant));
  std::uint32_t value = 0;
  node->EvaluateInto(value, Context);
  EXPECT_EQ(value, 4294967295u);
}

TEST_F(ConstantTextureTest, LastGroupedTextureDecidesAndTheMadeMaterialIsFinishedOnce) {
  Texture("a.png");
  Texture("b.png");
  Services.Groups = {{"a.png", {true, 3}}, {"b.png", {true, 7}}};
  const int destroyedBefore = TMeshTableTestResource::Destroyed;
  TConstantTexture *texture = Loaded(true);
  EXPECT_EQ(texture->GetTextureGroupIndex(), 7u);
  EXPECT_EQ(Services.Finished, 1);
  EXPECT_EQ(TMeshTableTestResource::Destroyed, destroyedBefore + 1) << "made material released";
  std::uint32_t value = 0;
  Type(*texture)->EvaluateInto(value, Context);
  EXPECT_EQ(value, 7u);
}

TEST_F(ConstantTextureTest, FlaggedAndUngroupedEntriesAndResolvedNames) {
  const struct {
    std::vector<std::pair<const char *, bool>> textures;
    std::uint32_t expected;
  } cases[] = {
      {{{"a.png", false}, {"flagged.png", true}}, 3u},
      {{{"a.png", false}, {"nowhere.png", false}}, 3u},
      {{{"a.png", false}, {"loose.png", false}}, 4294967295u},
      {{{"aliased.png", false}}, 9u},
      {{}, 4294967295u},
  };
  Services.Groups = {{"a.png", {true, 3}},
                     {"flagged.png", {true, 5}},
                     {"loose.png", {false, 6}},
                     {TFileName::FromPath("resolved/aliased.png").ToString().ToStdString(),
                      {true, 9}}};
  for (const auto &entry : cases) {
    Services.Textures.clear();
    for (const auto &[path, flag] : entry.textures) {
      Texture(path, flag);
    }
    EXPECT_EQ(Loaded(true)->GetTextureGroupIndex(), entry.expected);
  }
  EXPECT_EQ(Services.Finished, 4) << "a material without textures is not made";
}

TEST_F(ConstantTextureTest, MissingServicesKeepNoGroupWithOneReport) {
  Qelvane::TestSupport::MessageBoxCapture capture({1, 1});
  SetMeshMaterialServices(nullptr);
  EXPECT_EQ(Loaded(true)->GetTextureGroupIndex(), 4294967295u);
  EXPECT_EQ(Loaded(true)->GetTextureGroupIndex(), 4294967295u);
  EXPECT_EQ(capture.Count(), 1u);
}

} // namespace
} // namespace Qelvane::Evaluable::TestSupport
