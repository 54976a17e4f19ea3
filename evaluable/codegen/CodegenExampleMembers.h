// Hand-written members of the generated node table: the members the gathering, buffer and
// registration rules are explained with, which the node tests and the benchmark build. The
// generated table carries the same members for the program and registers them at start-up;
// these stay here so the tests and the benchmark do not depend on the generator.
#pragma once

#include "evaluable/codegen/CodegenRegistration.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace Qelvane::Evaluable::CodegenExamples {

// (p0 + p1 · rand) · p2: one draw per element, p2 per element.
struct TEvaluatorCodeGen_0022741df095b584b4dd9c919fba8090 {
  static constexpr const char *Key = "0022741df095b584b4dd9c919fba8090";
  using TResult = float;
  using TGathering = TNAryEvaluatorHelperN<2, float, float, float>;
  static constexpr bool Random = true;
  static constexpr std::array<std::uint8_t, 3> Order = {0, 1, 2};
  static float Single(TCodegenDraws &draws, float p0, float p1, float p2) {
    return (p0 + p1 * draws.Single()) * p2;
  }
  static TFloat4 Wide(TCodegenDraws &draws, TFloat4 p0, TFloat4 p1, TFloat4 p2) {
    return (p0 + p1 * draws.Wide()) * p2;
  }
};

// floor(rand + 0.5) without parameters: the single form at double precision with the C library's
// floor, the 4-wide form float(rint(u)) of the 23-bit draw.
struct TEvaluatorCodeGen_56c1839f0cb074c871a6ea0e59d30557 {
  static constexpr const char *Key = "56c1839f0cb074c871a6ea0e59d30557";
  using TResult = float;
  using TGathering = TNAryEvaluatorHelperN<CodegenShapePerElementDraws>;
  static constexpr bool Random = true;
  static constexpr std::array<std::uint8_t, 0> Order = {};
  static float Single(TCodegenDraws &draws) {
    return float(std::floor(draws.SingleDouble() + 0.5));
  }
  static TFloat4 Wide(TCodegenDraws &draws) { return Float(Rint(draws.Wide())); }
};

// (r, r, r) of one draw r, without parameters.
struct TEvaluatorCodeGen_d9279855f6183584351e75cd67d18858 {
  static constexpr const char *Key = "d9279855f6183584351e75cd67d18858";
  using TResult = Vector3;
  using TGathering = TNAryEvaluatorHelperN<CodegenShapePerElementDraws>;
  static constexpr bool Random = true;
  static constexpr std::array<std::uint8_t, 0> Order = {};
  static Vector3 Single(TCodegenDraws &draws) {
    const float r = draws.Single();
    return {r, r, r};
  }
  static TPackedFloat3 Wide(TCodegenDraws &draws) {
    const TFloat4 r = draws.Wide();
    return JoinPacked3(r, r, r);
  }
};

// lerp(p0 · p2, p1 · p2, p3) · p0, over the leaves reordered by (1 3 0 2).
struct TEvaluatorCodeGen_041357fbd231b55f67c4426b5f55f107 {
  static constexpr const char *Key = "041357fbd231b55f67c4426b5f55f107";
  using TResult = float;
  using TGathering = TNAryEvaluatorHelperN<2, float, float, float, float>;
  static constexpr bool Random = false;
  static constexpr std::array<std::uint8_t, 4> Order = {1, 3, 0, 2};
  template <class F> static F Formula(F p0, F p1, F p2, F p3) {
    return Lerp(p0 * p2, p1 * p2, p3) * p0;
  }
  static float Single(TCodegenDraws &, float p0, float p1, float p2, float p3) {
    return Formula(p0, p1, p2, p3);
  }
  static TFloat4 Wide(TCodegenDraws &, TFloat4 p0, TFloat4 p1, TFloat4 p2, TFloat4 p3) {
    return Formula(p0, p1, p2, p3);
  }
};

// p2 · (p0 - p1) with p1 and p2 per element.
struct TEvaluatorCodeGen_6fbe142876642467cb99a79ef6b488a3 {
  static constexpr const char *Key = "6fbe142876642467cb99a79ef6b488a3";
  using TResult = float;
  using TGathering = TNAryEvaluatorHelperN<1, float, float, float>;
  static constexpr bool Random = false;
  static constexpr std::array<std::uint8_t, 3> Order = {0, 1, 2};
  static float Single(TCodegenDraws &, float p0, float p1, float p2) { return p2 * (p0 - p1); }
  static TFloat4 Wide(TCodegenDraws &, TFloat4 p0, TFloat4 p1, TFloat4 p2) {
    return p2 * (p0 - p1);
  }
};

// x - float(ifloor(x)) with x = p0 · p2 + p1: the shift floor alone, the truncating one in
// groups (they differ by one above 2^23).
struct TEvaluatorCodeGen_eec8e18dc830d672176c2538227d226c {
  static constexpr const char *Key = "eec8e18dc830d672176c2538227d226c";
  using TResult = float;
  using TGathering = TNAryEvaluatorHelperN<1, float, float, float>;
  static constexpr bool Random = false;
  static constexpr std::array<std::uint8_t, 3> Order = {2, 0, 1};
  static float Single(TCodegenDraws &, float p0, float p1, float p2) {
    const float x = p0 * p2 + p1;
    return x - Float(IFloor(x));
  }
  static TFloat4 Wide(TCodegenDraws &, TFloat4 p0, TFloat4 p1, TFloat4 p2) {
    const TFloat4 x = p0 * p2 + p1;
    return x - Float(IFloorWide(x));
  }
};

// (rand + p0) · p1 · p2 from single parameters, one draw per element.
struct TEvaluatorCodeGen_36e6eae6c5e7fd75711c0bac2cfa0543 {
  static constexpr const char *Key = "36e6eae6c5e7fd75711c0bac2cfa0543";
  using TResult = float;
  using TGathering = TNAryEvaluatorHelperN<CodegenShapePerElementDraws, float, float, float>;
  static constexpr bool Random = true;
  static constexpr std::array<std::uint8_t, 3> Order = {0, 1, 2};
  // The single form keeps the draw and the formula in double and rounds once.
  static float Single(TCodegenDraws &draws, float p0, float p1, float p2) {
    const double r = draws.SingleDouble();
    return float((r + double(p0)) * double(p1) * double(p2));
  }
  static TFloat4 Wide(TCodegenDraws &draws, TFloat4 p0, TFloat4 p1, TFloat4 p2) {
    return (draws.Wide() + p0) * p1 * p2;
  }
};

// (p0 == p1 and p3 >= p2) and p4 >= p5, p3's bits read as a signed int: one value per call.
struct TEvaluatorCodeGen_bd4b2cbc879c6bbaf586e3ad0fabcf96 {
  static constexpr const char *Key = "bd4b2cbc879c6bbaf586e3ad0fabcf96";
  using TResult = bool;
  using TGathering = TNAryEvaluatorHelperN<CodegenShapeOneValue, std::int32_t, std::int32_t,
                                           std::int32_t, std::uint32_t, float, float>;
  static constexpr bool Random = false;
  static constexpr std::array<std::uint8_t, 6> Order = {0, 1, 3, 2, 4, 5};
  static bool Single(TCodegenDraws &, std::int32_t p0, std::int32_t p1, std::int32_t p2,
                     std::uint32_t p3, float p4, float p5) {
    return (p0 == p1 && std::int32_t(p3) >= p2) && p4 >= p5;
  }
};

// The member of 21 parameters (p16 ... p20 per element):
// a = p4 - saturate(p6 · length(p20 - p15)); e = lerp(p1, p2 + p3 · (p4 - (p5 + p8 · (p7 · a))),
// p16); m = max(p10, p13 · (p11 + p12 · rand));
// result = (1 / m) · (p9 · (normalized(p14 · p19) · (p0 · p17) · e)) + normalized(p18) ·
// (p16 · length(p18)).
struct TEvaluatorCodeGen_b594096b390df3dec23494784e8df751 {
  static constexpr const char *Key = "b594096b390df3dec23494784e8df751";
  using TResult = Vector3;
  using TGathering = TNAryEvaluatorHelperN<16, float, float, float, float, float, float, float,
                                           float, float, float, float, float, float, float, Vector3,
                                           Vector3, float, float, Vector3, Vector3, Vector3>;
  static constexpr bool Random = true;
  static constexpr std::array<std::uint8_t, 21> Order = {3,  6,  7,  8, 9,  10, 13, 14, 15, 16, 17,
                                                         18, 19, 20, 5, 12, 0,  2,  1,  4,  11};
  static Vector3 Single(TCodegenDraws &draws, float p0, float p1, float p2, float p3, float p4,
                        float p5, float p6, float p7, float p8, float p9, float p10, float p11,
                        float p12, float p13, const Vector3 &p14, const Vector3 &p15, float p16,
                        float p17, const Vector3 &p18, const Vector3 &p19, const Vector3 &p20) {
    const float a = p4 - Saturate(p6 * Length3(p20 - p15));
    const float e = Lerp(p1, p2 + p3 * (p4 - (p5 + p8 * (p7 * a))), p16);
    const float m = Max(p10, p13 * (p11 + p12 * draws.Single()));
    return (1.0f / m) * (p9 * (Normalized(p14 * p19) * (p0 * p17) * e)) +
           Normalized(p18) * (p16 * Length3(p18));
  }
  static TPackedFloat3 Wide(TCodegenDraws &draws, TFloat4 p0, TFloat4 p1, TFloat4 p2, TFloat4 p3,
                            TFloat4 p4, TFloat4 p5, TFloat4 p6, TFloat4 p7, TFloat4 p8, TFloat4 p9,
                            TFloat4 p10, TFloat4 p11, TFloat4 p12, TFloat4 p13,
                            const TPackedFloat3 &p14, const TPackedFloat3 &p15, TFloat4 p16,
                            TFloat4 p17, const TPackedFloat3 &p18, const TPackedFloat3 &p19,
                            const TPackedFloat3 &p20) {
    const TFloat4 a = p4 - Saturate(p6 * LengthPacked3(p20 - p15));
    const TFloat4 e = Lerp(p1, p2 + p3 * (p4 - (p5 + p8 * (p7 * a))), p16);
    const TFloat4 m = Max(p10, p13 * (p11 + p12 * draws.Wide()));
    const TPackedFloat3 scaled =
        ScalePacked3(ScalePacked3(Normalized(MulPacked3(p14, p19)), p0 * p17), e);
    // The 4-wide form divides by m through the refined reciprocal estimate, the single form
    // multiplies by a true 1 / m.
    return AddPacked3(DivPacked3ByScalar(ScalePacked3ScalarFirst(p9, scaled), m),
                      ScalePacked3(Normalized(p18), p16 * LengthPacked3(p18)));
  }
};

} // namespace Qelvane::Evaluable::CodegenExamples
