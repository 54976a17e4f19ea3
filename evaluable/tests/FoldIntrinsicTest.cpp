// Intrinsic calls in data: named intrinsics, the left fold and its simplifications, and the
// division rewrite that reads its intrinsics from the object database (the build's compiled
// data, or nothing).
#include "core/files/FileSystemComponentRealDisk.h"
#include "core/files/VirtualFileSystem.h"
#include "core/runtime/MessageBox.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "core/testsupport/TestProgramPaths.h"
#include "evaluable/IntrinsicCall.h"
#include "evaluable/NamedBinaryFoldIntrinsic.h"
#include "evaluable/NamedNAryIntrinsic.h"
#include "evaluable/StatificationException.h"
#include "evaluable/TypedEvaluableConstant.h"
#include "evaluable/tests/TypingTestSupport.h"
#include "reflection/ndf/NDFTransaction.h"
#include "reflection/ndf/NdfDatabase.h"

#include <gtest/gtest.h>

namespace Qelvane::Evaluable::TestSupport {
namespace {

namespace Code = RTTI::TypeCode;

class FoldIntrinsicTest : public BuiltInTypingTest {
protected:
  void TearDown() override {
    Cache->ForgetIntrinsics();
    Transaction = nullptr;
    Files.reset();
    Database.reset();
    BuiltInTypingTest::TearDown();
  }
  // The compiled intrinsics of the build, loaded into a database of the test.
  void LoadSystemIntrinsics() {
    Database = std::make_unique<TNdfDatabase>();
    Files = std::make_unique<TVirtualFileSystem>();
    Files->Mount(
        TMountAliasToken("Plovar"),
        new TFileSystemComponentRealDisk(
            TQelString<char>(Qelvane::TestSupport::PathFromTestProgram(QEL_NDF_OUTPUT_DIR)),
            false));
    Transaction = refptr<TNDFTransaction>(
        static_cast<TNDFTransaction *>(TNDFTransaction::StaticMetaClass()->CreateInstance()));
    Transaction->BaseName = TFileName::FromPath("System\\EvaluableIntrinsics");
    ASSERT_TRUE(Transaction->Load());
  }
  TIntrinsicCall_NParam *Fold(const char *op, std::initializer_list<TEvaluable *> arguments) {
    auto *fold = new TNamedBinaryFoldIntrinsic();
    fold->Operator = TIntrinsicNameToken(op);
    return Apply(fold, arguments);
  }
  TIntrinsicCall_NParam *Apply(TIntrinsic *intrinsic, std::initializer_list<TEvaluable *> arguments) {
    auto *call = Untyped(new TIntrinsicCall_NParam());
    call->Intrinsic = refptr<TIntrinsic>(intrinsic);
    for (TEvaluable *argument : arguments) {
      call->Params.emplace_back(argument);
    }
    return call;
  }
  template <class T> TTypingTestLeaf *Leaf(TVariabilities::ELevel level = TVariabilities::Frame) {
    return ValueLeaf<T>(T{}, level);
  }
  template <class T> T ConstantValue(const TAbstractTypedEvaluable *node) {
    const auto *constant = dynamic_cast<const TTypedEvaluableConstant<T> *>(node);
    EXPECT_NE(constant, nullptr);
    return constant != nullptr ? constant->GetValue() : T{};
  }

  std::unique_ptr<TNdfDatabase> Database;
  std::unique_ptr<TVirtualFileSystem> Files;
  refptr<TNDFTransaction> Transaction;
};

TEST_F(FoldIntrinsicTest, NeutralOperandsDropOut) {
  TTypingTestLeaf *a = Leaf<float>();
  EXPECT_EQ(Type(*Fold("+", {a, Constant<TConstantFloat>(0.0f)})), Type(*a));
  EXPECT_EQ(Type(*Fold("+", {Constant<TConstantFloat>(0.0f), a})), Type(*a));
  EXPECT_EQ(Type(*Fold("*", {a, Constant<TConstantFloat>(1.0f)})), Type(*a));
  EXPECT_EQ(Type(*Fold("/", {a, Constant<TConstantFloat>(1.0f)})), Type(*a));
  EXPECT_EQ(Type(*Fold("pow", {a, Constant<TConstantFloat>(1.0f)})), Type(*a));
  // An int summed with a float zero: the int converted to the sum's type.
  TTypingTestLeaf *i = Leaf<std::int32_t>();
  TAbstractTypedEvaluable *converted = Type(*Fold("+", {i, Constant<TConstantFloat>(0.0f)}));
  EXPECT_EQ(converted->GetValueType(), Code::Float);
  ASSERT_EQ(converted->GetChildCount(), 1u);
  EXPECT_EQ(converted->GetChild(0), Type(*i));
  // The accumulator remains when the last operand is neutral.
  TTypingTestLeaf *b = Leaf<float>();
  TAbstractTypedEvaluable *sum = Type(*Fold("+", {a, b, Constant<TConstantFloat>(0.0f)}));
  EXPECT_STREQ(ScriptNameOf(*sum), "+");
  ASSERT_EQ(sum->GetChildCount(), 2u);
  EXPECT_EQ(sum->GetChild(0), Type(*a));
  EXPECT_EQ(sum->GetChild(1), Type(*b));
  // A non-neutral constant keeps the operation.
  EXPECT_STREQ(ScriptNameOf(*Type(*Fold("+", {a, Constant<TConstantFloat>(2.0f)}))), "+");
  EXPECT_STREQ(ScriptNameOf(*Type(*Fold("-", {Constant<TConstantFloat>(0.0f), a}))), "-");
}

TEST_F(FoldIntrinsicTest, ProductWithZeroIsTheZeroOfTheResultType) {
  TAbstractTypedEvaluable *left = Type(*Fold("*", {Constant<TConstantFloat>(0.0f), Leaf<float>()}));
  EXPECT_EQ(left->GetVariability(), Level(TVariabilities::Constant));
  EXPECT_EQ(ConstantValue<float>(left), 0.0f);
  TAbstractTypedEvaluable *vector =
      Type(*Fold("*", {Leaf<Vector3>(), Constant<TConstantFloat3>(Vector3{0, 0, 0})}));
  EXPECT_EQ(ConstantValue<Vector3>(vector), (Vector3{0, 0, 0}));
  TAbstractTypedEvaluable *integer =
      Type(*Fold("*", {Constant<TConstantInteger>(0), Leaf<std::int32_t>()}));
  EXPECT_EQ(ConstantValue<std::int32_t>(integer), 0);
}

TEST_F(FoldIntrinsicTest, OneSharedOperandWithItselfHasAKnownResult) {
  TTypingTestLeaf *x = Leaf<float>();
  EXPECT_EQ(ConstantValue<float>(Type(*Fold("-", {x, x}))), 0.0f);
  EXPECT_EQ(ConstantValue<float>(Type(*Fold("/", {x, x}))), 1.0f);
  EXPECT_TRUE(ConstantValue<bool>(Type(*Fold("==", {x, x}))));
  EXPECT_FALSE(ConstantValue<bool>(Type(*Fold("<", {x, x}))));
  TTypingTestLeaf *v = Leaf<Int3>();
  EXPECT_EQ(ConstantValue<Int3>(Type(*Fold("/", {v, v}))), (Int3{1, 1, 1}));
  // Two leaves of equal value are two nodes: nothing is known.
  TTypingTestLeaf *y = Leaf<float>();
  EXPECT_STREQ(ScriptNameOf(*Type(*Fold("-", {x, y}))), "-");
  EXPECT_STREQ(ScriptNameOf(*Type(*Fold("<", {x, y}))), "<");
}

TEST_F(FoldIntrinsicTest, DivisionBySlowerOperandUsesTheDatabaseReciprocal) {
  LoadSystemIntrinsics();
  TTypingTestLeaf *fast = Leaf<float>(TVariabilities::Particle);
  TTypingTestLeaf *slow = Leaf<float>(TVariabilities::Frame);
  TAbstractTypedEvaluable *product = Type(*Fold("/", {fast, slow}));
  EXPECT_STREQ(ScriptNameOf(*product), "*");
  ASSERT_EQ(product->GetChildCount(), 2u);
  EXPECT_EQ(product->GetChild(0), Type(*fast));
  EXPECT_STREQ(ScriptNameOf(*product->GetChild(1)), "GoodPrecisionRcp");
  EXPECT_EQ(product->GetChild(1)->GetChild(0), Type(*slow));
  EXPECT_NE(Cache->GetReciprocalIntrinsic(), nullptr);
  EXPECT_NE(Cache->GetMultiplicationIntrinsic(), nullptr);
  // Operands varying alike keep the division.
  TTypingTestLeaf *other = Leaf<float>(TVariabilities::Particle);
  EXPECT_STREQ(ScriptNameOf(*Type(*Fold("/", {fast, other}))), "/");
}

TEST_F(FoldIntrinsicTest, MissingReciprocalIsReportedAndTheDivisionKept) {
  Qelvane::TestSupport::MessageBoxCapture capture;
  TTypingTestLeaf *fast = Leaf<float>(TVariabilities::Particle);
  TTypingTestLeaf *slow = Leaf<float>(TVariabilities::Frame);
  TAbstractTypedEvaluable *division = Type(*Fold("/", {fast, slow}));
  EXPECT_STREQ(ScriptNameOf(*division), "/");
  const auto requests = capture.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].caption, u"Quit game ?");
  EXPECT_NE(requests[0].text.find(u"GoodPrecisionRcp"), std::u16string::npos);
  EXPECT_NE(requests[1].text.find(u"IntrinsicOperatorMul"), std::u16string::npos);
}

TEST_F(FoldIntrinsicTest, NamedIntrinsicsTypeThroughTheRegistryAndShareTheirNode) {
  auto *max = new TNamedNAryIntrinsic();
  max->_ShortDatabaseName = TFastToken10("max");
  max->CallQelLoaded(nullptr);
  EXPECT_STREQ(max->Operator.c_str(), "max");
  refptr<TIntrinsic> kept(max);
  TTypingTestLeaf *a = Leaf<float>();
  TTypingTestLeaf *b = Leaf<float>();
  TAbstractTypedEvaluable *first = Type(*Apply(max, {a, b}));
  EXPECT_STREQ(ScriptNameOf(*first), "max");
  EXPECT_EQ(Type(*Apply(max, {a, b})), first) << "one node per intrinsic and typed arguments";
  TAbstractTypedEvaluable *vector = Type(*Apply(new TFloat3(), {Leaf<float>()}));
  EXPECT_EQ(vector->GetValueType(), Code::Float3);
  EXPECT_THROW(Type(*Fold("+", {a})), EStatificationException);
  EXPECT_THROW(Type(*Apply(new TNamedBinaryIntrinsic(), {a, b})), EStatificationException);
}

} // namespace
} // namespace Qelvane::Evaluable::TestSupport
