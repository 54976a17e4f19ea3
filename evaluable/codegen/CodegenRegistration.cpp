#include "evaluable/codegen/CodegenRegistration.h"

#include <atomic>
#include <stdexcept>
#include <string>
#include <unordered_set>

namespace Qelvane::Evaluable {

namespace {

std::atomic<std::int64_t> LiveCodegenNodes{0};

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "CodeGen" and exactly 32 hexadecimal digits.
bool IsWellFormedName(const char *name) {
  const std::string prefix = TEvaluableOverloadRegistry::GeneratedPrefix;
  if (name == nullptr || std::string(name).size() != prefix.size() + CodegenKeyDigits ||
      std::string(name).compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  for (std::uint32_t i = 0; i < CodegenKeyDigits; ++i) {
    if (!IsHexDigit(name[prefix.size() + i])) {
      return false;
    }
  }
  return true;
}

} // namespace

bool RemapCodeGenParameters(TAbstractTypedEvaluable **parameters, std::uint32_t count,
                            const std::uint8_t *table) {
  if (count > CodegenMaxRemapCount) {
    return false;
  }
  TAbstractTypedEvaluable *scratch[CodegenMaxRemapCount];
  for (std::uint32_t i = 0; i < count; ++i) {
    if (table[i] >= count) {
      return false;
    }
    scratch[i] = parameters[i];
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    parameters[i] = scratch[table[i]];
  }
  return true;
}

std::int64_t GetLiveCodegenNodeCount() {
  return LiveCodegenNodes.load(std::memory_order_relaxed);
}

void CountLiveCodegenNode(std::int64_t change) {
  LiveCodegenNodes.fetch_add(change, std::memory_order_relaxed);
}

void RegisterCodegenMembers(TEvaluableOverloadRegistry &registry,
                            std::span<const TCodegenMemberRecord> members) {
  std::unordered_set<std::string> keys;
  for (const TCodegenMemberRecord &member : members) {
    if (!IsWellFormedName(member.Name) || member.Factory == nullptr) {
      throw std::invalid_argument(std::string("malformed generated member name: ") +
                                  (member.Name != nullptr ? member.Name : "(null)"));
    }
    std::string key(member.Name + std::string(TEvaluableOverloadRegistry::GeneratedPrefix).size());
    for (char &c : key) {
      c = char(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
    }
    if (!keys.insert(key).second) {
      throw std::invalid_argument("generated member key registered twice: " + key);
    }
  }
  for (const TCodegenMemberRecord &member : members) {
    registry.RegisterGenerated(member.Name, member.Factory);
  }
}

} // namespace Qelvane::Evaluable
