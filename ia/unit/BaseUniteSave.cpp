// The base unit's part of a save: it follows the modular unit's part and is followed by nothing.
#include "ia/unit/BaseUnite.h"

#include "core/files/Stream.h"
#include "ia/GameType.h"
#include "ia/data/Networkable.h"
#include "ia/save/StreamSaveReader.h"
#include "ia/save/SaveVector.h"
#include "ia/save/StreamSaveWriter.h"
#include "ia/world/World.h"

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

} // namespace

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
