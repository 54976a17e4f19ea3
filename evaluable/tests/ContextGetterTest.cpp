#include "core/testsupport/MessageBoxCapture.h"
#include "evaluable/ChildBatchValues.h"
#include "evaluable/GetFromContext.h"
#include "evaluable/tests/TypingTestSupport.h"
#include "reflection/rtti/Atom.h"
#include "reflection/rtti/MetaClassRegistry.h"
#include "reflection/rtti/TypeCodes.h"

#include <gtest/gtest.h>

namespace Qelvane::Evaluable::TestSupport {
namespace {

class ContextGetterTest : public TypingTest {
protected:
  // A data-side getter of class C reading the name; kept for the test.
  template <class C> C *Getter(const char *name, bool memoryView = false) {
    C *getter = Untyped(new C());
    getter->Name = TContextNameToken(name);
    getter->IsMemoryView = memoryView;
    return getter;
  }
  // The getter's executable form, owned by the test.
  TAbstractTypedEvaluable *Typed(TGetFromContext &getter) {
    return Keep(getter.CreateTypedEvaluable(*Cache, &Context, nullptr));
  }
  // One value of T read by a fresh single-value getter of class C in the context.
  template <class C, class T> T ReadOne(const char *name, const TEvaluationContext &context) {
    T out{};
    Typed(*Getter<C>(name))->Evaluate(&out, 1, nullptr, context);
    return out;
  }
  template <class C, class T> T ReadOne(const char *name) { return ReadOne<C, T>(name, Context); }
};

TEST_F(ContextGetterTest, MissingNamesYieldEachTypesDefault) {
  EXPECT_EQ((ReadOne<TGetFromContext_Float, float>("ContextMissing")), 0.0f);
  EXPECT_EQ((ReadOne<TGetFromContext_I32, std::int32_t>("ContextMissing")), 0);
  EXPECT_EQ((ReadOne<TGetFromContext_U32, std::uint32_t>("ContextMissing")), 0u);
  EXPECT_FALSE((ReadOne<TGetFromContext_Bool, bool>("ContextMissing")));
  EXPECT_TRUE((ReadOne<TGetFromContext_String, TQelString<char>>("ContextMissing")).empty());
  EXPECT_TRUE((ReadOne<TGetFromContext_WString, TQelString<char16_t>>("ContextMissing")).empty());
  EXPECT_EQ((ReadOne<TGetFromContext_FileName, TFileName>("ContextMissing")), TFileName());
  EXPECT_EQ((ReadOne<TGetFromContext_LocalisationToken, TLocalisationToken>("ContextMissing"))
                .GetValue(),
            0u);
  const QelVector<float, 3> zero3{};
  EXPECT_EQ((ReadOne<TGetFromContext_Float3, QelVector<float, 3>>("ContextMissing")), zero3);
  const QelVector<float, 2> zero2{};
  EXPECT_EQ((ReadOne<TGetFromContext_Float2, QelVector<float, 2>>("ContextMissing")), zero2);
}

TEST_F(ContextGetterTest, InnerBindingWinsAndFirstAddedWinsWithinOneList) {
  float outer = 1.0f;
  float inner = 2.0f;
  float later = 3.0f;
  TEvaluationContext action;
  action.AddEntry(TQelString<char>("speed"), RTTI::TypeCode::Float, &outer);
  action.AddEntry(TQelString<char>("range"), RTTI::TypeCode::Float, &outer);
  Context.SetEnclosing(&action);
  Context.AddEntry(TQelString<char>("speed"), RTTI::TypeCode::Float, &inner);
  Context.AddEntry(TQelString<char>("speed"), RTTI::TypeCode::Float, &later);
  EXPECT_EQ((ReadOne<TGetFromContext_Float, float>("speed")), 2.0f);
  EXPECT_EQ((ReadOne<TGetFromContext_Float, float>("range")), 1.0f);
}

TEST_F(ContextGetterTest, SignedAndUnsignedGettersReadTheSameBits) {
  std::int32_t negative = -5;
  std::uint32_t large = 0xFFFFFFF0u;
  Context.AddEntry(TQelString<char>("n"), RTTI::TypeCode::Int, &negative);
  Context.AddEntry(TQelString<char>("u"), RTTI::TypeCode::Unsigned, &large);
  EXPECT_EQ((ReadOne<TGetFromContext_U32, std::uint32_t>("n")), 0xFFFFFFFBu);
  EXPECT_EQ((ReadOne<TGetFromContext_I32, std::int32_t>("u")), -16);
}

TEST_F(ContextGetterTest, ValuesOfEveryKindAreRead) {
  TEvaluationContext bound;
  TQelString<char> text("Bonjour");
  TQelString<char16_t> wide(u"Salut");
  TFileName file = TFileName::FromPath("units/tank.ndf");
  TLocalisationToken token("HELLO");
  bool flag = true;
  QelVector<float, 4> colour{1.0f, 2.0f, 3.0f, 4.0f};
  bound.AddEntry(TQelString<char>("text"), RTTI::TypeCode::String, &text);
  bound.AddEntry(TQelString<char>("wide"), RTTI::TypeCode::WideString, &wide);
  bound.AddEntry(TQelString<char>("file"), RTTI::TypeCode::FileName, &file);
  bound.AddEntry(TQelString<char>("token"), RTTI::TypeCode::LocalisationToken, &token);
  bound.AddEntry(TQelString<char>("flag"), RTTI::TypeCode::Bool, &flag);
  bound.AddEntry(TQelString<char>("colour"), RTTI::TypeCode::Float4, &colour);
  const std::int32_t shares = text.GetShareCount();
  {
    const TQelString<char> read = ReadOne<TGetFromContext_String, TQelString<char>>("text", bound);
    EXPECT_EQ(read, text);
    EXPECT_EQ(text.GetShareCount(), shares + 1);
  }
  EXPECT_EQ((ReadOne<TGetFromContext_WString, TQelString<char16_t>>("wide", bound)), wide);
  EXPECT_EQ((ReadOne<TGetFromContext_FileName, TFileName>("file", bound)), file);
  EXPECT_EQ((ReadOne<TGetFromContext_LocalisationToken, TLocalisationToken>("token", bound)).GetValue(),
            token.GetValue());
  EXPECT_TRUE((ReadOne<TGetFromContext_Bool, bool>("flag", bound)));
  EXPECT_EQ((ReadOne<TGetFromContext_Float4, QelVector<float, 4>>("colour", bound)), colour);
}

TEST_F(ContextGetterTest, WrongTypeYieldsDefaultReportedOncePerNameAndTouchesNoCount) {
  Qelvane::TestSupport::MessageBoxCapture capture({1, 1, 1});
  TQelString<char> text("not a number");
  Context.AddEntry(TQelString<char>("ContextMismatchA"), RTTI::TypeCode::String, &text);
  Context.AddEntry(TQelString<char>("ContextMismatchB"), RTTI::TypeCode::String, &text);
  const std::int32_t shares = text.GetShareCount();
  EXPECT_EQ((ReadOne<TGetFromContext_Float, float>("ContextMismatchA")), 0.0f);
  EXPECT_EQ((ReadOne<TGetFromContext_Float, float>("ContextMismatchA")), 0.0f);
  EXPECT_EQ(text.GetShareCount(), shares);
  EXPECT_EQ(capture.Count(), 1u);
  EXPECT_EQ((ReadOne<TGetFromContext_Float3, QelVector<float, 3>>("ContextMismatchB")),
            (QelVector<float, 3>{}));
  EXPECT_EQ(capture.Count(), 2u);
}

TEST_F(ContextGetterTest, SingleValueGetterWritesOnlyTheFirstOfABatch) {
  float bound = 7.5f;
  Context.AddEntry(TQelString<char>("speed"), RTTI::TypeCode::Float, &bound);
  TAbstractTypedEvaluable *node = Typed(*Getter<TGetFromContext_Float>("speed"));
  std::vector<float> out(16, -1.0f);
  node->Evaluate(out.data(), 16, nullptr, Context);
  EXPECT_EQ(out[0], 7.5f);
  for (std::uint32_t i = 1; i < 16; ++i) {
    EXPECT_EQ(out[i], -1.0f) << i;
  }
}

TEST_F(ContextGetterTest, TypedFormTakesFrameUnlessDataNamesAVariabilityAndOnlyViewsFlagFour) {
  auto *plain = Getter<TGetFromContext_Float3>("p");
  TAbstractTypedEvaluable *frame = Typed(*plain);
  EXPECT_EQ(frame->GetVariability(), Level(TVariabilities::Frame));
  EXPECT_EQ(frame->GetValueType(), 11);
  EXPECT_FALSE(frame->HasFlag(TAbstractTypedEvaluable::FlagResultsByReference));
  plain->Variability = Level(TVariabilities::Particle);
  plain->IsMemoryView = true;
  TAbstractTypedEvaluable *view = Typed(*plain);
  EXPECT_NE(view, frame);
  EXPECT_EQ(view->GetVariability(), Level(TVariabilities::Particle));
  EXPECT_TRUE(view->HasFlag(TAbstractTypedEvaluable::FlagResultsByReference));
  const struct {
    TGetFromContext *getter;
    std::int32_t code;
  } codes[] = {{Getter<TGetFromContext_Float>("a"), 5},   {Getter<TGetFromContext_Float2>("a"), 33},
               {Getter<TGetFromContext_Float4>("a"), 12}, {Getter<TGetFromContext_I32>("a"), 2},
               {Getter<TGetFromContext_U32>("a"), 3},     {Getter<TGetFromContext_String>("a"), 7},
               {Getter<TGetFromContext_WString>("a"), 8}, {Getter<TGetFromContext_FileName>("a"), 28},
               {Getter<TGetFromContext_LocalisationToken>("a"), 29},
               {Getter<TGetFromContext_Bool>("a"), 0}};
  for (const auto &entry : codes) {
    EXPECT_EQ(Typed(*entry.getter)->GetValueType(), entry.code);
  }
}

TEST_F(ContextGetterTest, ClassesAreFoundByNameUnderTheAbstractBase) {
  RTTI::TMetaClassRegistry *registry = RTTI::TMetaClassRegistry::GetInstance();
  ASSERT_NE(registry, nullptr);
  RTTI::TMetaClass *base = registry->GetMetaClass("TGetFromContext");
  ASSERT_NE(base, nullptr);
  EXPECT_TRUE(base->IsAbstract());
  for (const char *name : {"TGetFromContext_Float", "TGetFromContext_Float2",
                           "TGetFromContext_Float3", "TGetFromContext_Float4",
                           "TGetFromContext_I32", "TGetFromContext_U32", "TGetFromContext_String",
                           "TGetFromContext_WString", "TGetFromContext_FileName",
                           "TGetFromContext_LocalisationToken", "TGetFromContext_Bool"}) {
    RTTI::TMetaClass *metaClass = registry->GetMetaClass(name);
    ASSERT_NE(metaClass, nullptr) << name;
    EXPECT_EQ(metaClass->GetParent(), base) << name;
    EXPECT_FALSE(metaClass->IsAbstract()) << name;
  }
}

TEST_F(ContextGetterTest, DataSetsNameVariabilityAndViewFlagThroughTheirProperties) {
  float bound = 4.0f;
  Context.AddEntry(TQelString<char>("parSize"), RTTI::TypeCode::Float, &bound);
  RTTI::TMetaClass *metaClass = TGetFromContext_Float::StaticMetaClass();
  auto *getter = Untyped(new TGetFromContext_Float());
  EXPECT_EQ(getter->Variability, nullptr);
  EXPECT_FALSE(getter->IsMemoryView);
  metaClass->FindProperty("Name")->SetFromAtom(*getter,
                                               RTTI::MakeAtom(TQelString<char>("parSize")));
  metaClass->FindProperty("Variability")
      ->SetFromAtom(*getter, RTTI::MakeAtom(refptr<RTTI::TBaseClass>(
                                 const_cast<TVariability *>(Level(TVariabilities::Fx)))));
  metaClass->FindProperty("IsMemoryView")->SetFromAtom(*getter, RTTI::MakeAtom(true));
  EXPECT_EQ(getter->Name, "parSize");
  EXPECT_EQ(getter->Variability, Level(TVariabilities::Fx));
  EXPECT_TRUE(getter->IsMemoryView);
  getter->IsMemoryView = false;
  float out = 0.0f;
  Typed(*getter)->Evaluate(&out, 1, nullptr, Context);
  EXPECT_EQ(out, 4.0f);
}

class ContextMemoryViewTest : public ContextGetterTest {
protected:
  // Binds a view of the values under "field", as a particle slice does.
  void BindView(float *values, std::uint32_t count) {
    View = TContextMemoryView(values, count);
    Context.AddEntry(TQelString<char>("field"), RTTI::TypeCode::ClassWithVirtualDestructorPointer,
                     static_cast<RTTI::TClassWithVirtualDestructor *>(&View));
  }
  TAbstractTypedEvaluable *ViewGetter() {
    return Typed(*Getter<TGetFromContext_Float>("field", true));
  }
  // Evaluates into a buffer of n values that copies (it cannot point elsewhere).
  std::vector<float> IntoCopyingBuffer(std::uint32_t n) {
    std::vector<float> out(n, -1.0f);
    TFunctionResult<float, 0> buffer(out.data(), n);
    ViewGetter()->Evaluate(out.data(), n, &buffer, Context);
    return out;
  }

  TContextMemoryView View;
};

TEST_F(ContextMemoryViewTest, CopyingBufferLongerThanTheViewHoldsTheFirstValueEverywhere) {
  float three[] = {4.0f, 5.0f, 6.0f};
  BindView(three, 3);
  EXPECT_EQ(IntoCopyingBuffer(8), std::vector<float>(8, 4.0f));
  float one[] = {9.0f};
  View = TContextMemoryView(one, 1);
  EXPECT_EQ(IntoCopyingBuffer(8), std::vector<float>(8, 9.0f));
  View = TContextMemoryView(three, 3);
  EXPECT_EQ(IntoCopyingBuffer(2), (std::vector<float>{4.0f, 5.0f}));
  EXPECT_EQ(IntoCopyingBuffer(3), (std::vector<float>{4.0f, 5.0f, 6.0f}));
}

TEST_F(ContextMemoryViewTest, AdoptingBufferPointsAtTheBoundValuesWithoutCopying) {
  float values[] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
  BindView(values, 5);
  SetBatchSize(5);
  TAbstractTypedEvaluable *getter = ViewGetter();
  TChildBatchValues<float> batch(*getter, Context);
  EXPECT_EQ(batch.GetCount(), 0u);
  batch.Fill(*getter, Context);
  EXPECT_EQ(batch.GetResult().GetValues(), values);
  EXPECT_EQ(batch.GetCount(), 5u);
}

TEST_F(ContextMemoryViewTest, NoViewGivesAnEmptyViewAndDefaults) {
  float bound = 3.0f;
  Context.AddEntry(TQelString<char>("plain"), RTTI::TypeCode::Float, &bound);
  for (const char *name : {"ContextNoView", "plain"}) {
    TAbstractTypedEvaluable *getter = Typed(*Getter<TGetFromContext_Float>(name, true));
    TChildBatchValues<float> batch(*getter, Context);
    batch.Fill(*getter, Context);
    EXPECT_EQ(batch.GetCount(), 0u) << name;
    EXPECT_EQ(batch.At(0, 4), 0.0f) << name;
    std::vector<float> out(4, -1.0f);
    TFunctionResult<float, 0> copying(out.data(), 4);
    getter->Evaluate(out.data(), 4, &copying, Context);
    EXPECT_EQ(out, std::vector<float>(4, 0.0f)) << name;
  }
}

TEST_F(ContextMemoryViewTest, WithoutBufferWritesTheCountAskedNeverMore) {
  float values[] = {1.0f, 2.0f};
  BindView(values, 2);
  std::vector<float> out(5, -1.0f);
  ViewGetter()->Evaluate(out.data(), 4, nullptr, Context);
  EXPECT_EQ(out, (std::vector<float>{1.0f, 2.0f, 1.0f, 1.0f, -1.0f}));
}

} // namespace
} // namespace Qelvane::Evaluable::TestSupport
