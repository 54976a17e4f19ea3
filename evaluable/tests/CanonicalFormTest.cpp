// The canonical form of typed expressions: what is flattened and what becomes a parameter, the
// bytes the digest reads, the published keys of generated nodes, and the substitution of a
// registered generated node.
#include "core/runtime/MD5Digest.h"
#include "evaluable/CanonicalForm.h"
#include "evaluable/TypedEvaluableConstant.h"
#include "evaluable/tests/TypingTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace Qelvane::Evaluable::TestSupport {
namespace {

namespace Code = RTTI::TypeCode;

// What the last generated factory was given, and the node it built.
struct TCanonicalFactoryRecord {
  std::vector<TAbstractTypedEvaluable *> Leaves;
  TAbstractTypedEvaluable *Built = nullptr;
  std::uint32_t Calls = 0;
};
TCanonicalFactoryRecord &CanonicalFactoryRecord() {
  static TCanonicalFactoryRecord record;
  return record;
}

TAbstractTypedEvaluable *CanonicalFakeFactory(TAbstractTypedEvaluable *const *leaves,
                                             std::uint32_t count, TTypingFrame *) {
  TCanonicalFactoryRecord &record = CanonicalFactoryRecord();
  ++record.Calls;
  record.Leaves.assign(leaves, leaves + count);
  record.Built = new TValuesLeaf<float>(GetVariabilityAt(TVariabilities::Particle), {42.0f});
  return record.Built;
}

class CanonicalFormTest : public BuiltInTypingTest {
protected:
  void SetUp() override {
    BuiltInTypingTest::SetUp();
    CanonicalFactoryRecord() = TCanonicalFactoryRecord();
  }
  // A typed leaf the cache owns (no description: always a parameter).
  template <class T> TAbstractTypedEvaluable *Param(TVariabilities::ELevel level) {
    TAbstractTypedEvaluable *leaf = new TValuesLeaf<T>(Level(level), {T{}});
    Cache->KeepNode(leaf);
    return leaf;
  }
  // The registry's exact node, interned by the cache.
  TAbstractTypedEvaluable *Op(const char *name, std::initializer_list<TAbstractTypedEvaluable *> in,
                              TTypingFrame *frame = nullptr) {
    std::vector<TAbstractTypedEvaluable *> arguments(in);
    TAbstractTypedEvaluable *node = Registry->CreateExact(
        TIntrinsicNameToken(name), arguments.data(), std::uint32_t(arguments.size()), frame);
    if (node->GetChildCount() == 0) {
      // Not shared by structure: kept by the cache until its next sweep.
      Cache->KeepNode(node);
      return node;
    }
    return Cache->Intern(node);
  }
  TAbstractTypedEvaluable *Rand() {
    TTypingFrame frame(Level(TVariabilities::ParticleAlways));
    return Op("UnitRand", {}, &frame);
  }
  static std::string Key(TAbstractTypedEvaluable &node) {
    TCanonicalForm form;
    form.Flatten(node);
    return FormatGeneratedName(form.ComputeDigest()).c_str();
  }
  static std::string Text(const TAbstractTypedEvaluable &node) {
    TTypedEvaluableDescription description;
    return node.Describe(&description)->Text;
  }
  static void Word(std::string &bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      bytes += char((value >> (8 * i)) & 0xFF);
    }
  }
};

TEST_F(CanonicalFormTest, ItemsComeInPostOrderWithASharedNodeOnceAndTheRootLast) {
  TAbstractTypedEvaluable *p = Param<float>(TVariabilities::Particle);
  TAbstractTypedEvaluable *q = Param<float>(TVariabilities::Particle);
  TAbstractTypedEvaluable *product = Op("*", {p, q});
  TAbstractTypedEvaluable *root = Op("+", {product, product});
  TCanonicalForm form;
  form.Flatten(*root);
  ASSERT_EQ(form.GetItemCount(), 4u);
  EXPECT_EQ(form.GetItem(0).Node, p);
  EXPECT_TRUE(form.GetItem(0).Leaf);
  EXPECT_EQ(form.GetItem(2).Node, product);
  EXPECT_EQ(form.GetItem(3).Node, root);
  // The bytes, written out: count, two parameters, the product, the sum using it twice.
  std::string bytes;
  Word(bytes, 4);
  for (int leaf = 0; leaf < 2; ++leaf) {
    Word(bytes, TCanonicalForm::LeafMarker);
    bytes += char(1);
  }
  Word(bytes, 0);
  Word(bytes, 1);
  bytes += "TEvaluatorMul<float,float>";
  bytes += char(1);
  Word(bytes, 2);
  Word(bytes, 2);
  bytes += "TEvaluatorAdd<float,float>";
  bytes += char(1);
  EXPECT_EQ(Text(*root), "TEvaluatorAdd<float,float>");
  const MD5Digest expected = ComputeMD5(bytes.data(), bytes.size());
  const TGeneratedDigest digest = form.ComputeDigest();
  EXPECT_EQ(std::memcmp(digest.Bytes, expected.Bytes, 16), 0);
}

TEST_F(CanonicalFormTest, ConstantsUndescribedNodesAndObjectUsersAreParameters) {
  TAbstractTypedEvaluable *constant = CreateTypedConstant(2.0f, *Cache);
  TAbstractTypedEvaluable *p = Param<float>(TVariabilities::Particle);
  TAbstractTypedEvaluable *sum = Op("+", {p, constant});
  TCanonicalForm form;
  form.Flatten(*sum);
  ASSERT_EQ(form.GetItemCount(), 3u);
  EXPECT_TRUE(form.GetItem(0).Leaf);
  EXPECT_TRUE(form.GetItem(1).Leaf);
  EXPECT_EQ(form.GetItem(1).Node, constant);
  EXPECT_FALSE(form.GetItem(2).Leaf);
  // A node over objects is itself a parameter of whatever uses it.
  int anchor = 0;
  auto *object = reinterpret_cast<RTTI::TBaseClass *>(&anchor);
  auto *first = new TTypedObjectEvaluable<RTTI::TBaseClass>(object, Level(TVariabilities::Frame));
  auto *second = new TTypedObjectEvaluable<RTTI::TBaseClass>(object, Level(TVariabilities::Frame));
  Cache->KeepNode(first);
  Cache->KeepNode(second);
  TAbstractTypedEvaluable *same = Op("==", {first, second});
  EXPECT_TRUE(TCanonicalForm::IsLeaf(*same, nullptr));
  // A slower uniform child is a parameter; a per-element one of the same level is compiled.
  TAbstractTypedEvaluable *slow = Op("sqrt", {Param<float>(TVariabilities::Frame)});
  TAbstractTypedEvaluable *fast = Op("sqrt", {Param<float>(TVariabilities::Particle)});
  TAbstractTypedEvaluable *mixed = Op("*", {slow, fast});
  EXPECT_TRUE(TCanonicalForm::IsLeaf(*slow, mixed));
  EXPECT_FALSE(TCanonicalForm::IsLeaf(*fast, mixed));
}

TEST_F(CanonicalFormTest, ThreeParameterRootQualifiesPerElementButNotUniform) {
  auto three = [&](TVariabilities::ELevel level) {
    return Op("ToFloat3", {Param<float>(level), Param<float>(level), Param<float>(level)});
  };
  EXPECT_TRUE(FindGeneratedNode(*three(TVariabilities::Particle), nullptr).DigestComputed);
  EXPECT_FALSE(FindGeneratedNode(*three(TVariabilities::Always), nullptr).DigestComputed);
  EXPECT_FALSE(FindGeneratedNode(*CreateTypedConstant(1.0f, *Cache), nullptr).DigestComputed);
}

TEST_F(CanonicalFormTest, TreesOfPublishedFormulasDigestToTheirKeys) {
  const auto uniform = TVariabilities::Frame;
  const auto element = TVariabilities::Particle;
  struct TCase {
    const char *Key;
    std::function<TAbstractTypedEvaluable *()> Build;
  };
  const std::vector<TCase> cases = {
      // Arithmetic: p0 * p1, p0 / p1, p0 - p1 with p1 per element; p0 * p1 with p0 per element.
      {"CodeGen1768b9c993522558251a8ca055dec826",
       [&] { return Op("*", {Param<float>(uniform), Param<float>(element)}); }},
      {"CodeGen6033aeee1eba6c7050b41e7e6b7d08c2",
       [&] { return Op("*", {Param<float>(element), Param<float>(uniform)}); }},
      {"CodeGen159a579b543719b9907bebb4943ae24a",
       [&] { return Op("/", {Param<float>(uniform), Param<float>(element)}); }},
      {"CodeGen564ad870a043a728e5def125eecee5d9",
       [&] { return Op("-", {Param<float>(uniform), Param<float>(element)}); }},
      {"CodeGen507e16539b90b3982994281579f38b18",
       [&] { return Op("*", {Param<float>(element), Param<float>(element)}); }},
      // Comparison over a conversion: int(p1) <= p0, all uniform.
      {"CodeGen7e72bd8fb90acbc01c8681b78d97cbb1",
       [&] {
         return Op("<=", {Op("ToInt", {Param<float>(uniform)}), Param<std::int32_t>(uniform)});
       }},
      // Conversion: float(p0) per element.
      {"CodeGen58c7f287ce1fe8f03824426d85984dc0",
       [&] { return Op("ToFloat", {Param<std::int32_t>(element)}); }},
      // Extractors: p0.x and p0.y per element.
      {"CodeGenab41362ec401cb2d4144ba5032fc9f8b",
       [&] { return Op("get_x", {Param<Vector3>(element)}); }},
      {"CodeGen6d4bc93b100d5bf87fe8779d4206fdcf",
       [&] { return Op("get_y", {Param<Vector3>(element)}); }},
      // Random: p0 + rand, drawn per element.
      {"CodeGen1aeca5a83c243d1e6f2bfed7bd1ae797",
       [&] { return Op("+", {Param<float>(uniform), Rand()}); }},
      // Envelopes of a per-element time and a uniform length.
      {"CodeGen84611f75e8b5bc73b52faa303a0546cf",
       [&] { return Op("Attack", {Param<float>(element), Param<float>(uniform)}); }},
      {"CodeGen8247ef056f8a575d91cc6da7a817babc",
       [&] { return Op("AttackDecay", {Param<float>(element), Param<float>(uniform)}); }},
  };
  for (const TCase &c : cases) {
    EXPECT_EQ(Key(*c.Build()), c.Key);
  }
}

TEST_F(CanonicalFormTest, RegisteredDigestIsSubstitutedAndAnUnknownOneChangesNothing) {
  TAbstractTypedEvaluable *p = Param<float>(TVariabilities::Particle);
  TAbstractTypedEvaluable *q = Param<float>(TVariabilities::Frame);
  TAbstractTypedEvaluable *product = Op("*", {q, p});
  TCanonicalForm form;
  form.Flatten(*product);
  Registry->RegisterGenerated(FormatGeneratedName(form.ComputeDigest()).c_str(),
                              &CanonicalFakeFactory);
  TAbstractTypedEvaluable *substitute = product->GetSubstitute(nullptr);
  const TCanonicalFactoryRecord &record = CanonicalFactoryRecord();
  ASSERT_EQ(record.Calls, 1u);
  EXPECT_EQ(substitute, record.Built);
  EXPECT_EQ(record.Leaves, (std::vector<TAbstractTypedEvaluable *>{q, p}));
  EXPECT_EQ(substitute->GetFlags() & 0x48, 0x48);
  EXPECT_TRUE(substitute->HasFlag(TAbstractTypedEvaluable::FlagMarked));
  EXPECT_EQ(substitute->GetTwin(), product);
  EXPECT_EQ(product->GetTwin(), substitute);
  EXPECT_EQ(product->GetSubstitute(nullptr), substitute) << "looked up once";
  EXPECT_EQ(record.Calls, 1u);
  // Another form: no factory, no twin, and not looked up again.
  TAbstractTypedEvaluable *quotient = Op("/", {q, p});
  EXPECT_EQ(quotient->GetSubstitute(nullptr), quotient);
  EXPECT_EQ(quotient->GetTwin(), nullptr);
  EXPECT_TRUE(quotient->HasFlag(TAbstractTypedEvaluable::FlagSubstitutionTried));
}

TEST_F(CanonicalFormTest, TypingARootHandsOutItsGeneratedSubstitute) {
  TTypingTestLeaf *slow = ValueLeaf<float>(3.0f, TVariabilities::Frame);
  auto *fast = Untyped(new TTypingTestLeaf());
  const TVariability *particle = Level(TVariabilities::Particle);
  fast->Build = [particle] { return new TValuesLeaf<float>(particle, {2.0f}); };
  TAbstractTypedEvaluable *product =
      Op("*", {Param<float>(TVariabilities::Frame), Param<float>(TVariabilities::Particle)});
  Registry->RegisterGenerated(Key(*product).c_str(), &CanonicalFakeFactory);
  TAbstractTypedEvaluable *root = Type(*Call("*", {slow, fast}));
  EXPECT_EQ(root, CanonicalFactoryRecord().Built);
  float value = 0.0f;
  root->Evaluate(&value, 1, nullptr, Context);
  EXPECT_EQ(value, 42.0f);
}

} // namespace
} // namespace Qelvane::Evaluable::TestSupport
