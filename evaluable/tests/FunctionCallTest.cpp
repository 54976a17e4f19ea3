// Functions declared in data: parameters standing for arguments while a body is typed, declared
// parameter types, nested expansion, failures that leave no binding behind, and parentheses.
#include "evaluable/FunctionCall.h"
#include "evaluable/IntrinsicCall.h"
#include "evaluable/NamedNAryIntrinsic.h"
#include "evaluable/Parenthesis.h"
#include "evaluable/PropertyTraitsTraitsManager.h"
#include "evaluable/StatificationException.h"
#include "evaluable/tests/TypingTestSupport.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/VectorAtom.h"

#include <gtest/gtest.h>

namespace Qelvane::Evaluable::TestSupport {
namespace {

namespace Code = RTTI::TypeCode;

class FunctionCallTest : public BuiltInTypingTest {
protected:
  TAlias *Parameter(const char *declaredType = nullptr, bool noImplicitCast = false) {
    auto *alias = Untyped(new TAlias());
    if (declaredType != nullptr) {
      alias->ExpectedType = const_cast<RTTI::TAbstractPropertyTraits *>(
          TPropertyTraitsTraitsManager::Get().Find(declaredType));
      EXPECT_NE(alias->ExpectedType, nullptr) << declaredType;
    }
    alias->NoImplicitCast = noImplicitCast;
    return alias;
  }
  refptr<TFunctionDeclaration> Declare(TEvaluable *code, std::initializer_list<TAlias *> params) {
    refptr<TFunctionDeclaration> declaration(new TFunctionDeclaration());
    declaration->Code = refptr<TEvaluable>(code);
    for (TAlias *param : params) {
      declaration->Params.emplace_back(param);
    }
    return declaration;
  }
  TFunctionCall *Invoke(const refptr<TFunctionDeclaration> &declaration,
                        std::initializer_list<TEvaluable *> arguments) {
    auto *call = Untyped(new TFunctionCall());
    call->Function = declaration;
    for (TEvaluable *argument : arguments) {
      call->EffectiveParams.emplace_back(argument);
    }
    return call;
  }
  TIntrinsicCall_2Param *Binary(const char *op, TEvaluable *first, TEvaluable *second) {
    auto *intrinsic = new TNamedBinaryIntrinsic();
    intrinsic->Operator = TIntrinsicNameToken(op);
    auto *call = Untyped(new TIntrinsicCall_2Param());
    call->Intrinsic = refptr<TIntrinsic>(intrinsic);
    call->Param0 = refptr<TEvaluable>(first);
    call->Param1 = refptr<TEvaluable>(second);
    return call;
  }
  template <class T> TTypingTestLeaf *Leaf() { return ValueLeaf<T>(T{}, TVariabilities::Frame); }
};

TEST_F(FunctionCallTest, DeclaredFloatParameterConvertsAnIntArgumentUnlessToldNot) {
  TTypingTestLeaf *integer = Leaf<std::int32_t>();
  TAlias *converting = Parameter("float");
  TAbstractTypedEvaluable *converted = Type(*Invoke(Declare(converting, {converting}), {integer}));
  EXPECT_EQ(converted->GetValueType(), Code::Float);
  ASSERT_EQ(converted->GetChildCount(), 1u);
  EXPECT_EQ(converted->GetChild(0), Type(*integer));
  TAlias *plain = Parameter("float", true);
  EXPECT_EQ(Type(*Invoke(Declare(plain, {plain}), {integer})), Type(*integer));
  // A caller's own expected type wins over the declared one.
  TAlias *declared = Parameter("float");
  EXPECT_EQ(Type(*Invoke(Declare(declared, {declared}), {integer}), Code::Unsigned)
                ->GetValueType(),
            Code::Unsigned);
}

TEST_F(FunctionCallTest, SameDeclarationWithOtherArgumentsTypesAnotherTree) {
  TAlias *x = Parameter();
  TAlias *y = Parameter();
  refptr<TFunctionDeclaration> add = Declare(Binary("+", x, y), {x, y});
  TTypingTestLeaf *a = Leaf<float>();
  TTypingTestLeaf *b = Leaf<float>();
  TAbstractTypedEvaluable *ab = Type(*Invoke(add, {a, b}));
  TAbstractTypedEvaluable *ba = Type(*Invoke(add, {b, a}));
  EXPECT_NE(ab, ba);
  EXPECT_EQ(ab->GetChild(0), Type(*a));
  EXPECT_EQ(ba->GetChild(0), Type(*b));
  EXPECT_EQ(Type(*Invoke(add, {a, b})), ab) << "the same arguments share one tree";
  EXPECT_EQ(x->GetBindingDepth(), 0u);
}

TEST_F(FunctionCallTest, NestedCallsAndFailuresLeaveEveryBindingAsItWas) {
  TAlias *inner = Parameter();
  refptr<TFunctionDeclaration> twice = Declare(Binary("+", inner, inner), {inner});
  TAlias *outer = Parameter();
  refptr<TFunctionDeclaration> wrap = Declare(Invoke(twice, {outer}), {outer});
  TTypingTestLeaf *a = Leaf<float>();
  TAbstractTypedEvaluable *typed = Type(*Invoke(wrap, {a}));
  EXPECT_STREQ(ScriptNameOf(*typed), "+");
  EXPECT_EQ(typed->GetChild(0), Type(*a));
  EXPECT_EQ(inner->GetBindingDepth(), 0u);
  EXPECT_EQ(outer->GetBindingDepth(), 0u);
  // A body that cannot be typed: "+" of a bool and a float.
  TAlias *p = Parameter();
  TAlias *q = Parameter();
  refptr<TFunctionDeclaration> broken = Declare(Binary("+", p, q), {p, q});
  TAlias *r = Parameter();
  refptr<TFunctionDeclaration> caller = Declare(Invoke(broken, {r, Leaf<float>()}), {r});
  EXPECT_THROW(Type(*Invoke(caller, {Leaf<bool>()})), EStatificationException);
  EXPECT_EQ(p->GetBindingDepth(), 0u);
  EXPECT_EQ(q->GetBindingDepth(), 0u);
  EXPECT_EQ(r->GetBindingDepth(), 0u);
  // A wrong argument count and an unbound parameter are typing failures too.
  EXPECT_THROW(Type(*Invoke(broken, {Leaf<float>()})), EStatificationException);
  EXPECT_EQ(p->GetBindingDepth(), 0u);
  EXPECT_THROW(Type(*p), EStatificationException);
}

TEST_F(FunctionCallTest, DeclarationNamingAnIntrinsicIgnoresItsCode) {
  refptr<TFunctionDeclaration> declaration = Declare(Leaf<bool>(), {});
  auto *max = new TNamedNAryIntrinsic();
  max->Operator = TIntrinsicNameToken("max");
  declaration->Intrinsic = refptr<TIntrinsic>(max);
  TAbstractTypedEvaluable *typed = Type(*Invoke(declaration, {Leaf<float>(), Leaf<float>()}));
  EXPECT_STREQ(ScriptNameOf(*typed), "max");
}

TEST_F(FunctionCallTest, OlderParameterNameLoadsIntoParams) {
  refptr<TFunctionDeclaration> declaration(new TFunctionDeclaration());
  RTTI::TMetaClass *meta = TFunctionDeclaration::StaticMetaClass();
  refptr<TAlias> alias(new TAlias());
  RTTI::TVectorAtom::TElements elements;
  elements.push_back(RTTI::MakeAtom(refptr<RTTI::TBaseClass>(alias.Get())));
  const RTTI::IAbstractProperty *older = meta->FindProperty("InParameters");
  ASSERT_NE(older, nullptr);
  EXPECT_EQ(older, meta->FindProperty("Params"));
  older->SetFromAtom(*declaration, RTTI::TAtomRef(new RTTI::TVectorAtom(std::move(elements))));
  ASSERT_EQ(declaration->Params.size(), 1u);
  EXPECT_EQ(declaration->Params[0].Get(), alias.Get());
}

TEST_F(FunctionCallTest, ParenthesisTypesItsCodeAndAProxyPatchesItWhileItLives) {
  auto *parenthesis = Untyped(new TParenthesis());
  TTypingTestLeaf *first = Leaf<float>();
  TTypingTestLeaf *second = Leaf<float>();
  parenthesis->Code = refptr<TEvaluable>(first);
  parenthesis->ShowStatification = true;
  TAbstractTypedEvaluable *typed = Type(*parenthesis);
  EXPECT_EQ(typed, Type(*first));
  EXPECT_TRUE(typed->HasFlag(TAbstractTypedEvaluable::FlagMarked));
  {
    refptr<TParenthesisProxy> proxy(new TParenthesisProxy());
    proxy->Parenthesis = refptr<TParenthesis>(parenthesis);
    proxy->Code = refptr<TEvaluable>(second);
    proxy->CallQelLoaded(nullptr);
    EXPECT_EQ(parenthesis->Code.Get(), second);
  }
  EXPECT_EQ(parenthesis->Code.Get(), first);
  // A proxy that never patched (no target) changes nothing when it goes.
  auto *untouched = Untyped(new TParenthesis());
  untouched->Code = refptr<TEvaluable>(first);
  {
    refptr<TParenthesisProxy> idle(new TParenthesisProxy());
    idle->Code = refptr<TEvaluable>(second);
  }
  EXPECT_EQ(untouched->Code.Get(), first);
  auto *empty = Untyped(new TParenthesis());
  EXPECT_THROW(Type(*empty), EStatificationException);
}

} // namespace
} // namespace Qelvane::Evaluable::TestSupport
