#include "evaluable/ParameterlessEvaluators.h"
#include "evaluable/ClusterEvaluatorCatalogue.h"
#include "evaluable/ParameterlessEvaluatorCatalogue.h"
#include "evaluable/TypedAparametricEvaluableWithEvaluator.h"
#include "evaluable/tests/RandomStreamTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Qelvane::Evaluable {
namespace {

using TestSupport::SameBits;

// Reference numbers written from the formulas: U and S of a word, the turn polynomials.
float ParameterlessUnit(std::uint32_t w) {
  return std::bit_cast<float>((w & 0x7fffffu) | 0x3f800000u) - 1.0f;
}
float ParameterlessSigned(std::uint32_t w) {
  return std::bit_cast<float>((w & 0x7fffffu) | 0x40000000u) - 3.0f;
}
float ParameterlessTurnCos(float u) {
  const float u2 = u * u, u3 = u2 * u, u4 = u2 * u2, u5 = u4 * u, u6 = u4 * u2;
  return 55.2280884f * u6 - 165.684296f * u5 + 147.534698f * u4 - 18.9290504f * u3 -
         18.1495209f * u2 + 1.0f;
}
float ParameterlessTurnSin(float u) {
  const float u2 = u * u, u3 = u2 * u, u4 = u2 * u2, u5 = u4 * u;
  return -57.2865486f * u5 + 143.2164f * u4 - 103.831902f * u3 + 12.5314302f * u2 + 5.37061405f * u;
}

// The inverse of the generator's word hash, to seed a generator whose first word is chosen.
std::uint32_t ParameterlessOddInverse(std::uint32_t a) {
  std::uint32_t inverse = a;
  for (int i = 0; i < 5; ++i) {
    inverse *= 2u - a * inverse;
  }
  return inverse;
}
std::uint32_t ParameterlessUnhash(std::uint32_t y) {
  y ^= (y >> 15) ^ (y >> 30);
  y ^= (y << 10) ^ (y << 20) ^ (y << 30);
  y *= ParameterlessOddInverse(1u - (1u << 3));
  for (std::uint32_t x = y, shift = 4; shift < 32; shift += 4) {
    y ^= x << shift;
  }
  y *= ParameterlessOddInverse(1u - (1u << 9));
  y ^= y >> 17;
  y *= ParameterlessOddInverse(1u - (1u << 6));
  return y ^ TFourLaneRandomGenerator::HashSalt;
}
// The seed whose generator starts with the word w.
std::uint32_t ParameterlessSeedStartingWith(std::uint32_t w) {
  return (ParameterlessUnhash(w) - TFourLaneRandomGenerator::SeedIncrement) *
         ParameterlessOddInverse(TFourLaneRandomGenerator::SeedMultiplier);
}

class ParameterlessEvaluators : public TestSupport::RandomStreamNodeTest {
protected:
  template <class E> std::vector<typename E::TResult> Run(std::uint32_t n) {
    TTypedAparametricEvaluableWithEvaluator<E> node(nullptr);
    TestSupport::TAlignedOutput<typename E::TResult> out(n, {});
    node.Evaluate(out.Data(), n, nullptr, Drawing);
    return out.Values();
  }
};

TEST_F(ParameterlessEvaluators, UnitRandTakesTheSameWordsInLanesAndAloneButConvertsThemApart) {
  const std::vector<std::uint32_t> w = Words(5);
  const auto four = Run<TEvaluatorUnitRand>(4);
  for (std::uint32_t k = 0; k < 4; ++k) {
    EXPECT_TRUE(SameBits(four[k], ParameterlessUnit(w[k]))) << k;
  }
  Reseed(0);
  for (std::uint32_t k = 0; k < 4; ++k) {
    const auto one = Run<TEvaluatorUnitRand>(1);
    EXPECT_TRUE(SameBits(one[0], float(double(w[k]) / 4294967296.0))) << k;
  }
  Words(4);
  EXPECT_TRUE(GeneratorInStep());
  // A batch of five: four lanes and one single; the next evaluation continues the stream.
  Reseed(7);
  const std::vector<std::uint32_t> v = Words(6);
  const auto five = Run<TEvaluatorUnitRand>(5);
  for (std::uint32_t k = 0; k < 4; ++k) {
    EXPECT_TRUE(SameBits(five[k], ParameterlessUnit(v[k]))) << k;
  }
  EXPECT_TRUE(SameBits(five[4], float(double(v[4]) / 4294967296.0)));
  EXPECT_TRUE(SameBits(Run<TEvaluatorUnitRand>(1)[0], float(double(v[5]) / 4294967296.0)));
  EXPECT_TRUE(GeneratorInStep());
  // Count 0 draws nothing.
  Run<TEvaluatorUnitRand>(0);
  EXPECT_TRUE(GeneratorInStep());
}

TEST_F(ParameterlessEvaluators, UnitRandOfTheLargestWordIsOneAloneAndJustBelowOneInLanes) {
  const std::uint32_t seed = ParameterlessSeedStartingWith(0xFFFFFFFFu);
  Reseed(seed);
  std::uint32_t words[4];
  Generator.GetWords(words);
  ASSERT_EQ(words[0], 0xFFFFFFFFu);
  EXPECT_EQ(Run<TEvaluatorUnitRand>(1)[0], 1.0f);
  Reseed(seed);
  EXPECT_EQ(Run<TEvaluatorUnitRand>(4)[0], 1.0f - 0x1p-23f);
}

// Every shape: the words each batch takes, the lane and single orders of a batch of 5 against
// the formulas, and the ranges of both forms.
template <class T> class ParameterlessShapes : public ParameterlessEvaluators {};
using ParameterlessShapeTypes =
    ::testing::Types<TRandomCircleEvaluatorHelper, TRandomDiscEvaluatorHelper,
                     TRandomCylinderSurfaceEvaluatorHelper, TRandomCylinderVolumeEvaluatorHelper,
                     TRandomSphereSurfaceEvaluatorHelper, TRandomSphereVolumeEvaluatorHelper,
                     TRandomHemisphereSurfaceEvaluatorHelper,
                     TRandomHemisphereVolumeEvaluatorHelper, TRandomBoxVolumeEvaluatorHelper,
                     TRandomBoxSurfaceEvaluatorHelper>;
TYPED_TEST_SUITE(ParameterlessShapes, ParameterlessShapeTypes);

// The draws per point of each shape.
template <class H> constexpr std::uint32_t ParameterlessDrawsPerPoint() {
  if constexpr (std::is_same_v<H, TRandomCircleEvaluatorHelper>) {
    return 1;
  } else if constexpr (std::is_same_v<H, TRandomDiscEvaluatorHelper> ||
                       std::is_same_v<H, TRandomCylinderSurfaceEvaluatorHelper> ||
                       std::is_same_v<H, TRandomSphereSurfaceEvaluatorHelper> ||
                       std::is_same_v<H, TRandomHemisphereSurfaceEvaluatorHelper>) {
    return 2;
  } else if constexpr (std::is_same_v<H, TRandomBoxSurfaceEvaluatorHelper>) {
    return 4;
  } else {
    return 3;
  }
}

TYPED_TEST(ParameterlessShapes, BatchesTakeTheListedDrawsAndStayInTheirRanges) {
  using H = TypeParam;
  constexpr std::uint32_t draws = ParameterlessDrawsPerPoint<H>();
  for (std::uint32_t n : {1u, 3u, 4u, 5u, 8u, 13u}) {
    const auto signedPoints = this->template Run<TEvaluatorRandomVector<H, false>>(n);
    const auto unitPoints = this->template Run<TEvaluatorRandomVector<H, true>>(n);
    this->Words(2 * draws * n);
    EXPECT_TRUE(this->GeneratorInStep()) << "batch of " << n;
    for (std::uint32_t i = 0; i < n; ++i) {
      const Vector3 p = signedPoints[i];
      const Vector3 q = unitPoints[i];
      for (float c : {p.x, p.y, p.z}) {
        EXPECT_TRUE(c >= -1.0071f && c <= 1.0071f) << c;
      }
      for (float c : {q.x, q.y, q.z}) {
        EXPECT_TRUE(c >= -0.0036f && c <= 1.0036f) << c;
      }
      if constexpr (std::is_same_v<H, TRandomCircleEvaluatorHelper>) {
        const float length = std::sqrt(p.x * p.x + p.y * p.y);
        EXPECT_TRUE(length >= 0.9937f && length <= 1.0071f) << length;
        EXPECT_EQ(p.z, 0.0f);
        EXPECT_EQ(q.z, 0.5f);
        // The polynomials reach 1.0071, so the mapped point may pass 1 by up to 0.0036.
        for (float c : {q.x, q.y}) {
          EXPECT_TRUE(c >= (1.0f - 1.0071f) / 2 && c <= (1.0f + 1.0071f) / 2) << c;
        }
      }
      if constexpr (std::is_same_v<H, TRandomHemisphereSurfaceEvaluatorHelper> ||
                    std::is_same_v<H, TRandomHemisphereVolumeEvaluatorHelper>) {
        EXPECT_GE(p.z, 0.0f);
      }
      if constexpr (std::is_same_v<H, TRandomBoxSurfaceEvaluatorHelper>) {
        EXPECT_EQ(int(std::fabs(p.x) == 1.0f) + int(std::fabs(p.y) == 1.0f) +
                      int(std::fabs(p.z) == 1.0f),
                  1)
            << p.x << " " << p.y << " " << p.z;
      }
    }
  }
}

TEST_F(ParameterlessEvaluators,
       ShapesOfABatchOfFiveTakeTheirWordsByQuantityInLanesAndInOrderAlone) {
  // Disc: four angles, then four radii, then the fifth point's angle and radius.
  std::vector<std::uint32_t> w = Words(10);
  const auto disc = Run<TEvaluatorRandomVector<TRandomDiscEvaluatorHelper, false>>(5);
  for (std::uint32_t k = 0; k < 5; ++k) {
    const std::uint32_t angle = k < 4 ? w[k] : w[8];
    const std::uint32_t radius = k < 4 ? w[4 + k] : w[9];
    const float t = ParameterlessUnit(radius);
    const float s = t > 0.0f ? t * ReciprocalSqrtEstimate(t) : 0.0f;
    const float u = ParameterlessUnit(angle);
    const Vector3 expected{ParameterlessTurnCos(u) * s, ParameterlessTurnSin(u) * s, 0.0f};
    EXPECT_TRUE(SameBits(disc[k], expected)) << k;
  }
  // Box volume: the twelve words of a group in memory order, as single draws take them.
  w = Words(15);
  const auto box = Run<TEvaluatorRandomVector<TRandomBoxVolumeEvaluatorHelper, true>>(5);
  for (std::uint32_t k = 0; k < 5; ++k) {
    const Vector3 expected{(ParameterlessSigned(w[3 * k]) + 1.0f) / 2.0f,
                           (ParameterlessSigned(w[3 * k + 1]) + 1.0f) / 2.0f,
                           (ParameterlessSigned(w[3 * k + 2]) + 1.0f) / 2.0f};
    EXPECT_TRUE(SameBits(box[k], expected)) << k;
  }
  // Box surface: four single draws per point, the face by the raw word modulo 3.
  w = Words(20);
  const auto face = Run<TEvaluatorRandomVector<TRandomBoxSurfaceEvaluatorHelper, false>>(5);
  for (std::uint32_t k = 0; k < 5; ++k) {
    const float side = ParameterlessUnit(w[4 * k]) < 0.5f ? -1.0f : 1.0f;
    const float g = 2.0f * ParameterlessUnit(w[4 * k + 1]) - 1.0f;
    const float h = 2.0f * ParameterlessUnit(w[4 * k + 2]) - 1.0f;
    const std::uint32_t axis = w[4 * k + 3] % 3;
    const Vector3 expected = axis == 0   ? Vector3{side, g, h}
                             : axis == 1 ? Vector3{g, side, h}
                                         : Vector3{g, h, side};
    EXPECT_TRUE(SameBits(face[k], expected)) << k;
  }
  // Sphere surface: height first, then angle.
  w = Words(10);
  const auto sphere = Run<TEvaluatorRandomVector<TRandomSphereSurfaceEvaluatorHelper, false>>(5);
  for (std::uint32_t k = 0; k < 5; ++k) {
    const float z = ParameterlessSigned(k < 4 ? w[k] : w[8]);
    const float u = ParameterlessUnit(k < 4 ? w[4 + k] : w[9]);
    const float t = 1.0f - z * z;
    const float s = t > 0.0f ? t * ReciprocalSqrtEstimate(t) : 0.0f;
    const Vector3 expected{ParameterlessTurnCos(u) * s, ParameterlessTurnSin(u) * s, z};
    EXPECT_TRUE(SameBits(sphere[k], expected)) << k;
  }
  EXPECT_TRUE(GeneratorInStep());
}

TEST_F(ParameterlessEvaluators, HomogeneousUnitSpreadsEachSpawnRunAndDrawsNothing) {
  EXPECT_EQ(Run<TEvaluatorHomogeneousUnit>(4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
  UseSpawnIds({7, 7, 9, 9, 9});
  const auto runs = Run<TEvaluatorHomogeneousUnit>(5);
  const float third = ReciprocalEstimate(3.0f);
  EXPECT_EQ(runs[0], 0.5f);
  EXPECT_EQ(runs[1], 1.0f);
  EXPECT_TRUE(SameBits(runs[2], third));
  EXPECT_TRUE(SameBits(runs[3], third + third));
  EXPECT_TRUE(SameBits(runs[4], (third + third) + third));
  EXPECT_NEAR(runs[4], 1.0f, 1e-3);
  // A list shorter than the count: the elements past it form one more run.
  UseSpawnIds({7, 7});
  const auto shortList = Run<TEvaluatorHomogeneousUnit>(5);
  EXPECT_TRUE(std::equal(runs.begin(), runs.end(), shortList.begin(), SameBits<float>));
  // Long runs, aligned or not, reach about 1 at their last element.
  UseSpawnIds({1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2});
  const auto longRuns = Run<TEvaluatorHomogeneousUnit>(16);
  for (std::uint32_t k = 0; k < 13; ++k) {
    EXPECT_NEAR(longRuns[3 + k], float(k + 1) / 13.0f, 2e-3) << k;
  }
  SetSpawnIdListHook(nullptr);
  const auto whole = Run<TEvaluatorHomogeneousUnit>(13);
  for (std::uint32_t k = 0; k < 13; ++k) {
    EXPECT_NEAR(whole[k], float(k + 1) / 13.0f, 2e-3) << k;
  }
  EXPECT_TRUE(GeneratorInStep());
}

TEST_F(ParameterlessEvaluators, HomogeneousUnitAddsLaneByLaneInGroupsAndElementByElement) {
  const float r = ReciprocalEstimate(7.0f);
  const float r2 = r * 2.0f, r3 = r + r2, r4 = r2 * 2.0f;
  // Without identifiers: a group of four, then lane 0 of the lanes moved by 4r, then by r.
  const std::vector<float> grouped{r, r2, r3, r4, r + r4, (r + r4) + r, ((r + r4) + r) + r};
  const auto whole = Run<TEvaluatorHomogeneousUnit>(7);
  EXPECT_TRUE(std::equal(grouped.begin(), grouped.end(), whole.begin(), SameBits<float>));
  // A run of seven is written element by element: r, then r added again and again.
  UseSpawnIds(std::vector<std::uint32_t>(7, 2));
  const auto run = Run<TEvaluatorHomogeneousUnit>(7);
  float expected = r;
  for (std::uint32_t k = 0; k < 7; ++k) {
    EXPECT_TRUE(SameBits(run[k], expected)) << k;
    expected = expected + r;
  }
}

TEST_F(ParameterlessEvaluators, HomogeneousLayoutsPlaceCirclesAndGridsPerRun) {
  constexpr float pi = 3.14159265f;
  const auto expectAngles = [](const std::vector<Vector3> &points, std::vector<float> angles) {
    ASSERT_EQ(points.size(), angles.size());
    for (std::size_t k = 0; k < angles.size(); ++k) {
      EXPECT_NEAR(points[k].x, std::cos(angles[k]), 1e-6) << k;
      EXPECT_NEAR(points[k].y, std::sin(angles[k]), 1e-6) << k;
      EXPECT_EQ(points[k].z, 0.0f);
    }
  };
  expectAngles(Run<TEvaluatorHomogeneousVector<THomogeneousClosedCircleHelper, false>>(5),
               {0, pi / 2, pi, 3 * pi / 2, 2 * pi});
  expectAngles(Run<TEvaluatorHomogeneousVector<THomogeneousCircleHelper, false>>(4),
               {0, pi / 2, pi, 3 * pi / 2});
  const Vector3 single =
      Run<TEvaluatorHomogeneousVector<THomogeneousClosedCircleHelper, false>>(1)[0];
  EXPECT_TRUE(single == (Vector3{1.0f, 0.0f, 0.0f}));
  const std::vector<Vector3> grid{
      {0.25f, 0.25f, 0}, {0.75f, 0.25f, 0}, {0.25f, 0.75f, 0}, {0.75f, 0.75f, 0}};
  const std::vector<Vector3> mappedGrid{{0.625f, 0.625f, 0.5f},
                                        {0.875f, 0.625f, 0.5f},
                                        {0.625f, 0.875f, 0.5f},
                                        {0.875f, 0.875f, 0.5f}};
  const auto plane = Run<TEvaluatorHomogeneousVector<THomogeneousPlaneHelper, false>>(4);
  const auto mappedPlane = Run<TEvaluatorHomogeneousVector<THomogeneousPlaneHelper, true>>(4);
  EXPECT_TRUE(plane == grid);
  EXPECT_TRUE(mappedPlane == mappedGrid);
  const auto two = Run<TEvaluatorHomogeneousVector<THomogeneousPlaneHelper, false>>(2);
  EXPECT_NEAR(two[0].x, 0.3536f, 1e-4);
  EXPECT_NEAR(two[0].y, 0.3536f, 1e-4);
  EXPECT_NEAR(two[1].x, 0.3536f, 1e-4);
  EXPECT_NEAR(two[1].y, 1.0607f, 1e-4);
  // Per spawn run: two circles of 2 and 3 points, each from angle 0.
  UseSpawnIds({4, 4, 6, 6, 6});
  const auto runs = Run<TEvaluatorHomogeneousVector<THomogeneousCircleHelper, true>>(5);
  const float h = std::sqrt(3.0f) / 4.0f;
  const std::vector<Vector3> expected{{1, 0.5f, 0.5f},
                                      {0, 0.5f, 0.5f},
                                      {1, 0.5f, 0.5f},
                                      {0.25f, 0.5f + h, 0.5f},
                                      {0.25f, 0.5f - h, 0.5f}};
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_NEAR(runs[k].x, expected[k].x, 1e-6) << k;
    EXPECT_NEAR(runs[k].y, expected[k].y, 1e-6) << k;
    EXPECT_EQ(runs[k].z, 0.5f);
  }
  EXPECT_TRUE(GeneratorInStep());
}

TEST_F(ParameterlessEvaluators, CatalogueNamesEveryIntrinsicAndItsNodeDescribesItself) {
  struct TExpected {
    std::string Name, Text;
    std::int32_t Code, Form;
    std::uint8_t Vectorised;
  };
  std::vector<TExpected> expected{{"UnitRand", "TEvaluatorUnitRand", 5, 0, 1}};
  for (const char *shape : TestSupport::RandomShapeNames) {
    for (bool f : {true, false}) {
      expected.push_back({std::string(f ? "PositiveUnit" : "MinusOneToOne") + shape,
                          std::string("TEvaluatorRandomVector<T") + shape + "EvaluatorHelper, " +
                              (f ? "true" : "false") + ">",
                          11, 0, std::uint8_t(std::string(shape) == "RandomBoxSurface" ? 0 : 1)});
    }
  }
  expected.push_back({"HomogeneousUnit", "TEvaluatorHomogeneousUnit", 5, 4, 1});
  for (const char *layout : {"Circle", "ClosedCircle", "Plane"}) {
    for (bool f : {true, false}) {
      expected.push_back(
          {std::string(f ? "HomogeneousPositiveUnit" : "HomogeneousMinusOneToOne") + layout,
           std::string("TEvaluatorHomogeneousVector<") + layout + ", " + (f ? "true" : "false") +
               ">",
           11, 4, 0});
    }
  }
  const auto entries = GetParameterlessEvaluatorFactories();
  ASSERT_EQ(entries.Count, 28u);
  std::set<const void *> tags;
  for (std::uint32_t i = 0; i < entries.Count; ++i) {
    const TEvaluatorFactoryEntry &e = entries.Items[i];
    const TExpected &x = expected[i];
    EXPECT_EQ(e.ScriptName, x.Name);
    EXPECT_EQ(e.ArgumentCount, 0u);
    EXPECT_EQ(e.ResultCode, x.Code) << x.Name;
    std::unique_ptr<TAbstractTypedEvaluable> node(e.Create(nullptr, nullptr));
    std::unique_ptr<TAbstractTypedEvaluable> particle(
        e.Create(nullptr, Level(TVariabilities::ParticleAlways)));
    EXPECT_EQ(node->GetValueType(), x.Code);
    EXPECT_EQ(node->GetVariability(), Level(TVariabilities::Always)) << x.Name;
    EXPECT_EQ(particle->GetVariability(), Level(TVariabilities::ParticleAlways)) << x.Name;
    EXPECT_TRUE(node->HasFlag(TAbstractTypedEvaluable::FlagContextDependent));
    EXPECT_FALSE(node->HasFlag(TAbstractTypedEvaluable::FlagNeverCache));
    EXPECT_FALSE(node->IsShareable());
    EXPECT_EQ(node->GetChildCount(), 0u);
    TTypedEvaluableDescription record;
    node->Describe(&record);
    EXPECT_EQ(record.Text, x.Text);
    EXPECT_STREQ(record.ScriptName, "");
    EXPECT_EQ(record.OperandCount, 0);
    EXPECT_EQ(record.Form, x.Form) << x.Name;
    EXPECT_EQ(record.VectorisedBatch, x.Vectorised) << x.Name;
    std::unique_ptr<TAbstractTypedEvaluable> clone(
        node->Clone(Level(TVariabilities::ParticleAlways)));
    EXPECT_EQ(clone->GetClassTag(), node->GetClassTag());
    EXPECT_EQ(clone->GetVariability(), Level(TVariabilities::ParticleAlways));
    EXPECT_TRUE(tags.insert(node->GetClassTag()).second) << x.Name;
  }
}

// Every intrinsic of both tables over a batch of 13 from one seeded stream, without and with spawn
// runs: the digest of the stored bits is the one every build (optimised or not) must give, so
// that effects replay the same whatever build plays them.
TEST_F(ParameterlessEvaluators, EveryShapeStoresTheRecordedBitsForAFixedSeed) {
  constexpr std::uint32_t n = 13;
  Reseed(20261217);
  SetBatchSize(n);
  Drawing.Variabilities[TVariabilities::Particle] = Context.Variabilities[TVariabilities::Particle];
  TAbstractTypedEvaluable *const groupCount[] = {Single(std::int32_t(3))};
  std::uint64_t digest = 14695981039346656037ull;
  const auto add = [&digest](const void *bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      digest = (digest ^ static_cast<const std::uint8_t *>(bytes)[i]) * 1099511628211ull;
    }
  };
  for (bool runs : {false, true}) {
    if (runs) {
      UseSpawnIds({1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2});
    }
    for (const auto &entries :
         {GetParameterlessEvaluatorFactories(), GetClusterEvaluatorFactories()}) {
      for (std::uint32_t i = 0; i < entries.Count; ++i) {
        std::unique_ptr<TAbstractTypedEvaluable> node(entries.Items[i].Create(groupCount, nullptr));
        TestSupport::TAlignedOutput<Vector3> out(n, {});
        node->Evaluate(out.Data(), n, nullptr, Drawing);
        add(out.Data(), n * (node->GetValueType() == 5 ? sizeof(float) : sizeof(Vector3)));
      }
    }
  }
  EXPECT_EQ(digest, 10198870707743942712ull);
}

} // namespace
} // namespace Qelvane::Evaluable
