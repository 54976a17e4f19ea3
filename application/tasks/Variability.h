// One level of change that cached computed values depend on ("Frame", "GameMap", ...). Each
// level carries a generation that moves on whenever the level, or a level it is a dependent of,
// is bumped: a value cached against a level compares the generation it saw with the current one
// to know it must be recomputed. The eleven levels live side by side in the TVariabilities block,
// which is why dependents are kept as distances inside that block. Bumped on the main thread.
#pragma once

#include "core/runtime/QelString.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>

namespace Qelvane::Evaluable {

class TVariability : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TVariability, RTTI::TBaseClass)

  // The most dependents one level can have: every level that changes more often than "GameMap".
  static constexpr std::uint32_t MaxDependents = 8;

  // Generation 1, no dependent; exported in the NDF object database under "Variability/" and
  // the name when a database exists.
  TVariability(const TQelString<char> &name, std::uint8_t level, std::uint8_t flag,
               std::uint8_t code);

  // Appends other, then every dependent of other; both must lie in the same block. Throws
  // std::length_error past MaxDependents.
  void AddDependent(const TVariability *other);
  // Moves the generation of this level and of each of its dependents on by one.
  void Bump();

  std::uint32_t GetGeneration() const { return Generation; }
  std::uint8_t GetFlag() const { return Flag; }
  std::uint8_t GetCode() const { return Code; }
  std::uint8_t GetLevel() const { return Level; }
  std::uint8_t GetDependentCount() const { return DependentCount; }
  // The dependent at the index (index < GetDependentCount()).
  TVariability *GetDependent(std::uint32_t index) const {
    return const_cast<TVariability *>(this) + Dependents[index];
  }
  const TQelString<char> &GetName() const { return Name; }

private:
  std::uint32_t Generation = 1;
  std::uint8_t Flag;
  std::uint8_t Code;
  std::uint8_t Level;
  std::uint8_t DependentCount = 0;
  std::int8_t Dependents[MaxDependents] = {};
  TQelString<char> Name;
};

} // namespace Qelvane::Evaluable
