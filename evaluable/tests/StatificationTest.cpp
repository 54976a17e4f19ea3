#include "evaluable/Statification.h"
#include "evaluable/StatificationException.h"
#include "evaluable/TypedEvaluableConstant.h"
#include "evaluable/tests/TypingTestSupport.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/TypeCodes.h"

#include <gtest/gtest.h>

namespace Qelvane::Evaluable {
namespace {

namespace StatificationCode = RTTI::TypeCode;
using Statification = TestSupport::TypingTest;
using TypedConstants = TestSupport::TypingTest;

// A "Constant" leaf of a type constants do not exist for, counting its evaluations.
class TStatificationObjectLeaf final
    : public TAparametricTypedEvaluable<RTTI::TClassWithVirtualDestructor *> {
public:
  explicit TStatificationObjectLeaf(const TVariability *level)
      : TAparametricTypedEvaluable(level, false, false) {}
  void Evaluate(void *values, std::uint32_t, TAbstractFunctionResult *,
                const TEvaluationContext &) const override {
    ++Evaluations;
    *static_cast<RTTI::TClassWithVirtualDestructor **>(values) = nullptr;
  }
  static void *operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void *block) noexcept { ::operator delete(block); }
  mutable std::uint32_t Evaluations = 0;
};

template <class T> const T &StatificationConstantValue(TAbstractTypedEvaluable *node) {
  auto *constant = dynamic_cast<TTypedEvaluableConstant<T> *>(node);
  EXPECT_NE(constant, nullptr);
  static const T none{};
  return constant != nullptr ? constant->GetValue() : none;
}

TEST_F(Statification, LiteralExpressionsFoldToOneSharedConstant) {
  RegisterCatalogue("+");
  RegisterCatalogue("*");
  // 2 * 3 + 1
  TAbstractTypedEvaluable *seven =
      Type(*Call("+", {Call("*", {Constant<TConstantFloat>(2.0f), Constant<TConstantFloat>(3.0f)}),
                       Constant<TConstantFloat>(1.0f)}));
  EXPECT_EQ(StatificationConstantValue<float>(seven), 7.0f);
  EXPECT_EQ(seven->GetVariability(), Level(TVariabilities::Constant));
  // Another expression of the same value, and the constant itself, give the same node.
  EXPECT_EQ(Type(*Call("+", {Constant<TConstantFloat>(5.0f), Constant<TConstantFloat>(2.0f)})),
            seven);
  EXPECT_EQ(Type(*Constant<TConstantFloat>(7.0f)), seven);
  // Typing again a node already typed asks the node nothing.
  TestSupport::TTypingTestLeaf *leaf = ValueLeaf(1.0f, TVariabilities::Frame);
  TAbstractTypedEvaluable *first = Type(*leaf);
  EXPECT_EQ(Type(*leaf), first);
  EXPECT_EQ(leaf->Typings, 1u);
}

TEST_F(Statification, OnlyConstantNodesOfFoldableTypesFold) {
  RegisterCatalogue("+");
  // A "Frame" leaf keeps the sum live.
  TAbstractTypedEvaluable *live =
      Type(*Call("+", {ValueLeaf(1.0f, TVariabilities::Frame), Constant<TConstantFloat>(2.0f)}));
  EXPECT_EQ(dynamic_cast<TAbstractTypedEvaluableConstant *>(live), nullptr);
  EXPECT_EQ(live->GetVariability(), Level(TVariabilities::Frame));
  float value = 0;
  live->EvaluateInto(value, Context);
  EXPECT_EQ(value, 3.0f);
  // A "Constant" node of type 21 stays, evaluated once at typing.
  TestSupport::TTypingTestLeaf *objectLeaf = Untyped(new TestSupport::TTypingTestLeaf());
  TStatificationObjectLeaf *built = nullptr;
  const TVariability *constantLevel = Level(TVariabilities::Constant);
  objectLeaf->Build = [&built, constantLevel] {
    return built = new TStatificationObjectLeaf(constantLevel);
  };
  EXPECT_EQ(Type(*objectLeaf), built);
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->Evaluations, 1u);
  // StatifyNode keeps a constant as it is.
  TScopedLock lock(Cache->GetLock());
  TAbstractTypedEvaluable *half = CreateTypedConstant(0.5f, *Cache);
  EXPECT_EQ(StatifyNode(half, *Cache, &Context, nullptr), half);
  EXPECT_EQ(FoldConstant(half, &Context, *Cache, nullptr), nullptr);
}

TEST_F(Statification, ABoolExpressionFoldsToTheSharedTruthValues) {
  RegisterCatalogue("==");
  TAbstractTypedEvaluable *yes =
      Type(*Call("==", {Constant<TConstantFloat>(1.0f), Constant<TConstantFloat>(1.0f)}));
  TAbstractTypedEvaluable *no =
      Type(*Call("==", {Constant<TConstantFloat>(1.0f), Constant<TConstantFloat>(2.0f)}));
  TScopedLock lock(Cache->GetLock());
  EXPECT_EQ(yes, CreateTypedConstant(true, *Cache));
  EXPECT_EQ(no, CreateTypedConstant(false, *Cache));
  EXPECT_NE(yes, no);
}

TEST_F(TypedConstants, EqualValuesOfOneTypeShareANode) {
  TAbstractTypedEvaluable *a = Type(*Constant<TConstantFloat>(1.5f));
  EXPECT_EQ(Type(*Constant<TConstantFloat>(1.5f)), a);
  TAbstractTypedEvaluable *signedOne = Type(*Constant<TConstantInteger>(std::int32_t(1)));
  TAbstractTypedEvaluable *unsignedOne = Type(*Constant<TConstantUnsigned>(std::uint32_t(1)));
  EXPECT_NE(signedOne, unsignedOne);
  EXPECT_EQ(signedOne->GetValueType(), StatificationCode::Int);
  EXPECT_EQ(unsignedOne->GetValueType(), StatificationCode::Unsigned);
  TAbstractTypedEvaluable *text = Type(*Constant<TConstantString>(TQelString<char>("abc")));
  EXPECT_EQ(Type(*Constant<TConstantString>(TQelString<char>("abc"))), text);
  EXPECT_EQ(StatificationConstantValue<TQelString<char>>(text), TQelString<char>("abc"));
}

TEST_F(TypedConstants, ObjectReferencesYieldTheirObjectAndCacheBelowFx) {
  int anchor = 0;
  auto *object = reinterpret_cast<RTTI::TBaseClass *>(&anchor);
  TTypedObjectEvaluable<RTTI::TBaseClass> steady(object, Level(TVariabilities::Constant));
  TTypedObjectEvaluable<RTTI::TBaseClass> effect(object, Level(TVariabilities::Fx));
  EXPECT_EQ(steady.GetValueType(), StatificationCode::BaseClassPointer);
  EXPECT_TRUE(steady.HasFlag(TAbstractTypedEvaluable::FlagCached));
  EXPECT_TRUE(effect.HasFlag(TAbstractTypedEvaluable::FlagNeverCache));
  RTTI::TBaseClass *out[2] = {nullptr, nullptr};
  effect.Evaluate(out, 2, nullptr, Context);
  EXPECT_EQ(out[0], object);
  EXPECT_EQ(out[1], object) << "a batch gets the object in every value";
  RTTI::TBaseClass *read = nullptr;
  steady.EvaluateInto(read, Context);
  EXPECT_EQ(read, object);
}

TEST_F(TypedConstants, DataConstantsPublishTheirValueUnderTheirClassNames) {
  EXPECT_STREQ(TConstantFloat3::StaticMetaClass()->GetName().c_str(), "TConstantFloat3");
  EXPECT_STREQ(TConstantLocalisationToken::StaticMetaClass()->GetName().c_str(),
               "TConstantLocalisationToken");
  for (RTTI::TMetaClass *meta :
       {TConstantInteger::StaticMetaClass(), TConstantWideString::StaticMetaClass(),
        TConstantFileName::StaticMetaClass(), TConstantBool::StaticMetaClass()}) {
    EXPECT_NE(meta->FindProperty("Value"), nullptr) << meta->GetName().c_str();
  }
  // A file-name constant types to a constant read through its own evaluation.
  TAbstractTypedEvaluable *file = Type(*Constant<TConstantFileName>(TFileName()));
  EXPECT_TRUE(file->HasFlag(TAbstractTypedEvaluable::FlagNeverCache));
  EXPECT_EQ(file->GetValueType(), StatificationCode::FileName);
}

TEST_F(TypedConstants, EvaluateWritesOneValueAndReportsItsValue) {
  TScopedLock lock(Cache->GetLock());
  const Vector3 v{1, 2, 3};
  TAbstractTypedEvaluable *vector = CreateTypedConstant(v, *Cache);
  Vector3 out[5];
  for (Vector3 &o : out) {
    o = Vector3{9, 9, 9};
  }
  vector->Evaluate(out, 5, nullptr, Context);
  EXPECT_EQ(out[0], v);
  for (int i = 1; i < 5; ++i) {
    EXPECT_EQ(out[i], (Vector3{9, 9, 9})) << i;
  }
  // A string written over another takes one reference and releases one; again changes nothing.
  TQelString<char> held("held"), previous("previous");
  auto *text =
      static_cast<TTypedEvaluableConstant<TQelString<char>> *>(CreateTypedConstant(held, *Cache));
  TQelString<char> slot = previous;
  const std::int32_t heldCount = held.GetShareCount();
  const std::int32_t previousCount = previous.GetShareCount();
  text->Evaluate(&slot, 1, nullptr, Context);
  EXPECT_EQ(slot, held);
  EXPECT_EQ(held.GetShareCount(), heldCount + 1);
  EXPECT_EQ(previous.GetShareCount(), previousCount - 1);
  text->Evaluate(&slot, 1, nullptr, Context);
  EXPECT_EQ(held.GetShareCount(), heldCount + 1);
  // The value's address and type code; no clone.
  const QelVector<int, 2> pair{4, 5};
  auto *ints =
      static_cast<TTypedEvaluableConstant<QelVector<int, 2>> *>(CreateTypedConstant(pair, *Cache));
  const TConstantValueRef ref = ints->GetConstantValue();
  EXPECT_EQ(ref.Value, &ints->GetValue());
  EXPECT_EQ(ref.Type, 31);
  EXPECT_EQ(ints->Clone(nullptr), nullptr);
  EXPECT_FALSE(ints->IsShareable());
}

TEST_F(TypedConstants, FileNamesAndTokensAreNeverCachedAllOthersAre) {
  TScopedLock lock(Cache->GetLock());
  struct TFlagCase {
    TAbstractTypedEvaluable *Node;
    bool Cached;
  };
  const TFlagCase cases[] = {
      {CreateTypedConstant(true, *Cache), true},
      {CreateTypedConstant(std::int32_t(3), *Cache), true},
      {CreateTypedConstant(std::uint32_t(3), *Cache), true},
      {CreateTypedConstant(3.0f, *Cache), true},
      {CreateTypedConstant(TQelString<char>("a"), *Cache), true},
      {CreateTypedConstant(TQelString<char16_t>(u"a"), *Cache), true},
      {CreateTypedConstant(Vector3{1, 2, 3}, *Cache), true},
      {CreateTypedConstant(Vector4{1, 2, 3, 4}, *Cache), true},
      {CreateTypedConstant(QelVector<int, 3>{1, 2, 3}, *Cache), true},
      {CreateTypedConstant(QelVector<int, 4>{1, 2, 3, 4}, *Cache), true},
      {CreateTypedConstant(QelVector<float, 2>{1, 2}, *Cache), true},
      {CreateTypedConstant(TFileName(), *Cache), false},
      {CreateTypedConstant(TLocalisationToken::FromValue(0x123456789ull), *Cache), false},
      {CreateTypedConstant(static_cast<RTTI::TBaseClass *>(nullptr), *Cache), true},
  };
  for (const TFlagCase &c : cases) {
    EXPECT_EQ(c.Node->HasFlag(TAbstractTypedEvaluable::FlagCached), c.Cached)
        << c.Node->GetValueType();
    EXPECT_EQ(c.Node->HasFlag(TAbstractTypedEvaluable::FlagNeverCache), !c.Cached)
        << c.Node->GetValueType();
  }
  // A token delivers all of its 64 bits.
  TLocalisationToken token;
  cases[12].Node->EvaluateInto(token, Context);
  EXPECT_EQ(token.GetValue(), 0x123456789ull);
}

} // namespace
} // namespace Qelvane::Evaluable
