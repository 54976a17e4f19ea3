// Builds a generated member's source tree (its row's "tree" text) with the interpreted nodes of
// the expression system, over leaves the caller supplies: the tree that typing would replace by
// the member. The digest check and the differential harness both start from it.
#pragma once

#include "evaluable/EvaluableOverloadRegistry.h"
#include "evaluable/GlobalEvaluableCache.h"
#include "evaluable/TypingFrame.h"
#include "evaluable/VariabilityIndex.h"
#include "evaluable/codegen/CodegenMemberTable.h"
#include "evaluable/tests/ValuesLeaf.h"

#include <array>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Qelvane::Evaluable::CodegenTesting {

// The bits of one value of any member parameter or result type (up to three 32-bit words; a
// bool is 0 or 1 in the first).
using TCodegenBits = std::array<std::uint32_t, 3>;

// A test leaf of the row's value type code at the level, answering the values (element i the
// i-th, the list repeated when shorter); by reference, it hands consumers its list in place.
inline TAbstractTypedEvaluable *MakeCodegenLeaf(std::int32_t code, const TVariability *level,
                                                const std::vector<TCodegenBits> &values,
                                                bool byReference = false) {
  auto make = [&](auto tag) -> TAbstractTypedEvaluable * {
    using T = decltype(tag);
    std::vector<T> typed;
    for (const TCodegenBits &bits : values) {
      T value{};
      if constexpr (std::is_same_v<T, bool>) {
        value = bits[0] != 0;
      } else {
        std::memcpy(&value, bits.data(), sizeof(T));
      }
      typed.push_back(value);
    }
    return new TestSupport::TValuesLeaf<T>(level, std::move(typed), byReference);
  };
  switch (code) {
  case CodegenTypeBool:
    return make(bool{});
  case CodegenTypeInt:
    return make(std::int32_t{});
  case CodegenTypeUnsignedInt:
    return make(std::uint32_t{});
  case CodegenTypeFloat:
    return make(float{});
  case CodegenTypeFloat3:
    return make(Vector3{});
  case CodegenTypeInt2:
    return make(Int2{});
  case CodegenTypeFloat2:
    return make(Vector2{});
  default:
    throw std::runtime_error("no leaf of type code " + std::to_string(code));
  }
}

// Whether stored parameter i of the row is per element (else one value).
inline bool IsCodegenPerElement(const TCodegenMemberRow &row, std::uint32_t i) {
  return row.Shape < row.ParameterCount && i >= row.Shape;
}

// The level a row's draws are typed at: a member that computes one value draws once per call
// ("Always"), the others per element.
inline std::uint32_t CodegenDrawLevel(const TCodegenMemberRow &row) {
  return row.Shape == TCodegenMemberRow::ShapeOneValue ? TVariabilities::Always
                                                       : TVariabilities::ParticleAlways;
}

// One parse of a tree text into interpreted nodes; the cache interns the calls.
class TCodegenTreeBuilder {
public:
  // Parameterless intrinsics (draws) are typed at drawLevel: per element by default, as inside
  // particle effects; "Always" for a member that computes one value.
  TCodegenTreeBuilder(const TEvaluableOverloadRegistry &registry, TGlobalEvaluableCache &cache,
                      std::vector<TAbstractTypedEvaluable *> parameters,
                      std::uint32_t drawLevel = TVariabilities::ParticleAlways)
      : Registry(registry), Cache(cache), Parameters(std::move(parameters)), DrawLevel(drawLevel) {}

  // The root of the tree; throws std::runtime_error on a malformed text or a call the registry
  // has no exact overload for.
  TAbstractTypedEvaluable *Build(const std::string &text) {
    Text = text;
    At = 0;
    TAbstractTypedEvaluable *root = Node();
    Skip();
    if (At != Text.size()) {
      Fail("text after the tree");
    }
    return root;
  }

private:
  void Skip() {
    while (At < Text.size() && std::isspace(static_cast<unsigned char>(Text[At]))) {
      ++At;
    }
  }
  std::string Token() {
    Skip();
    const std::size_t start = At;
    while (At < Text.size() && !std::isspace(static_cast<unsigned char>(Text[At])) &&
           Text[At] != '(' && Text[At] != ')') {
      ++At;
    }
    return Text.substr(start, At - start);
  }
  [[noreturn]] void Fail(const std::string &what) const {
    throw std::runtime_error(what + " at " + std::to_string(At) + " of " + Text);
  }
  TAbstractTypedEvaluable *Node() {
    Skip();
    if (At < Text.size() && Text[At] == '(') {
      ++At;
      const std::string name = Token();
      std::vector<TAbstractTypedEvaluable *> children;
      for (Skip(); At < Text.size() && Text[At] != ')'; Skip()) {
        children.push_back(Node());
      }
      if (At >= Text.size()) {
        Fail("unclosed call " + name);
      }
      ++At;
      return Call(name, children);
    }
    const std::string token = Token();
    if (token.size() > 2 && token.front() == '#' && token.back() == '=') {
      TAbstractTypedEvaluable *shared = Node();
      Labels[token.substr(1, token.size() - 2)] = shared;
      return shared;
    }
    if (token.size() > 2 && token.front() == '#' && token.back() == '#') {
      const auto found = Labels.find(token.substr(1, token.size() - 2));
      if (found == Labels.end()) {
        Fail("unknown label " + token);
      }
      return found->second;
    }
    if (token.size() < 2 || token[0] != 'p') {
      Fail("bad leaf '" + token + "'");
    }
    const std::size_t index = std::stoul(token.substr(1));
    if (index >= Parameters.size()) {
      Fail("no parameter " + token);
    }
    return Parameters[index];
  }
  TAbstractTypedEvaluable *Call(const std::string &name,
                                std::vector<TAbstractTypedEvaluable *> &children) {
    TTypingFrame frame(GetVariabilityAt(DrawLevel));
    TAbstractTypedEvaluable *node = Registry.TryCreateExact(
        TIntrinsicNameToken(name.c_str()), children.data(), std::uint32_t(children.size()),
        children.empty() ? &frame : nullptr);
    if (node == nullptr) {
      Fail("no exact overload of " + name);
    }
    if (node->GetChildCount() == 0) {
      Cache.KeepNode(node);
      return node;
    }
    return Cache.Intern(node);
  }

  const TEvaluableOverloadRegistry &Registry;
  TGlobalEvaluableCache &Cache;
  std::vector<TAbstractTypedEvaluable *> Parameters;
  std::uint32_t DrawLevel;
  std::map<std::string, TAbstractTypedEvaluable *> Labels;
  std::string Text;
  std::size_t At = 0;
};

} // namespace Qelvane::Evaluable::CodegenTesting
