// Unit queries: small predicates that decide, unit by unit, whether a unit stays in a result.
// Game scripts build them, combine them with Not, And and Or, and hand them to the geo
// database's FindUnites, or call them directly. Each class holds one test. Queries are counted
// objects shared by the scripts and the composites that hold them (TQueryRef); two of them
// compare a unit value with a value a script subclass supplies (ComparisonValue). Simulation
// thread only.
#pragma once

#include "core/memory/KillablePtr.h"
#include "core/memory/ObjectWithRefcount.h"
#include "core/runtime/Vector.h"
#include "ia/data/FlagSet.h"

#include <cstdint>
#include <utility>

namespace Qelvane::IA {

class TBaseUnite;
class TTeam;
class TUniteDescriptor;

class TQuery : public TObjectWithRefcount {
public:
  // Whether the unit stays in the result.
  virtual bool KeepUnit(const TBaseUnite &unit) const = 0;
};

// A counted reference to a query (the holder keeps it alive).
class TQueryRef {
public:
  TQueryRef() = default;
  explicit TQueryRef(TQuery *query) : Query(query) { Acquire(); }
  TQueryRef(const TQueryRef &other) : Query(other.Query) { Acquire(); }
  TQueryRef &operator=(const TQueryRef &other) {
    TQueryRef copy(other);
    std::swap(Query, copy.Query);
    return *this;
  }
  ~TQueryRef() {
    if (Query != nullptr) {
      Query->Release();
    }
  }
  TQuery *Get() const { return Query; }
  const TQuery *operator->() const { return Query; }
  explicit operator bool() const { return Query != nullptr; }

private:
  void Acquire() {
    if (Query != nullptr) {
      Query->AddRef();
    }
  }
  TQuery *Query = nullptr;
};

// How a comparing query compares the unit's value with ComparisonValue().
enum class EQueryComparison : std::int32_t {
  Equal = 0,
  Different = 1,
  GreaterOrEqual = 2,
  LessOrEqual = 3,
  Greater = 4,
  Less = 5,
};
// The comparison of the kind, signed; a kind outside 0 to 5 keeps every unit.
bool CompareForQuery(std::int32_t kind, std::int32_t unitValue, std::int32_t comparisonValue);

class TQueryUniteDescriptorEqual final : public TQuery {
public:
  explicit TQueryUniteDescriptorEqual(const TUniteDescriptor *descriptor) : Descriptor(descriptor) {}
  bool KeepUnit(const TBaseUnite &unit) const override;

private:
  const TUniteDescriptor *Descriptor;
};

class TQueryUniteDescriptorDifferent final : public TQuery {
public:
  explicit TQueryUniteDescriptorDifferent(const TUniteDescriptor *descriptor)
      : Descriptor(descriptor) {}
  bool KeepUnit(const TBaseUnite &unit) const override;

private:
  const TUniteDescriptor *Descriptor;
};

// Keeps the units whose armour identifier, modulo 32, has its bit set in the mask.
class TQueryBlindageId final : public TQuery {
public:
  explicit TQueryBlindageId(std::uint32_t mask) : Mask(mask) {}
  bool KeepUnit(const TBaseUnite &unit) const override;

private:
  std::uint32_t Mask;
};

// The unit's experience level compared with ComparisonValue().
class TQueryExpLvl : public TQuery {
public:
  explicit TQueryExpLvl(std::int32_t kind) : Kind(kind) {}
  bool KeepUnit(const TBaseUnite &unit) const override;
  // What the level is compared with; 0 unless a script subclass says otherwise.
  virtual std::int32_t ComparisonValue() const { return 0; }

private:
  std::int32_t Kind;
};

// The unit's supply percentage of a kind compared with ComparisonValue(): kinds 0 to 3 the
// unit's fuel and ammunition, 4 its remaining health, any other 0.
class TQueryOnSupply : public TQuery {
public:
  // The remaining health in percent of a unit without damage module.
  static constexpr std::int32_t kHealthWithoutDamageModule = 100;
  static constexpr std::int32_t kHealthKind = 4;

  TQueryOnSupply(std::int32_t kind, std::int32_t supplyKind) : Kind(kind), SupplyKind(supplyKind) {}
  bool KeepUnit(const TBaseUnite &unit) const override;
  virtual std::int32_t ComparisonValue() const { return 0; }
  // The unit's percentage of the supply kind.
  std::int32_t SupplyValue(const TBaseUnite &unit) const;

private:
  std::int32_t Kind;
  std::int32_t SupplyKind;
};

// Keeps routing units, and units without damage module.
class TQueryOnDerouteStatus final : public TQuery {
public:
  bool KeepUnit(const TBaseUnite &unit) const override;
};

// Keeps stressed units, and units without damage module.
class TQueryOnStress final : public TQuery {
public:
  bool KeepUnit(const TBaseUnite &unit) const override;
};

// Keeps the units whose commanding strategic-AI module has the behaviour type; units without
// one are not kept.
class TQueryOnIAComportementType final : public TQuery {
public:
  explicit TQueryOnIAComportementType(std::int32_t type) : Type(type) {}
  bool KeepUnit(const TBaseUnite &unit) const override;

private:
  std::int32_t Type;
};

// Base of the team queries: the team is held through a killable pointer, which empties when the
// team dies.
class TQueryWithTeam : public TQuery {
public:
  explicit TQueryWithTeam(TTeam *team);
  TTeam *GetQueryTeam() const { return Team.Get(); }

private:
  TKillablePtr<TTeam> Team;
};

// The unit's team is the query's; with no query team, the unit has none.
class TQueryTeamEqual final : public TQueryWithTeam {
public:
  using TQueryWithTeam::TQueryWithTeam;
  bool KeepUnit(const TBaseUnite &unit) const override;
};

// The unit's team is another one; with no query team, the unit has one.
class TQueryTeamDifferent final : public TQueryWithTeam {
public:
  using TQueryWithTeam::TQueryWithTeam;
  bool KeepUnit(const TBaseUnite &unit) const override;
};

// The two teams are allied; false when either is missing.
class TQueryTeamAllie final : public TQueryWithTeam {
public:
  using TQueryWithTeam::TQueryWithTeam;
  bool KeepUnit(const TBaseUnite &unit) const override;
};

// The two teams are enemies; false when either is missing.
class TQueryTeamEnnemi final : public TQueryWithTeam {
public:
  using TQueryWithTeam::TQueryWithTeam;
  bool KeepUnit(const TBaseUnite &unit) const override;
};

// Base of the flag queries: a 128-bit set.
class TQueryWithFlags : public TQuery {
public:
  explicit TQueryWithFlags(const TFlagSet &flags) : Flags(flags) {}
  const TFlagSet &GetQueryFlags() const { return Flags; }

private:
  TFlagSet Flags;
};

// Every flag of the set is set on the unit.
class TQueryAllFlags final : public TQueryWithFlags {
public:
  using TQueryWithFlags::TQueryWithFlags;
  bool KeepUnit(const TBaseUnite &unit) const override;
};

// Some flag of the set is set on the unit.
class TQueryAnyFlags final : public TQueryWithFlags {
public:
  using TQueryWithFlags::TQueryWithFlags;
  bool KeepUnit(const TBaseUnite &unit) const override;
};

// The inner query answers false.
class TQueryNot final : public TQuery {
public:
  // The inner query must not be null (MakeQueryNot refuses one).
  explicit TQueryNot(TQuery *inner) : Inner(inner) {}
  bool KeepUnit(const TBaseUnite &unit) const override;

private:
  TQueryRef Inner;
};

// A list of queries held by And and Or.
class TQueryComposite : public TQuery {
public:
  explicit TQueryComposite(const evector<TQuery *> &queries);
  const evector<TQueryRef> &GetQueries() const { return Queries; }

private:
  evector<TQueryRef> Queries;
};

// Every query keeps the unit (in list order, stopping at the first refusal); an empty list keeps
// every unit.
class TQueryAnd final : public TQueryComposite {
public:
  using TQueryComposite::TQueryComposite;
  bool KeepUnit(const TBaseUnite &unit) const override;
};

// Some query keeps the unit (in list order, stopping at the first); an empty list keeps none.
class TQueryOr final : public TQueryComposite {
public:
  using TQueryComposite::TQueryComposite;
  bool KeepUnit(const TBaseUnite &unit) const override;
};

// QueryNot of the scripts: a Not of the query, or null (refused) for no query.
TQueryNot *MakeQueryNot(TQuery *inner);

} // namespace Qelvane::IA
