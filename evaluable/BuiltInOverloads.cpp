#include "evaluable/BuiltInOverloads.h"

#include "evaluable/ArithmeticEvaluatorCatalogue.h"
#include "evaluable/BinaryFunctionEvaluatorCatalogue.h"
#include "evaluable/ClusterEvaluatorCatalogue.h"
#include "evaluable/ComparisonEvaluatorCatalogue.h"
#include "evaluable/ComponentUnaryEvaluatorCatalogue.h"
#include "evaluable/ConversionEvaluatorCatalogue.h"
#include "evaluable/EqualityEvaluatorCatalogue.h"
#include "evaluable/EvaluableOverloadRegistry.h"
#include "evaluable/IfThenElseAndAssertingRegistration.h"
#include "evaluable/MeasureEvaluatorCatalogue.h"
#include "evaluable/NaryEvaluatorCatalogue.h"
#include "evaluable/ParameterlessEvaluatorCatalogue.h"
#include "evaluable/PeriodicEvaluatorCatalogue.h"
#include "evaluable/PlainUnaryEvaluatorCatalogue.h"
#include "evaluable/UnaryMathEvaluatorCatalogue.h"
#include "reflection/rtti/TypeCodes.h"

#include <cstring>

namespace Qelvane::Evaluable {

namespace {

namespace Code = RTTI::TypeCode;
using TBuiltInTypes = std::vector<std::vector<std::int32_t>>;

constexpr std::int32_t F = Code::Float, F2 = Code::Float2, F3 = Code::Float3, F4 = Code::Float4,
                       I = Code::Int, I2 = Code::Int2, I3 = Code::Int3, I4 = Code::Int4,
                       U = Code::Unsigned, B = Code::Bool, S = Code::String,
                       W = Code::WideString, FN = Code::FileName, PB = Code::Object,
                       BP = Code::BaseClassPointer, CV = Code::ClassWithVirtualDestructorPointer,
                       CN = Code::ClassWithoutVirtualDestructorPointer;

// Appends every name with every argument list: name by name, lists in order.
void BuiltInAppend(std::vector<TBuiltInSignature> &out, std::initializer_list<const char *> names,
                   const TBuiltInTypes &lists) {
  for (const char *name : names) {
    for (const std::vector<std::int32_t> &types : lists) {
      out.push_back({name, types});
    }
  }
}

TBuiltInTypes BuiltInSingle(std::initializer_list<std::int32_t> types) {
  TBuiltInTypes lists;
  for (std::int32_t type : types) {
    lists.push_back({type});
  }
  return lists;
}

std::vector<TBuiltInSignature> BuildOperatorSignatures() {
  std::vector<TBuiltInSignature> out;
  const TBuiltInTypes arithmetic = {{F2, F2}, {F3, F3}, {F4, F4}, {I2, I2}, {I3, I3}, {I4, I4},
                                    {F, F},   {F3, F},  {F, F3},  {I, I},   {U, U}};
  BuiltInAppend(out, {"+", "-", "*", "/"}, arithmetic);
  const TBuiltInTypes ordered = {{F, F}, {F2, F2}, {F3, F3}, {F4, F4}, {I, I},
                                 {U, U}, {I2, I2}, {I3, I3}, {I4, I4}};
  BuiltInAppend(out, {"<", "<=", ">", ">=", "==", "!="}, ordered);
  BuiltInAppend(out, {"==", "!="}, {{B, B}});
  BuiltInAppend(out, {"<", "<=", ">", ">=", "==", "!="}, {{S, S}});
  BuiltInAppend(out, {"|"}, {{B, B}, {I, I}});
  BuiltInAppend(out, {"&"}, {{B, B}, {I, I}});
  BuiltInAppend(out, {"+"}, {{S, S}, {W, W}, {S, W}, {W, S}});
  BuiltInAppend(out, {"==", "!="}, {{BP, BP}, {CV, CV}, {CN, CN}});
  return out;
}

std::vector<TBuiltInSignature> BuildUnarySignatures() {
  std::vector<TBuiltInSignature> out;
  BuiltInAppend(out, {"creneau", "sinusoid", "sawtooth", "triangle"}, BuiltInSingle({F}));
  BuiltInAppend(out, {"abs"}, BuiltInSingle({F, I, F3}));
  BuiltInAppend(out, {"ilog2"}, BuiltInSingle({U}));
  BuiltInAppend(out, {"negate"}, BuiltInSingle({F, I, F3}));
  BuiltInAppend(out, {"round"}, BuiltInSingle({F, F3}));
  BuiltInAppend(out, {"sign", "sqr", "saturate", "PositiveClamp"}, BuiltInSingle({F, I, F3}));
  BuiltInAppend(out, {"normalized"}, BuiltInSingle({F3}));
  BuiltInAppend(out, {"RotationFromVectorXY"}, BuiltInSingle({F2, F3, F4}));
  BuiltInAppend(out, {"length", "lengthSq"}, BuiltInSingle({F, I, F3}));
  BuiltInAppend(out, {"sin", "cos", "tan", "acos", "asin", "atan", "log", "sqrt"},
                BuiltInSingle({F, I}));
  BuiltInAppend(out, {"rcp", "GoodPrecisionRcp"}, BuiltInSingle({F, I, F3}));
  BuiltInAppend(out, {"rsqrt", "exp"}, BuiltInSingle({F, I}));
  BuiltInAppend(out, {"ceil", "floor"}, BuiltInSingle({F, F3}));
  BuiltInAppend(out, {"ToInt"}, BuiltInSingle({F, U}));
  BuiltInAppend(out, {"ToUnsigned"}, BuiltInSingle({F, I}));
  BuiltInAppend(out, {"ToFloat"}, BuiltInSingle({F, I, U}));
  BuiltInAppend(out, {"ToFloat2"}, BuiltInSingle({F, F2, I2, I, U}));
  BuiltInAppend(out, {"ToFloat3"}, BuiltInSingle({F, F3, I3, I, U}));
  BuiltInAppend(out, {"ToFloat4"}, BuiltInSingle({F, F4, I4, I, U}));
  BuiltInAppend(out, {"ToVector"},
                {{F, F}, {F, F, F}, {F, F, F, F}, {I, I}, {I, I, I}, {I, I, I, I}});
  BuiltInAppend(out, {"ToFileName", "ImplicitToTFileName"}, BuiltInSingle({S, W}));
  BuiltInAppend(out, {"ToString", "ImplicitToEstring"},
                BuiltInSingle({F, I, U, F2, F3, F4, I2, I3, I4, W, FN}));
  BuiltInAppend(out, {"ImplicitToEwstring"}, BuiltInSingle({F, I, U, F2, F3, F4, I2, I3, I4, S}));
  BuiltInAppend(out, {"ImplicitToInt"}, BuiltInSingle({F, U}));
  BuiltInAppend(out, {"ImplicitToUnsigned"}, BuiltInSingle({F, I}));
  BuiltInAppend(out, {"ImplicitToFloat"}, BuiltInSingle({I, U}));
  BuiltInAppend(out, {"ImplicitToInt2"}, BuiltInSingle({I, U, F2}));
  BuiltInAppend(out, {"ImplicitToInt3", "ImplicitToInt4"}, BuiltInSingle({I, U}));
  BuiltInAppend(out, {"ImplicitToFloat2"}, BuiltInSingle({F, I, U, I2}));
  BuiltInAppend(out, {"ImplicitToFloat3"}, BuiltInSingle({F, I, U, I3}));
  BuiltInAppend(out, {"ImplicitToFloat4"}, BuiltInSingle({F, I, U, I4}));
  BuiltInAppend(out, {"ImplicitToTBaseClass*"}, BuiltInSingle({PB}));
  BuiltInAppend(out, {"not"}, BuiltInSingle({B}));
  BuiltInAppend(out, {"ToFloat3"}, {{F, F, F}});
  BuiltInAppend(out, {"CosSin"}, BuiltInSingle({F}));
  BuiltInAppend(out, {"get_x", "get_y"}, BuiltInSingle({F2}));
  BuiltInAppend(out, {"get_xxx", "get_yyy", "get_xy0"}, BuiltInSingle({F2}));
  BuiltInAppend(out, {"get_x", "get_y", "get_z"}, BuiltInSingle({F3}));
  BuiltInAppend(out, {"get_xxx", "get_yyy", "get_zzz", "get_xy0"}, BuiltInSingle({F3}));
  BuiltInAppend(out, {"get_x", "get_y", "get_z", "get_w"}, BuiltInSingle({F4}));
  BuiltInAppend(out, {"get_xxx", "get_yyy", "get_zzz", "get_www", "get_xy0"},
                BuiltInSingle({F4}));
  return out;
}

std::vector<TBuiltInSignature> BuildBinaryFunctionSignatures() {
  std::vector<TBuiltInSignature> out;
  BuiltInAppend(out, {"distance"}, {{F, F}, {F3, F3}, {I, I}});
  BuiltInAppend(out, {"pow"}, {{F, F}});
  BuiltInAppend(out, {"shr", "shl"}, {{U, U}, {I, U}});
  BuiltInAppend(out, {"mod", "min", "max"}, {{F, F}, {F3, F3}, {I, I}});
  BuiltInAppend(out, {"randomRange"}, {{F, F}, {F3, F3}, {I, I}});
  BuiltInAppend(out, {"dot"}, {{F3, F3}});
  BuiltInAppend(out, {"cross"}, {{F3, F3}});
  BuiltInAppend(out, {"AttackDecay", "Attack", "Decay"}, {{F, F}});
  return out;
}

// Every family table that provides typed-argument overloads.
const TListView<TEvaluatorFactoryEntry> *BuiltInFamilyTables(std::uint32_t &count) {
  static const TListView<TEvaluatorFactoryEntry> tables[] = {
      GetArithmeticEvaluatorFactories(),     GetComparisonEvaluatorFactories(),
      GetEqualityEvaluatorFactories(),       GetPeriodicEvaluatorFactories(),
      GetPlainUnaryEvaluatorFactories(),     GetComponentUnaryEvaluatorFactories(),
      GetMeasureEvaluatorFactories(),        GetUnaryMathEvaluatorFactories(),
      GetConversionEvaluatorFactories(),     GetExtractorEvaluatorFactories(),
      GetNaryEvaluatorFactories(),           GetBinaryFunctionEvaluatorFactories(),
  };
  count = sizeof tables / sizeof tables[0];
  return tables;
}

bool BuiltInEntryMatches(const TEvaluatorFactoryEntry &entry, const TBuiltInSignature &signature) {
  if (std::strcmp(entry.ScriptName, signature.Name) != 0 ||
      entry.ArgumentCount != signature.ArgumentTypes.size()) {
    return false;
  }
  for (std::uint32_t i = 0; i < entry.ArgumentCount; ++i) {
    if (entry.ArgumentCodes[i] != signature.ArgumentTypes[i]) {
      return false;
    }
  }
  return true;
}

std::uint32_t BuiltInRegisterAll(TEvaluableOverloadRegistry &registry,
                                 const std::vector<TBuiltInSignature> &signatures) {
  std::uint32_t missing = 0;
  for (const TBuiltInSignature &signature : signatures) {
    const TEvaluatorFactoryEntry *entry = FindBuiltInEvaluator(signature);
    if (entry == nullptr) {
      ++missing;
      continue;
    }
    TEvaluatorFactoryEntry named = *entry;
    named.ScriptName = signature.Name;
    registry.RegisterEvaluator(named);
  }
  return missing;
}

} // namespace

const std::vector<TBuiltInSignature> &GetBuiltInOperatorSignatures() {
  static const std::vector<TBuiltInSignature> signatures = BuildOperatorSignatures();
  return signatures;
}

const std::vector<TBuiltInSignature> &GetBuiltInUnarySignatures() {
  static const std::vector<TBuiltInSignature> signatures = BuildUnarySignatures();
  return signatures;
}

const std::vector<TBuiltInSignature> &GetBuiltInBinaryFunctionSignatures() {
  static const std::vector<TBuiltInSignature> signatures = BuildBinaryFunctionSignatures();
  return signatures;
}

const TEvaluatorFactoryEntry *FindBuiltInEvaluator(const TBuiltInSignature &signature) {
  std::uint32_t tableCount = 0;
  const TListView<TEvaluatorFactoryEntry> *tables = BuiltInFamilyTables(tableCount);
  for (std::uint32_t t = 0; t < tableCount; ++t) {
    for (std::uint32_t i = 0; i < tables[t].Count; ++i) {
      if (BuiltInEntryMatches(tables[t].Items[i], signature)) {
        return &tables[t].Items[i];
      }
    }
  }
  return nullptr;
}

std::uint32_t RegisterBuiltInOverloads(TEvaluableOverloadRegistry &registry) {
  std::uint32_t missing = BuiltInRegisterAll(registry, GetBuiltInOperatorSignatures());
  RegisterIfThenElseAndAssertingOverloads(registry);
  registry.RegisterEvaluators(GetParameterlessEvaluatorFactories());
  missing += BuiltInRegisterAll(registry, GetBuiltInUnarySignatures());
  registry.RegisterEvaluators(GetClusterEvaluatorFactories());
  missing += BuiltInRegisterAll(registry, GetBuiltInBinaryFunctionSignatures());
  return missing;
}

} // namespace Qelvane::Evaluable
