// The base unit's part of a save: it follows the modular unit's part and is followed by nothing.
#include "ia/unit/BaseUnite.h"

#include "core/files/Stream.h"
#include "ia/GameType.h"
#include "ia/data/Networkable.h"
#include "ia/save/StreamSaveReader.h"
#include "ia/save/SaveVector.h"
#include "ia/save/StreamSaveWriter.h"
#include "ia/modular/MorphManager.h"
#include "ia/world/World.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace Qelvane::IA {
namespace {

// Bytes of one incoming-damage pair: shooter key and announced damage.
constexpr std::uint32_t kIncomingPairBytes = 8;
// Bytes of one UTF-16 code unit.
constexpr std::uint32_t kCodeUnitBytes = 2;

// The saveable identifier of a killable object, 0 for none.
std::int32_t ReferenceOf(TKillable *object) {
  auto *saveable = dynamic_cast<TAbstractSaveable *>(object);
  return saveable != nullptr ? saveable->GetObjectId() : 0;
}

// The unit a saved reference names, null for 0 or an identifier of none.
TBaseUnite *ResolveUnit(std::int32_t id) {
  TWorld *world = TWorld::GetInstance();
  if (id == 0 || world == nullptr) {
    return nullptr;
  }
  return dynamic_cast<TBaseUnite *>(world->GetNetworkPersistenceDatabase().Find(id));
}

// The saved tick of an automatic behaviour that does not wait.
constexpr std::int32_t kNoComportementAutoWait = -1;

void WriteSavedBool(TSaveWriter &writer, bool value) {
  writer.WriteValue(static_cast<std::uint8_t>(value ? 1 : 0));
}

} // namespace

void TBaseUnite::FillSimulationState(TSaveWriter &writer) const {
  for (std::uint32_t word = 0; word < TFlagSet::kFlagCount / 32; ++word) {
    writer.WriteValue<std::uint32_t>(Flags.GetWord(word));
  }
  for (const std::int32_t kind : Blindage) {
    writer.WriteValue(kind);
  }
  for (const float damage : DamageDealtPerCamp) {
    writer.WriteValue(damage);
  }
  writer.WriteValue(CurrentOrderType);
  WriteSavedBool(writer, OrderByte1);
  WriteSavedBool(writer, OrderByte2);
  writer.WriteValue(TemporaryMarkTick);
  WriteSavedBool(writer, KillRequested);
  WriteSavedBool(writer, GestionOrientation);
  WriteSavedBool(writer, GroupFollowFlag);
  writer.WriteValue(GroupFollowAdvance);
  const bool waiting = ComportementAutoTimer != nullptr && ComportementAutoTimer->IsScheduled();
  writer.WriteValue(waiting ? ComportementAutoTimer->GetDue() : kNoComportementAutoWait);
}

bool TBaseUnite::LoadSimulationState(TSaveReader &reader) {
  TFlagSet flags;
  for (std::uint32_t word = 0; word < TFlagSet::kFlagCount / 32; ++word) {
    const std::uint32_t bits = reader.ReadValue<std::uint32_t>();
    for (std::uint32_t bit = 0; bit < 32; ++bit) {
      flags.Set(word * 32 + bit, (bits >> bit & 1u) != 0);
    }
  }
  std::int32_t blindage[5] = {};
  for (std::int32_t &kind : blindage) {
    kind = reader.ReadValue<std::int32_t>();
  }
  float damage[kMaxTeams] = {};
  for (float &value : damage) {
    value = reader.ReadValue<float>();
  }
  const std::int32_t orderType = reader.ReadValue<std::int32_t>();
  const bool orderByte1 = reader.ReadValue<std::uint8_t>() != 0;
  const bool orderByte2 = reader.ReadValue<std::uint8_t>() != 0;
  const std::int32_t markTick = reader.ReadValue<std::int32_t>();
  const bool killRequested = reader.ReadValue<std::uint8_t>() != 0;
  const bool orientation = reader.ReadValue<std::uint8_t>() != 0;
  const bool followFlag = reader.ReadValue<std::uint8_t>() != 0;
  const float followAdvance = reader.ReadValue<float>();
  const std::int32_t resumeAt = reader.ReadValue<std::int32_t>();
  if (reader.HasFailed()) {
    return false;
  }
  Flags = flags;
  std::copy(std::begin(blindage), std::end(blindage), std::begin(Blindage));
  std::copy(std::begin(damage), std::end(damage), std::begin(DamageDealtPerCamp));
  CurrentOrderType = orderType;
  OrderByte1 = orderByte1;
  OrderByte2 = orderByte2;
  TemporaryMarkTick = markTick;
  KillRequested = killRequested;
  GestionOrientation = orientation;
  GroupFollowFlag = followFlag;
  GroupFollowAdvance = followAdvance;
  ComportementAutoTimer.reset();
  CanDoComportementAuto = true;
  const TWorld *world = TWorld::GetInstance();
  const std::int32_t now = world != nullptr ? world->GetTimeDeterministe() : 0;
  // A pending wait is due at the saved tick or later (a task due at the current tick runs with the
  // next one); it resumes at its tick.
  if (resumeAt != kNoComportementAutoWait && resumeAt >= now) {
    CanDoComportementAuto = false;
    ComportementAutoTimer = std::make_unique<
        TTaskIADeterministeCallbackItem<TBaseUnite, &TBaseUnite::SetCanDoComportementAuto_OK>>(this);
    ComportementAutoTimer->Schedule(resumeAt - now);
  }
  return true;
}

void TBaseUnite::FillState(TStream &stream) {
  TModularUnitInstance::FillState(stream);
  TStreamSaveWriter writer(stream);
  WriteSavedVector(writer, SpawnPosition);
  WriteSavedVector(writer, OrderPosition);
  if (IncomingDamage != nullptr) {
    writer.WriteValue(IncomingDamage->Total);
    writer.WriteValue(static_cast<std::int32_t>(IncomingDamage->Shooters.size()));
    for (const auto &[key, damage] : IncomingDamage->Shooters) {
      writer.WriteValue(key);
      writer.WriteValue(damage);
    }
  } else {
    writer.WriteValue(0.0f);
    writer.WriteValue(std::int32_t{0});
  }
  writer.WriteValue(GroupNumber);
  // Only units of a kind that changes form have one, both when saved and when loaded.
  if (GameplayListener != nullptr) {
    GameplayListener->FillState(writer);
  }
  writer.WriteValue(static_cast<std::uint8_t>(IsOnGround));
  writer.WriteValue(static_cast<std::uint8_t>(ExtraByte));
  writer.WriteValue(SortilegeFactorA);
  writer.WriteValue(SortilegeFactorC);
  writer.WriteValue(SortilegeFactorB);
  writer.WriteValue(LimitA);
  writer.WriteValue(LimitB);
  writer.WriteValue(static_cast<std::uint8_t>(Moving));
  writer.WriteValue(ReferenceOf(Snap.GetTarget()));
  // Always written (0 for none), so that a reader knows whether one follows.
  writer.WriteValue(ReferenceOf(SnappedUnit.GetTarget()));
  writer.WriteValue(InfluenceValue);
  writer.WriteValue(static_cast<std::uint8_t>(CorpseCreated));
  if (IsKordane()) {
    writer.WriteValue(static_cast<std::int32_t>(Name.size()));
    for (std::uint32_t i = 0; i < Name.size(); ++i) {
      writer.WriteValue(static_cast<std::uint16_t>(Name[i]));
    }
  }
}

void TBaseUnite::LoadState(TStream &stream) { (void)TryLoadUnitState(stream); }

bool TBaseUnite::TryLoadUnitState(TStream &stream) {
  if (!TryLoadState(stream)) {
    return false;
  }
  TStreamSaveReader reader(stream);
  SpawnPosition = ReadSavedVector(reader);
  OrderPosition = ReadSavedVector(reader);
  if (IncomingDamage == nullptr) {
    IncomingDamage = new TIncomingDamage();
  }
  IncomingDamage->Total = reader.ReadValue<float>();
  const std::int32_t pairs = reader.ReadValue<std::int32_t>();
  if (!reader.CheckCount(pairs, kIncomingPairBytes)) {
    return false;
  }
  for (std::int32_t i = 0; i < pairs; ++i) {
    const std::int32_t key = reader.ReadValue<std::int32_t>();
    IncomingDamage->Set(key, reader.ReadValue<float>());
  }
  WeaponManager = FindModuleAs<IUnitWeaponManager>("WeaponManager");
  GroupNumber = reader.ReadValue<std::int32_t>();
  if (GameplayListener != nullptr && !GameplayListener->LoadState(reader)) {
    return false;
  }
  IsOnGround = reader.ReadValue<std::uint8_t>() != 0;
  ExtraByte = reader.ReadValue<std::uint8_t>() != 0;
  StateMachine = FindModuleAs<IUnitStateMachine>("StateMachine");
  SortilegeFactorA = reader.ReadValue<float>();
  SortilegeFactorC = reader.ReadValue<float>();
  SortilegeFactorB = reader.ReadValue<float>();
  LimitA = reader.ReadValue<float>();
  LimitB = reader.ReadValue<float>();
  Moving = reader.ReadValue<std::uint8_t>() != 0;
  Snap = ResolveUnit(reader.ReadValue<std::int32_t>());
  SnappedUnit = ResolveUnit(reader.ReadValue<std::int32_t>());
  InfluenceValue = reader.ReadValue<std::int32_t>();
  CorpseCreated = reader.ReadValue<std::uint8_t>() != 0;
  if (IsKordane()) {
    const std::int32_t count = reader.ReadValue<std::int32_t>();
    if (!reader.CheckCount(count, kCodeUnitBytes)) {
      return false;
    }
    std::u16string text;
    for (std::int32_t i = 0; i < count; ++i) {
      text.push_back(static_cast<char16_t>(reader.ReadValue<std::uint16_t>()));
    }
    Name = TQelString<char16_t>(text.data(), text.size());
  }
  return !reader.HasFailed();
}

} // namespace Qelvane::IA
