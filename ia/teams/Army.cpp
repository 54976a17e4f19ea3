#include "ia/teams/Army.h"

#include "ia/gameplay/UniteDescriptor.h"
#include "ia/save/StreamSaveReader.h"
#include "ia/save/StreamSaveWriter.h"

#include <cmath>

namespace Qelvane::IA {

TArmy::TArmy(const TArmy *other) {
  if (other != nullptr) {
    Entries = other->Entries;
  }
}

TArmy::TEntry *TArmy::Find(const TUniteDescriptor *kind) {
  for (TEntry &entry : Entries) {
    if (entry.Kind == kind) {
      return &entry;
    }
  }
  return nullptr;
}

const TArmy::TEntry *TArmy::Find(const TUniteDescriptor *kind) const {
  return const_cast<TArmy *>(this)->Find(kind);
}

void TArmy::Add(const TUniteDescriptor *kind, float count) {
  if (kind == nullptr) {
    return;
  }
  if (TEntry *entry = Find(kind)) {
    entry->Count += count;
  } else {
    Entries.push_back(TEntry{kind, count});
  }
}

void TArmy::Remove(const TUniteDescriptor *kind, float count) {
  for (std::uint32_t i = 0; i < Entries.size(); ++i) {
    if (Entries[i].Kind != kind) {
      continue;
    }
    if (count >= Entries[i].Count) {
      Entries.EraseAt(i);
    } else {
      Entries[i].Count -= count;
    }
    return;
  }
}

void TArmy::AddArmy(const TArmy &other) {
  if (&other == this) {
    const evector<TEntry> copy = other.Entries;
    for (const TEntry &entry : copy) {
      Add(entry.Kind, entry.Count);
    }
    return;
  }
  for (const TEntry &entry : other.Entries) {
    Add(entry.Kind, entry.Count);
  }
}

float TArmy::GetCount(const TUniteDescriptor *kind) const {
  const TEntry *entry = Find(kind);
  return entry != nullptr ? entry->Count : 0.0f;
}

float TArmy::GetTotalPrice() const {
  float total = 0.0f;
  for (const TEntry &entry : Entries) {
    total += float(entry.Kind->GetPriceForLevel(0, nullptr)) * entry.Count;
  }
  return total;
}

bool TArmy::HasFlag(std::uint32_t flag) const {
  for (const TEntry &entry : Entries) {
    if (entry.Kind->HasFlag(flag)) {
      return true;
    }
  }
  return false;
}

bool TArmy::HasArmedKind() const {
  for (const TEntry &entry : Entries) {
    if (entry.Kind->HasWeaponDescriptor()) {
      return true;
    }
  }
  return false;
}

std::int32_t TArmy::GetRoundedUpCount() const {
  std::int32_t total = 0;
  for (const TEntry &entry : Entries) {
    total += std::int32_t(std::ceil(entry.Count));
  }
  return total;
}

bool TArmy::Equals(const TArmy &other) const {
  if (GetRoundedUpCount() != other.GetRoundedUpCount()) {
    return false;
  }
  for (const TEntry &entry : Entries) {
    if (entry.Count != other.GetCount(entry.Kind)) {
      return false;
    }
  }
  return true;
}

void TArmy::FillState(TSaveWriter &writer) const {
  writer.WriteValue<std::int32_t>(std::int32_t(Entries.size()));
  for (const TEntry &entry : Entries) {
    TUniteDescriptor::SaveReference(entry.Kind, writer);
    writer.WriteValue<float>(entry.Count);
  }
}

void TArmy::FillState(TStream &stream) const {
  TStreamSaveWriter writer(stream);
  FillState(writer);
}

bool TArmy::LoadState(TStreamSaveReader &reader) {
  const std::int32_t count = reader.ReadValue<std::int32_t>();
  if (!reader.CheckCount(count, kSavedEntryBytes)) {
    return false;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    // A kind that left the data answers null: every operation reads the kind, so the entry goes.
    const TUniteDescriptor *kind = TUniteDescriptor::LoadFromSave_IFP(reader);
    const float unitCount = reader.ReadValue<float>();
    if (reader.HasFailed() || !std::isfinite(unitCount)) {
      return false;
    }
    Add(kind, unitCount);
  }
  return !reader.HasFailed();
}

bool TArmy::LoadState(TStream &stream) {
  TStreamSaveReader reader(stream);
  return LoadState(reader);
}

} // namespace Qelvane::IA
