// Fuzzes the land-vehicle handler's load, which reads saved games: any bytes load a whole record
// or fail, never reading past the bytes, reserving room for a damaged count or taking an unknown
// target; what loaded saves again to bytes that load the same.
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/movement/MouvementHandlerLandVehicle.h"
#include "ia/save/SavedBytes.h"

#include <cstdint>
#include <string>

namespace Qelvane::Fuzz {

namespace {

std::string LandVehicleFuzzBytes(const IA::TMouvementHandlerLandVehicle &handler) {
  return IA::SaveToBytes([&](IA::TSaveWriter &writer) { handler.FillHandlerState(writer); });
}

std::string LandVehicleFuzzReload(const std::uint8_t *data, std::size_t size, bool &loaded) {
  IA::TBytesSaveReader bytes(data, size);
  IA::TMouvementHandlerLandVehicle handler(nullptr);
  loaded = handler.LoadHandlerState(bytes.Get());
  return loaded ? LandVehicleFuzzBytes(handler) : std::string();
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  IA::TMouvementHandlerLandVehicle handler(nullptr);
  seeds.Add("fresh", LandVehicleFuzzBytes(handler));
  // On its way to a point: a target, waypoints, progress and queued events.
  handler.SetStateForTest(IA::TMovementState::Stopped);
  handler.SetVehicleStateForTest(IA::TLandVehicleState{{100, 200}, {0, 0}, 0.5f, 0.0f});
  handler.SetTarget(handler.CreatePositionTarget(Vector3{4000, 200, 0}, 1, 0), false, false,
                    Vector3{4000, 200, 0}, 3);
  std::uint8_t flag = 0;
  handler.Step(flag);
  seeds.Add("following", LandVehicleFuzzBytes(handler));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Qelvane::Fuzz::CheckReloadIsStable(data, size, Qelvane::Fuzz::LandVehicleFuzzReload);
  return 0;
}
