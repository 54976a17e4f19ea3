// The field kinds particular to the expression classes, on an expression node of the tests: a
// counted reference to a constant object, a colour list, an expression list reachable under an
// older name, and a variability pointer.
#include "application/tasks/Variabilities.h"
#include "core/math/Color.h"
#include "evaluable/tests/EvaluableTestNodes.h"
#include "reflection/rtti/Atom.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"
#include "reflection/rtti/VectorAtom.h"

#include <gtest/gtest.h>

namespace Qelvane::Evaluable {
namespace {

using namespace TestSupport;

class TEvaluablePropertyTarget : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TEvaluablePropertyTarget, RTTI::TBaseClass)
  ~TEvaluablePropertyTarget() override { ++Destroyed; }
  static inline int Destroyed = 0;
};

class TEvaluablePropertyNode : public TEvaluableTestLeaf {
  QEL_DECLARE_CLASS(TEvaluablePropertyNode, TEvaluableTestLeaf)
  static void RegisterProperties(RTTI::TMetaClass *metaClass) {
    metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
        RTTI::TPropertyFastAndDumbReadWriteField<refptr<const RTTI::TBaseClass>>::Create(
            "Object", &TEvaluablePropertyNode::Object)));
    metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
        RTTI::TPropertyFastAndDumbReadWriteField<evector<ColorRGBA>>::Create(
            "Colors", &TEvaluablePropertyNode::Colors)));
    metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
        RTTI::TPropertyFastAndDumbReadWriteField<evector<refptr<TEvaluable>>>::Create(
            "Params", &TEvaluablePropertyNode::Params)));
    metaClass->RegisterPropertyAlias(RTTI::TPropertyNameToken("InParameters"),
                                     RTTI::TPropertyNameToken("Params"));
    metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
        RTTI::TPropertyFastAndDumbReadWriteField<const TVariability *>::Create(
            "Variability", &TEvaluablePropertyNode::Variability)));
  }
  refptr<const RTTI::TBaseClass> Object;
  const TVariability *Variability = nullptr;
  evector<ColorRGBA> Colors;
  evector<refptr<TEvaluable>> Params;
};

QEL_IMPLEMENT_CLASS(TEvaluablePropertyTarget, 0, nullptr)
QEL_IMPLEMENT_CLASS(TEvaluablePropertyNode, 0, &TEvaluablePropertyNode::RegisterProperties)

const RTTI::IAbstractProperty &EvaluableProperty(const char *name) {
  return *TEvaluablePropertyNode::StaticMetaClass()->FindProperty(name);
}

TEST(EvaluableFieldKinds, CountedObjectRewrittenKeepsItsCountAndAnotherReleasesTheOld) {
  TEvaluablePropertyTarget::Destroyed = 0;
  refptr<TEvaluablePropertyNode> node(new TEvaluablePropertyNode());
  const RTTI::IAbstractProperty &object = EvaluableProperty("Object");
  EXPECT_EQ(object.GetTypeCode(), 9);
  refptr<RTTI::TBaseClass> first(new TEvaluablePropertyTarget());
  object.SetFromAtom(*node, RTTI::MakeAtom(first));
  const std::int32_t held = first->GetStrongCount();
  object.SetFromAtom(*node, RTTI::MakeAtom(first));
  EXPECT_EQ(first->GetStrongCount(), held);
  // A copy shares the constant object it refers to.
  refptr<TEvaluablePropertyNode> copy(new TEvaluablePropertyNode());
  object.CopyValue(*node, *copy);
  EXPECT_EQ(copy->Object.Get(), first.Get());
  copy = nullptr;
  first = nullptr;
  EXPECT_EQ(TEvaluablePropertyTarget::Destroyed, 0);
  object.SetFromAtom(*node, RTTI::MakeAtom(refptr<RTTI::TBaseClass>(new TEvaluablePropertyTarget())));
  EXPECT_EQ(TEvaluablePropertyTarget::Destroyed, 1);
}

TEST(EvaluableFieldKinds, CloneSharesTheConstantObjectAndSkipsTheSourcePosition) {
  refptr<TEvaluablePropertyNode> node(new TEvaluablePropertyNode());
  refptr<RTTI::TBaseClass> target(new TEvaluablePropertyTarget());
  node->Object = target.Get();
  node->Colors.push_back(ColorRGBA{1, 2, 3, 4});
  node->_ShortDatabaseName = TFastToken10("Source");
  EvaluableProperty("_Line").SetFromAtom(*node, RTTI::MakeAtom<std::uint16_t>(12));
  const refptr<RTTI::TBaseClass> copy(node->Clone());
  const auto &cloned = static_cast<const TEvaluablePropertyNode &>(*copy);
  EXPECT_EQ(cloned.Object.Get(), target.Get());
  ASSERT_EQ(cloned.Colors.size(), 1u);
  EXPECT_EQ(cloned.Colors[0], (ColorRGBA{1, 2, 3, 4}));
  EXPECT_EQ(cloned._ShortDatabaseName, TFastToken10("Source"));
  EXPECT_EQ(RTTI::GetAtomValue<std::uint16_t>(*EvaluableProperty("_Line").CreateAtom(cloned)), 0);
}

TEST(EvaluableFieldKinds, ColourListsExchangeTheFirstAndThirdBytes) {
  refptr<TEvaluablePropertyNode> node(new TEvaluablePropertyNode());
  const RTTI::IAbstractProperty &colors = EvaluableProperty("Colors");
  EXPECT_EQ(colors.GetTypeCode(), 17);
  RTTI::TVectorAtom::TElements atoms;
  atoms.push_back(RTTI::MakeAtom(ColorBGRA{1, 2, 3, 4}));
  atoms.push_back(RTTI::MakeAtom(ColorBGRA{10, 20, 30, 40}));
  colors.SetFromAtom(*node, RTTI::TAtomRef(new RTTI::TVectorAtom(std::move(atoms))));
  ASSERT_EQ(node->Colors.size(), 2u);
  const auto *bytes = reinterpret_cast<const std::uint8_t *>(node->Colors.data());
  EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 8),
            (std::vector<std::uint8_t>{3, 2, 1, 4, 30, 20, 10, 40}));
}

TEST(EvaluableFieldKinds, OlderParameterNameFillsTheParameters) {
  refptr<TEvaluablePropertyNode> node(new TEvaluablePropertyNode());
  refptr<TEvaluable> argument(new TEvaluableTestLeaf());
  const RTTI::IAbstractProperty *older =
      TEvaluablePropertyNode::StaticMetaClass()->FindProperty("InParameters");
  ASSERT_EQ(older, &EvaluableProperty("Params"));
  RTTI::TVectorAtom::TElements atoms;
  atoms.push_back(RTTI::MakeAtom(refptr<RTTI::TBaseClass>(argument.Get())));
  older->SetFromAtom(*node, RTTI::TAtomRef(new RTTI::TVectorAtom(std::move(atoms))));
  ASSERT_EQ(node->Params.size(), 1u);
  EXPECT_EQ(node->Params[0].Get(), argument.Get());
  // An object of another class is refused and the parameters stay as they were.
  RTTI::TVectorAtom::TElements wrong;
  wrong.push_back(RTTI::MakeAtom(refptr<RTTI::TBaseClass>(new TEvaluablePropertyTarget())));
  EXPECT_ANY_THROW(
      older->SetFromAtom(*node, RTTI::TAtomRef(new RTTI::TVectorAtom(std::move(wrong)))));
  ASSERT_EQ(node->Params.size(), 1u);
  EXPECT_EQ(node->Params[0].Get(), argument.Get());
}

TEST(EvaluableFieldKinds, VariabilityPointersTravelAsObjectReferences) {
  TVariabilities levels;
  refptr<TEvaluablePropertyNode> node(new TEvaluablePropertyNode());
  const RTTI::IAbstractProperty &variability = EvaluableProperty("Variability");
  EXPECT_EQ(variability.GetTypeCode(), 9);
  const TVariability *always = levels.Get(TVariabilities::Always);
  variability.SetFromAtom(
      *node, RTTI::MakeAtom(refptr<RTTI::TBaseClass>(const_cast<TVariability *>(always))));
  EXPECT_EQ(node->Variability, always);
  const RTTI::TAtomRef atom = variability.CreateAtom(*node);
  EXPECT_EQ(RTTI::GetAtomValue<refptr<RTTI::TBaseClass>>(*atom).Get(), always);
}

} // namespace
} // namespace Qelvane::Evaluable
