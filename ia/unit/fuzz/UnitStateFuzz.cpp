// Fuzzes the base unit's load, which reads saved games from disk: damaged unit states are refused
// or loaded, never reading past their bytes, and a state that loaded saves bytes that load again
// into the same bytes.
#include "core/files/MemoryStream.h"
#include "core/platform/Thread.h"
#include "core/runtime/ThreadIdentity.h"
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/GameType.h"
#include "ia/settlement/MaskorrMessageDispatcher.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/ModularUnitIdAllocatorBank.h"
#include "ia/world/World.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Qelvane::Fuzz {

using namespace IA;
namespace {

// What a unit's load meets in a battle of the tactical game: a world, a unit bank and the typed
// message dispatcher, made once for the whole run and kept to the end of the process.
struct UnitStateFuzzWorld {
  UnitStateFuzzWorld() {
    SetSimulationThreadId(Platform::CurrentThreadId());
    SetGameType(kGameTypeKordane);
    World = std::make_unique<TWorld>();
    TModularUnitIdAllocatorBank::Create(nullptr);
    Dispatcher = std::make_unique<TMaskorrMessageDispatcher>();
  }
  std::unique_ptr<TWorld> World;
  std::unique_ptr<TMaskorrMessageDispatcher> Dispatcher;
};

UnitStateFuzzWorld &UnitStateFuzzSetUp() {
  static UnitStateFuzzWorld *world = new UnitStateFuzzWorld();
  return *world;
}

std::string UnitStateFuzzBytes(TBaseUnite &unit) {
  TMemoryStream stream;
  unit.FillState(stream);
  const auto *data = static_cast<const char *>(stream.GetData());
  return std::string(data, data + stream.GetSize());
}

// The unit read from the bytes, saved again; false when the load refused them.
bool UnitStateFuzzReload(const void *data, std::size_t size, std::string &resaved) {
  TMemoryStream stream;
  stream.Write(data, static_cast<std::uint32_t>(size));
  stream.SetPosition(0);
  TBaseUnite unit(std::uint32_t{0});
  if (!unit.TryLoadUnitState(stream)) {
    return false;
  }
  resaved = UnitStateFuzzBytes(unit);
  return true;
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  UnitStateFuzzSetUp();
  TBaseUnite plain(true);
  plain.SetName(TQelString<char16_t>(u"A"));
  seeds.Add("plain", UnitStateFuzzBytes(plain));

  TBaseUnite created(true);
  created.InitForSave(nullptr, nullptr, Vector3{10.0f, 20.0f, 0.0f}, 1.5f);
  created.SetName(TQelString<char16_t>(u"Bertin"));
  created.SetGroupNumber(3);
  created.SetSpawnPosition(Vector3{1.0f, 2.0f, 3.0f});
  if (TIncomingDamage *incoming = created.GetIncomingDamage()) {
    incoming->Total = 4.5f;
    incoming->Set(7, 2.5f);
    incoming->Set(9, 2.0f);
  }
  seeds.Add("created", UnitStateFuzzBytes(created));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  if (size > 0xFFFFFFFFu) {
    return 0;
  }
  Fuzz::UnitStateFuzzSetUp();
  std::string resaved;
  if (!Fuzz::UnitStateFuzzReload(data, size, resaved)) {
    return 0;
  }
  std::string again;
  QEL_FUZZ_CHECK(Fuzz::UnitStateFuzzReload(resaved.data(), resaved.size(), again));
  QEL_FUZZ_CHECK(again == resaved);
  return 0;
}
