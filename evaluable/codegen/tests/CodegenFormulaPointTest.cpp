// The generated members whose compiled forms part from their interpreted trees by whole values
// (the draws taken in another order or precision, floor(x + 0.5) against rint, the other
// fraction): the member table marks such a form "differs ... points", and here each is checked at
// fixed inputs and random states against its catalogue formula, worked out in double precision
// with the evaluation protocol's draws. The shared functions enter as what they approximate (a
// square root, the turn polynomials, the cube root's two Halley steps from the square root); the
// tolerance covers their estimates, so a formula that takes another operand, draw or variant fails.
#include "evaluable/codegen/tests/CodegenDifferentialHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Qelvane::Evaluable::CodegenTesting {
namespace {

// Three components in double precision.
struct TD3 {
  double X = 0, Y = 0, Z = 0;
};
TD3 operator+(TD3 a, TD3 b) {
  return {a.X + b.X, a.Y + b.Y, a.Z + b.Z};
}
TD3 operator-(TD3 a, TD3 b) {
  return {a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}
TD3 operator*(TD3 a, TD3 b) {
  return {a.X * b.X, a.Y * b.Y, a.Z * b.Z};
}
TD3 operator*(TD3 a, double s) {
  return {a.X * s, a.Y * s, a.Z * s};
}
TD3 operator*(double s, TD3 a) {
  return a * s;
}

// The random state of the evaluation protocol, from its rules: four words; a single-value draw
// takes the first word and the state becomes (w1, w2, w3, H(w0)); the k-th batch draw of a group
// gives lane j the word that k - 1 hashes (ReferenceWordHash) make of w_j.
class TReferenceDraws {
public:
  TReferenceDraws(const std::array<std::uint32_t, 4> &words, ECodegenForm form, std::uint32_t lane)
      : Words(words), Form(form), Lane(lane) {}

  bool IsWide() const { return Form == ECodegenForm::Wide; }
  // An ordinary draw: the word times 2^-32 exactly in the single-value path, the 23-bit form in
  // the batch path.
  double Ordinary() {
    const std::uint32_t word = Next();
    return IsWide() ? Unit23Of(word) : double(word) * 0x1p-32;
  }
  // The same, rounded to float in the single-value path where the body stores the draw as a float.
  double OrdinaryFloat() { return double(float(Ordinary())); }
  // A draw in the 23-bit form in both paths: (word AND 0x7FFFFF) times 2^-23.
  double Unit23() { return Unit23Of(Next()); }

private:
  static double Unit23Of(std::uint32_t word) { return double(word & 0x7FFFFFu) * 0x1p-23; }
  std::uint32_t Next() {
    if (IsWide()) {
      const std::uint32_t word = Words[Lane];
      Words[Lane] = ReferenceWordHash(word);
      return word;
    }
    const std::uint32_t word = Words[0];
    Words = {Words[1], Words[2], Words[3], ReferenceWordHash(word)};
    return word;
  }

  std::array<std::uint32_t, 4> Words;
  ECodegenForm Form;
  std::uint32_t Lane;
};

// The parameters of a point, element 0 of each, in double precision.
class TPointArguments {
public:
  explicit TPointArguments(const TCodegenInputs &inputs) : Inputs(inputs) {}
  double F(std::uint32_t i) const { return Component(i, 0); }
  TD3 V(std::uint32_t i) const { return {Component(i, 0), Component(i, 1), Component(i, 2)}; }

private:
  double Component(std::uint32_t i, std::uint32_t c) const {
    return double(std::bit_cast<float>(Inputs.Values[i][0][c]));
  }
  const TCodegenInputs &Inputs;
};

// The shared functions as the catalogue's formulas use them.
double Saturate(double x) {
  return std::min(1.0, std::max(0.0, x));
}
double Length(TD3 v) {
  return std::sqrt((v.X * v.X + v.Y * v.Y) + v.Z * v.Z);
}
// The square root of the random points: 0 for a value at or below 0.
double PointSqrt(double v) {
  return v <= 0 ? 0.0 : std::sqrt(v);
}
// cbrt(w): b from the square root of w + 0.0001, then two Halley steps b (X / Y) with
// X = (b³ + w) + w and Y = (b³ + w) + b³.
double PointCbrt(double w) {
  double b = std::sqrt(w + 0.0001);
  for (int step = 0; step < 2; ++step) {
    const double cube = (b * b) * b;
    b = ((cube + w) + w) / ((cube + w) + cube) * b;
  }
  return b;
}
// A point of the upper half of the unit ball from its height h, turn u and cube-root draw w:
// (C(u) q, S(u) q, r h), r = cbrt(w), q = r sqrt(1 - h²).
TD3 HalfBallPoint(double h, double u, double w) {
  const double r = PointCbrt(w);
  const double q = r * PointSqrt(1 - h * h);
  return {TurnCosine(u) * q, TurnSine(u) * q, r * h};
}
// A point of the unit disk from its turn u and radius draw v: (s C(u), s S(u), 0), s = sqrt(v).
TD3 DiskPoint(double u, double v) {
  const double s = PointSqrt(v);
  return {s * TurnCosine(u), s * TurnSine(u), 0};
}

// Relative tolerances: the unrefined estimates of the random points (a square root, a cube root's
// start) and the 4-wide pow; float rounding alone.
constexpr double EstimateTolerance = 0x1p-9;
constexpr double RoundingTolerance = 0x1p-16;

// A member's formula: its value for the arguments, taking its draws from the reference state in
// the catalogue's order; the form tells the paths apart where the catalogue does.
using TPointFormula = TD3 (*)(const TPointArguments &a, TReferenceDraws &d);

struct TPointMember {
  const char *Key;
  TPointFormula Formula;
  double Tolerance;
  // Inputs as a witness writes them (p0=... and four words), one point each.
  std::vector<const char *> Points;
};

// The members' formulas, from their catalogue rows and the notes of their catalogue Parts.
const std::vector<TPointMember> &PointMembers() {
  static const std::vector<TPointMember> members = {
      // a = p5 floor(p0 + rand + 0.5) (the single path in float from the rounded draw; the batch
      // path rint(p0 + rand)); lerp(a, p6, min(p1, max(p2, p4 (length(p7) - p3)))).
      {"07f73a25f967b0b76c172d3c6e427cc8",
       [](const TPointArguments &a, TReferenceDraws &d) {
         const double r = d.OrdinaryFloat();
         const double x = d.IsWide() ? std::nearbyint(a.F(0) + r)
                                     : std::floor(double(float(float(a.F(0) + r) + 0.5f)));
         const TD3 base = a.V(5) * x;
         const double t =
             std::min(a.F(1), std::max(a.F(2), a.F(4) * (Length(a.V(7)) - a.F(3))));
         return base + (a.V(6) - base) * t;
       },
       RoundingTolerance,
       // A draw of exactly 0.5 in the single path (2.5 + 0.5 floors to 3) and in the batch path
       // (rint(2.5) is 2).
       {"p0=2 p1=1 p2=0.5 p3=0 p4=1 p5=1,2,3 p6=-1,-2,-3 p7=0,0,0 "
        "word=0x80000000,0x80400000,0x400000,0x80000000",
        "p0=0.25 p1=0.75 p2=-1 p3=4.5 p4=2 p5=-2,0.5,4 p6=3,-1,0.25 p7=3,0,4 "
        "word=0x12345678,0x9abcdef0,0x0fedcba9,0x76543210"}},
      // s = sqrt(rand2); c = lerp(p0 p6, p2 + p3 p6, saturate(p1 p7));
      // g = (s cos(2π rand1), s sin(2π rand1), 0); p5 + p4 (g c).
      {"145831e3097e758a1f9d3ded78732793",
       [](const TPointArguments &a, TReferenceDraws &d) {
         const double u = d.Unit23();
         const TD3 g = DiskPoint(u, d.Unit23());
         const double low = a.F(0) * a.F(6);
         const double c = low + ((a.F(2) + a.F(3) * a.F(6)) - low) * Saturate(a.F(1) * a.F(7));
         return a.V(5) + a.F(4) * (g * c);
       },
       EstimateTolerance,
       {"p0=1.5 p1=0.25 p2=-2 p3=0.5 p4=3 p5=1,-1,2 p6=2 p7=1.5 "
        "word=0x12345678,0x9abcdef0,0x0fedcba9,0x76543210",
        "p0=-0.5 p1=2 p2=1 p3=-1.25 p4=-1 p5=0.5,0,-3 p6=0.75 p7=-4 "
        "word=0xdeadbeef,0x00c0ffee,0x31415926,0x27182818"}},
      // g from the half ball (h = rand1, turn rand2, cube root of rand3);
      // p1 (p3 (g p0) + g p2).
      {"1d2ad76ed54fa8c4809fc5ac23f60d14",
       [](const TPointArguments &a, TReferenceDraws &d) {
         const double h = d.Unit23(), u = d.Unit23();
         const TD3 g = HalfBallPoint(h, u, d.Unit23());
         return a.V(1) * (a.F(3) * (g * a.F(0)) + g * a.F(2));
       },
       EstimateTolerance,
       {"p0=1.5 p1=1,-2,0.5 p2=-0.75 p3=2 word=0x12345678,0x9abcdef0,0x0fedcba9,0x76543210",
        "p0=-2 p1=0.25,3,-1 p2=4 p3=0.5 word=0xdeadbeef,0x00c0ffee,0x31415926,0x27182818"}},
      // r = rand (once, in double in the single path); (r p0 + p1) (r + p0).
      {"1dbb9b0b7764c411c03244f59293eb3f",
       [](const TPointArguments &a, TReferenceDraws &d) {
         const double r = d.Ordinary();
         return TD3{(r * a.F(0) + a.F(1)) * (r + a.F(0))};
       },
       RoundingTolerance,
       {"p0=3 p1=-1.5 word=0x12345678,0x9abcdef0,0x0fedcba9,0x76543210",
        "p0=-0.25 p1=2 word=0xdeadbeef,0x00c0ffee,0x31415926,0x27182818"}},
      // s = sqrt(rand2); a = p2 p1 + (rand3 p0 + p0) (rand3 an ordinary draw);
      // g = (s cos(2π rand1), s sin(2π rand1), 0); g a.
      {"1fb15c9f881381a504a4ed1415c3f1bf",
       [](const TPointArguments &a, TReferenceDraws &d) {
         const double u = d.Unit23();
         const TD3 g = DiskPoint(u, d.Unit23());
         const double r = d.OrdinaryFloat();
         return g * (a.F(2) * a.F(1) + (r * a.F(0) + a.F(0)));
       },
       EstimateTolerance,
       {"p0=1.5 p1=-0.5 p2=2 word=0x12345678,0x9abcdef0,0x0fedcba9,0x76543210",
        "p0=-3 p1=1.25 p2=0.75 word=0xdeadbeef,0x00c0ffee,0x31415926,0x27182818"}},
      // g from the half ball (height rand1, turn rand2, cube root of rand3); e = p3 p1 + p1;
      // p2 (g e + g p0) p4.
      {"2e0a9f2675fbd8d034743fdbccfd6cd3",
       [](const TPointArguments &a, TReferenceDraws &d) {
         const double h = d.Unit23(), u = d.Unit23();
         const TD3 g = HalfBallPoint(h, u, d.Unit23());
         const double e = a.F(3) * a.F(1) + a.F(1);
         return a.V(2) * (g * e + g * a.F(0)) * a.F(4);
       },
       EstimateTolerance,
       {"p0=1.5 p1=-0.5 p2=2,1,-1 p3=3 p4=1.5 word=0x12345678,0x9abcdef0,0x0fedcba9,0x76543210",
        "p0=-1 p1=2 p2=0.5,-4,2 p3=-0.25 p4=-2 word=0xdeadbeef,0x00c0ffee,0x31415926,0x27182818"}},
      // s = sqrt(rand2); c = p0 p2; m = max(p3, p1);
      // (m (s cos(2π rand1) c), s sin(2π rand1) c m, c 0 m).
      {"31cc7d16f251cfaa9ba0f566ce182086",
       [](const TPointArguments &a, TReferenceDraws &d) {
         const double u = d.Unit23();
         const TD3 g = DiskPoint(u, d.Unit23());
         const double c = a.F(0) * a.F(2), m = std::max(a.F(3), a.F(1));
         return TD3{m * (g.X * c), g.Y * c * m, 0};
       },
       EstimateTolerance,
       {"p0=1.5 p1=-0.5 p2=2 p3=0.75 word=0x12345678,0x9abcdef0,0x0fedcba9,0x76543210",
        "p0=-2 p1=3 p2=0.25 p3=-1 word=0xdeadbeef,0x00c0ffee,0x31415926,0x27182818"}},
      // a = p0 + p1 rand1 (an ordinary draw); g from the half ball (height rand2, turn rand3,
      // cube root of rand4); (p2 g + p3 a) p4.
      {"406b02c44355278fd0319e1c690f8e34",
       [](const TPointArguments &a, TReferenceDraws &d) {
         const double s = a.F(0) + a.F(1) * d.OrdinaryFloat();
         const double h = d.Unit23(), u = d.Unit23();
         const TD3 g = HalfBallPoint(h, u, d.Unit23());
         return (a.F(2) * g + a.V(3) * s) * a.F(4);
       },
       EstimateTolerance,
       {"p0=1.5 p1=-0.5 p2=2 p3=1,-2,0.5 p4=3 word=0x12345678,0x9abcdef0,0x0fedcba9,0x76543210",
        "p0=-1 p1=4 p2=-0.5 p3=0.25,2,-3 p4=-1.5 word=0xdeadbeef,0x00c0ffee,0x31415926,0x27182818"}},
      // r = rand (once, in double in the single path); (p0 + r) (p1 + r).
      {"45328b394b6c487f8a78ba611e070597",
       [](const TPointArguments &a, TReferenceDraws &d) {
         const double r = d.Ordinary();
         return TD3{(a.F(0) + r) * (a.F(1) + r)};
       },
       RoundingTolerance,
       {"p0=1.5 p1=-3 word=0x12345678,0x9abcdef0,0x0fedcba9,0x76543210",
        "p0=-0.25 p1=2 word=0xdeadbeef,0x00c0ffee,0x31415926,0x27182818"}},
      // g from the half ball (height rand1, turn rand2, cube root of rand3);
      // p3 g ((rand4 p2 + p1) p0), the scale from an ordinary draw.
      {"55d3fa598875c195ad8fd4ff1388c2d7",
       [](const TPointArguments &a, TReferenceDraws &d) {
         const double h = d.Unit23(), u = d.Unit23();
         const TD3 g = HalfBallPoint(h, u, d.Unit23());
         const double scale = (d.Ordinary() * a.F(2) + a.F(1)) * a.F(0);
         return a.V(3) * g * scale;
       },
       EstimateTolerance,
       {"p0=1.5 p1=-0.5 p2=2 p3=1,-2,0.5 word=0x12345678,0x9abcdef0,0x0fedcba9,0x76543210",
        "p0=-2 p1=3 p2=0.25 p3=4,0.5,-1 word=0xdeadbeef,0x00c0ffee,0x31415926,0x27182818"}},
      // h = (cos(2π rand2) s, sin(2π rand2) s, rand1), s = sqrt(1.0001 - rand1²); g from the half
      // ball (height rand4, turn rand5, cube root of rand6); (h p0 (p1 + p2 rand3) + g p3) p4,
      // rand3 an ordinary draw.
      {"5bafba451019ec24ed785214e7221f9a",
       [](const TPointArguments &a, TReferenceDraws &d) {
         const double h1 = d.Unit23(), u1 = d.Unit23();
         const double s = PointSqrt(double(1.0001f) - h1 * h1);
         const TD3 h = {TurnCosine(u1) * s, TurnSine(u1) * s, h1};
         const double k = a.F(1) + a.F(2) * d.OrdinaryFloat();
         const double h4 = d.Unit23(), u4 = d.Unit23();
         const TD3 g = HalfBallPoint(h4, u4, d.Unit23());
         return (h * a.F(0) * k + g * a.F(3)) * a.V(4);
       },
       EstimateTolerance,
       {"p0=1.5 p1=-0.5 p2=2 p3=0.75 p4=1,-2,0.5 word=0x12345678,0x9abcdef0,0x0fedcba9,0x76543210",
        "p0=-2 p1=3 p2=0.25 p3=-1 p4=4,0.5,-1 word=0xdeadbeef,0x00c0ffee,0x31415926,0x27182818"}},
      // g from the half ball (height rand1, turn rand2, cube root of rand3);
      // p3 (g (p4 p2 + p1) + g p0) p5.
      {"5bb8d379a2ae938072db2b3f161b0609",
       [](const TPointArguments &a, TReferenceDraws &d) {
         const double h = d.Unit23(), u = d.Unit23();
         const TD3 g = HalfBallPoint(h, u, d.Unit23());
         return a.V(3) * (g * (a.F(4) * a.F(2) + a.F(1)) + g * a.F(0)) * a.F(5);
       },
       EstimateTolerance,
       {"p0=1.5 p1=-0.5 p2=2 p3=1,-2,0.5 p4=0.75 p5=3 "
        "word=0x12345678,0x9abcdef0,0x0fedcba9,0x76543210",
        "p0=-2 p1=3 p2=0.25 p3=4,0.5,-1 p4=-1 p5=0.5 "
        "word=0xdeadbeef,0x00c0ffee,0x31415926,0x27182818"}},
      // s = sqrt(rand2); c = p0 + p1 rand3 (an ordinary draw);
      // (s cos(2π rand1) c, sin(2π rand1) s c, c 0).
      {"721d16c568aaef5d8573ed96a8a01d3c",
       [](const TPointArguments &a, TReferenceDraws &d) {
         const double u = d.Unit23();
         const TD3 g = DiskPoint(u, d.Unit23());
         return g * (a.F(0) + a.F(1) * d.OrdinaryFloat());
       },
       EstimateTolerance,
       {"p0=1.5 p1=-0.5 word=0x12345678,0x9abcdef0,0x0fedcba9,0x76543210",
        "p0=-2 p1=3 word=0xdeadbeef,0x00c0ffee,0x31415926,0x27182818"}},
      // s = sqrt(rand2); p0 (s cos(2π rand1), sin(2π rand1) s, 0).
      {"7ad3e34604efbb105c494be4252222b9",
       [](const TPointArguments &a, TReferenceDraws &d) {
         const double u = d.Unit23();
         return a.F(0) * DiskPoint(u, d.Unit23());
       },
       EstimateTolerance,
       {"p0=1.5 word=0x12345678,0x9abcdef0,0x0fedcba9,0x76543210",
        "p0=-2.5 word=0xdeadbeef,0x00c0ffee,0x31415926,0x27182818"}},
      // r = rand; (r p1 + p0, p2 r + p2, p3): x from the exact draw, y from the draw as a float in
      // the single path.
      {"8176118d0e23ff4619cff13325973330",
       [](const TPointArguments &a, TReferenceDraws &d) {
         const double r = d.Ordinary();
         return TD3{r * a.F(1) + a.F(0), a.F(2) * double(float(r)) + a.F(2), a.F(3)};
       },
       RoundingTolerance,
       {"p0=1.5 p1=-0.5 p2=2 p3=0.75 word=0x12345678,0x9abcdef0,0x0fedcba9,0x76543210",
        "p0=-2 p1=3 p2=0.25 p3=-1 word=0xdeadbeef,0x00c0ffee,0x31415926,0x27182818"}},
      // s = sqrt(rand2); (s cos(2π rand1), s sin(2π rand1), 0) p0 + (rand3 p2 + p1) p3, rand3 an
      // ordinary draw.
      {"9e92980a4c457d963094c52d3ebbd8ec",
       [](const TPointArguments &a, TReferenceDraws &d) {
         const double u = d.Unit23();
         const TD3 g = DiskPoint(u, d.Unit23());
         return g * a.F(0) + a.V(3) * (d.Ordinary() * a.F(2) + a.F(1));
       },
       EstimateTolerance,
       {"p0=1.5 p1=-0.5 p2=2 p3=1,-2,0.5 word=0x12345678,0x9abcdef0,0x0fedcba9,0x76543210",
        "p0=-2 p1=3 p2=0.25 p3=4,0.5,-1 word=0xdeadbeef,0x00c0ffee,0x31415926,0x27182818"}},
      // r = rand; -(p0 r) / (p1 r - p2).
      {"a180c755e8b5c158aac96293716da18a",
       [](const TPointArguments &a, TReferenceDraws &d) {
         const double r = d.Ordinary();
         return TD3{-(a.F(0) * r) / (a.F(1) * r - a.F(2))};
       },
       RoundingTolerance,
       {"p0=1.5 p1=-0.5 p2=2 word=0x12345678,0x9abcdef0,0x0fedcba9,0x76543210",
        "p0=-2 p1=3 p2=-0.25 word=0xdeadbeef,0x00c0ffee,0x31415926,0x27182818"}},
      // r = rand; (p2 + p2 r) (p1 r + p0).
      {"aa649f36086b4502ea81402e851b520e",
       [](const TPointArguments &a, TReferenceDraws &d) {
         const double r = d.Ordinary();
         return TD3{(a.F(2) + a.F(2) * r) * (a.F(1) * r + a.F(0))};
       },
       RoundingTolerance,
       {"p0=1.5 p1=-0.5 p2=2 word=0x12345678,0x9abcdef0,0x0fedcba9,0x76543210",
        "p0=-2 p1=3 p2=-0.25 word=0xdeadbeef,0x00c0ffee,0x31415926,0x27182818"}},
      // g from the half ball (height rand1, turn rand2, cube root of rand3);
      // p2 (g (p3 p1 + p1) + g p0).
      {"ab4568629c6fd437ad92fe324153a285",
       [](const TPointArguments &a, TReferenceDraws &d) {
         const double h = d.Unit23(), u = d.Unit23();
         const TD3 g = HalfBallPoint(h, u, d.Unit23());
         return a.V(2) * (g * (a.F(3) * a.F(1) + a.F(1)) + g * a.F(0));
       },
       EstimateTolerance,
       {"p0=1.5 p1=-0.5 p2=1,-2,0.5 p3=3 word=0x12345678,0x9abcdef0,0x0fedcba9,0x76543210",
        "p0=-2 p1=3 p2=4,0.5,-1 p3=0.25 word=0xdeadbeef,0x00c0ffee,0x31415926,0x27182818"}},
      // a = (rand p1 + p0) p2; (a, a, pow(p3, p1)): the library's pow in the single path, the
      // 4-wide pow (within its polynomials) in the batch path.
      {"b45940efcf3600ae49daabfefd551e81",
       [](const TPointArguments &a, TReferenceDraws &d) {
         const double s = (d.OrdinaryFloat() * a.F(1) + a.F(0)) * a.F(2);
         return TD3{s, s, std::pow(a.F(3), a.F(1))};
       },
       EstimateTolerance,
       {"p0=1.5 p1=0.5 p2=2 p3=3 word=0x12345678,0x9abcdef0,0x0fedcba9,0x76543210",
        "p0=-2 p1=-1.5 p2=0.25 p3=0.75 word=0xdeadbeef,0x00c0ffee,0x31415926,0x27182818"}},
      // r = rand; (p6 + p7 r) ((p1 + p5 (p4 (p2 - saturate(p3 length(p9 - p8))))) (r + p0)), r + p0
      // from the exact draw and p6 + p7 r from the rounded one in the single path.
      {"ba7514cdf3e161d7bb2d58e8609315db",
       [](const TPointArguments &a, TReferenceDraws &d) {
         const double r = d.Ordinary();
         const double inner =
             a.F(1) + a.F(5) * (a.F(4) * (a.F(2) - Saturate(a.F(3) * Length(a.V(9) - a.V(8)))));
         return TD3{(a.F(6) + a.F(7) * double(float(r))) * (inner * (r + a.F(0)))};
       },
       RoundingTolerance,
       {"p0=1.5 p1=-0.5 p2=2 p3=0.25 p4=3 p5=-1 p6=0.75 p7=2 p8=1,2,2 p9=0,0,0 "
        "word=0x12345678,0x9abcdef0,0x0fedcba9,0x76543210",
        "p0=-2 p1=3 p2=0.25 p3=-1 p4=0.5 p5=2 p6=-1.5 p7=4 p8=0.5,-1,0 p9=2,1,3 "
        "word=0xdeadbeef,0x00c0ffee,0x31415926,0x27182818"}},
      // fracint(p1 p0): x - float(int(floor(x))) in the single path, x - float(int(x)) (negative
      // for a negative x) in the batch path.
      {"cd237986d6dcaf0d7336952260730eb6",
       [](const TPointArguments &a, TReferenceDraws &d) {
         const double x = double(float(a.F(1) * a.F(0)));
         return TD3{x - (d.IsWide() ? std::trunc(x) : std::floor(x))};
       },
       RoundingTolerance,
       {"p0=1.5 p1=-0.75", "p0=-2.5 p1=-1.25"}},
      // r = rand; ((p2 r + p2) (r p1 + p0)) p3.
      {"d4f3841167b05020de2b19a44c9fc4a4",
       [](const TPointArguments &a, TReferenceDraws &d) {
         const double r = d.Ordinary();
         return TD3{((a.F(2) * r + a.F(2)) * (r * a.F(1) + a.F(0))) * a.F(3)};
       },
       RoundingTolerance,
       {"p0=1.5 p1=-0.5 p2=2 p3=0.75 word=0x12345678,0x9abcdef0,0x0fedcba9,0x76543210",
        "p0=-2 p1=3 p2=-0.25 p3=4 word=0xdeadbeef,0x00c0ffee,0x31415926,0x27182818"}},
      // (q w) w, w = rand p0 + p0, q = ((p2 - clamp(L p3, 0, 1)) p4) p5 + p1, L = length(p7 - p6).
      {"e2ffbd6c8465bf70d1d7d88d2f9d98cd",
       [](const TPointArguments &a, TReferenceDraws &d) {
         const double length = Length(a.V(7) - a.V(6));
         const double q = ((a.F(2) - Saturate(length * a.F(3))) * a.F(4)) * a.F(5) + a.F(1);
         const double w = d.OrdinaryFloat() * a.F(0) + a.F(0);
         return TD3{(q * w) * w};
       },
       RoundingTolerance,
       {"p0=1.5 p1=-0.5 p2=2 p3=0.25 p4=3 p5=-1 p6=1,2,2 p7=0,0,0 "
        "word=0x12345678,0x9abcdef0,0x0fedcba9,0x76543210",
        "p0=-2 p1=3 p2=0.25 p3=0.125 p4=0.5 p5=2 p6=0.5,-1,0 p7=2,1,3 "
        "word=0xdeadbeef,0x00c0ffee,0x31415926,0x27182818"}},
      // h = rand23 #1, w = sqrt(rand23 #2), m = max(p2, p1);
      // (m (p0 (w C(h))), (p0 (w S(h))) m, (p0 0) m).
      {"ed946f5e413db5754b713371adde4363",
       [](const TPointArguments &a, TReferenceDraws &d) {
         const double h = d.Unit23();
         const double w = PointSqrt(d.Unit23());
         const double m = std::max(a.F(2), a.F(1));
         return TD3{m * (a.F(0) * (w * TurnCosine(h))), (a.F(0) * (w * TurnSine(h))) * m, 0};
       },
       EstimateTolerance,
       {"p0=1.5 p1=-0.5 p2=2 word=0x12345678,0x9abcdef0,0x0fedcba9,0x76543210",
        "p0=-2 p1=3 p2=0.25 word=0xdeadbeef,0x00c0ffee,0x31415926,0x27182818"}},
      // int(p2 (p0 + p1 rand)) 2, the product and the truncation at double precision.
      {"feb9528d656565ae8b85e95c2c3e9905",
       [](const TPointArguments &a, TReferenceDraws &d) {
         const double v = a.F(2) * (a.F(0) + a.F(1) * d.Ordinary());
         return TD3{double(std::int32_t(std::uint32_t(std::int32_t(std::trunc(v))) * 2u))};
       },
       0.0,
       {"p0=1.5 p1=-7.25 p2=9 word=0x12345678,0x9abcdef0,0x0fedcba9,0x76543210",
        "p0=-20 p1=300 p2=0.25 word=0xdeadbeef,0x00c0ffee,0x31415926,0x27182818"}},
      // u = rand23 #1, h = rand23 #2, c = cbrt(rand23 #3), a = sqrt(1 - u²), k = p4 p2 + p1,
      // (x, y, z) = ((c a) C(h), (c a) S(h), c u); (p3.x (x k + x p0), ...).
      {"2ec111119d047be97c0b53be74436e17",
       [](const TPointArguments &a, TReferenceDraws &d) {
         const double u = d.Unit23(), h = d.Unit23(), c = PointCbrt(d.Unit23());
         const double root = PointSqrt(1 - u * u);
         const TD3 g = {(c * root) * TurnCosine(h), (c * root) * TurnSine(h), c * u};
         const double k = a.F(4) * a.F(2) + a.F(1);
         return a.V(3) * (g * k + g * a.F(0));
       },
       EstimateTolerance,
       {"p0=1.5 p1=-0.5 p2=2 p3=1,-2,0.5 p4=0.75 word=0x12345678,0x9abcdef0,0x0fedcba9,0x76543210",
        "p0=-2 p1=3 p2=0.25 p3=4,0.5,-1 p4=-1 word=0xdeadbeef,0x00c0ffee,0x31415926,0x27182818"}},
      // u, h, c and a as above; b = (p2 + rand #4) (p0 + p1 p4), rand #4 an ordinary draw;
      // ((p3.x (C(h) (a c))) b, (p3.y (S(h) (a c))) b, (p3.z (c u)) b).
      {"91b01f978e143d72f9dc876a95cfb2e3",
       [](const TPointArguments &a, TReferenceDraws &d) {
         const double u = d.Unit23(), h = d.Unit23(), c = PointCbrt(d.Unit23());
         const double root = PointSqrt(1 - u * u);
         const double b = (a.F(2) + d.OrdinaryFloat()) * (a.F(0) + a.F(1) * a.F(4));
         const TD3 g = {TurnCosine(h) * (root * c), TurnSine(h) * (root * c), c * u};
         return (a.V(3) * g) * b;
       },
       EstimateTolerance,
       {"p0=1.5 p1=-0.5 p2=2 p3=1,-2,0.5 p4=0.75 word=0x12345678,0x9abcdef0,0x0fedcba9,0x76543210",
        "p0=-2 p1=3 p2=0.25 p3=4,0.5,-1 p4=-1 word=0xdeadbeef,0x00c0ffee,0x31415926,0x27182818"}},
      // r = rand; (p3 (p0 r + p0), p3 ((p2 r + p1) p0), p3 (p0 r + p0)).
      {"e298268989e18322c42b9202d4f3a166",
       [](const TPointArguments &a, TReferenceDraws &d) {
         const double r = d.OrdinaryFloat();
         const double x = a.F(3) * (a.F(0) * r + a.F(0));
         return TD3{x, a.F(3) * ((a.F(2) * r + a.F(1)) * a.F(0)), x};
       },
       RoundingTolerance,
       {"p0=1.5 p1=-0.5 p2=2 p3=0.75 word=0x12345678,0x9abcdef0,0x0fedcba9,0x76543210",
        "p0=-2 p1=3 p2=-0.25 p3=4 word=0xdeadbeef,0x00c0ffee,0x31415926,0x27182818"}},
  };
  return members;
}

class CodegenFormulaPointTest : public CodegenDifferentialTest {
protected:
  const TCodegenMemberRow *Row(const char *key) {
    for (const TCodegenMemberRow *row : GetCodegenMembers()) {
      if (std::string(row->Name + 7) == key) {
        return row;
      }
    }
    ADD_FAILURE() << key << ": no such member";
    return nullptr;
  }
  // The member's values at the point in the form (one element, or the first group of four) against
  // its formula's, each lane with its own word.
  void ExpectFormula(const TPointMember &member, const TCodegenMemberRow &row, const char *point,
                     ECodegenForm form) {
    const bool wide = form == ECodegenForm::Wide;
    const std::uint32_t count = wide ? 8 : 1;
    TCodegenMemberRow copy = row;
    const std::string line = std::string("single points : ") + point;
    copy.Differences = line.c_str();
    const TCodegenInputs inputs = WitnessInputs(row, ParseDifferences(copy)[0], count);
    const std::vector<TCodegenBits> values = GeneratedOn(member.Key, point, count);
    const TPointArguments arguments(inputs);
    for (std::uint32_t lane = 0; lane < (wide ? 4u : 1u) && lane < values.size(); ++lane) {
      TReferenceDraws draws(inputs.Words, form, lane);
      const TD3 want = member.Formula(arguments, draws);
      const double expected[3] = {want.X, want.Y, want.Z};
      for (std::uint32_t c = 0; c < CodegenComponents(row.ResultType); ++c) {
        const double got = CodegenIsFloat(row.ResultType)
                               ? double(std::bit_cast<float>(values[lane][c]))
                               : double(std::int32_t(values[lane][c]));
        EXPECT_NEAR(got, expected[c], member.Tolerance * std::max(std::fabs(expected[c]), 1.0))
            << member.Key << (wide ? " 4-wide" : " single") << " lane " << lane << " component "
            << c << " at " << point;
      }
    }
  }
};

TEST_F(CodegenFormulaPointTest, FormsThatPartFromTheirTreesFollowTheirFormulas) {
  for (const TPointMember &member : PointMembers()) {
    const TCodegenMemberRow *row = Row(member.Key);
    if (row == nullptr) {
      continue;
    }
    for (const char *point : member.Points) {
      ExpectFormula(member, *row, point, ECodegenForm::Single);
      if (row->Shape != TCodegenMemberRow::ShapeOneValue) {
        ExpectFormula(member, *row, point, ECodegenForm::Wide);
      }
    }
  }
}

// Every form the member table lets part from its tree by whole values has its formula checked
// here at two points or more.
TEST_F(CodegenFormulaPointTest, EveryFormMarkedPointsHasPoints) {
  std::map<std::string, std::size_t> points;
  for (const TPointMember &member : PointMembers()) {
    points[member.Key] = member.Points.size();
  }
  std::uint32_t marked = 0;
  for (const TCodegenMemberRow *row : GetCodegenMembers()) {
    for (const TCodegenDifference &difference : ParseDifferences(*row)) {
      if (difference.How == TCodegenDifference::EHow::Points) {
        ++marked;
        EXPECT_GE(points[row->Name + 7], 2u) << row->Name << ": " << difference.Text;
      }
    }
  }
  EXPECT_GT(marked, 0u);
}

} // namespace
} // namespace Qelvane::Evaluable::CodegenTesting
