// Fuzzes the movement handlers' load, which reads saved units: the first byte picks the record
// (even: a handler with nothing of its own, odd: a corpse with its slide), the rest is the
// record. A record that does not read whole, or whose counts exceed its bytes, is refused with
// the handler as it was; whatever loads saves again to bytes that load the same.
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/movement/MouvementHandler_Barycentre.h"
#include "ia/movement/MouvementHandler_Cadavre.h"
#include "ia/save/SavedBytes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Qelvane::Fuzz {

namespace {

std::string HandlerFuzzBytes(const IA::TMouvementHandler &handler) {
  return IA::SaveToBytes([&](IA::TSaveWriter &writer) { handler.FillHandlerState(writer); });
}

std::unique_ptr<IA::TMouvementHandler> MakeFuzzHandler(bool corpse) {
  if (corpse) {
    return std::make_unique<IA::TMouvementHandler_Cadavre>(nullptr);
  }
  return std::make_unique<IA::TMouvementHandler_Barycentre>(nullptr);
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  IA::TMouvementHandler_Barycentre plain(nullptr);
  seeds.Add("fresh", std::string(1, '\0') + HandlerFuzzBytes(plain));
  plain.SetSpeedModifier(3, 0.5f);
  plain.SetSpeedModifierSuppressed(4, true);
  plain.SetRotationModifier(11, 1.5f);
  for (std::int32_t i = 0; i < 6; ++i) {
    plain.GetData().Events.AddEvent(IA::kTargetAccepted, i);
  }
  seeds.Add("modified", std::string(1, '\0') + HandlerFuzzBytes(plain));
  IA::TMouvementHandler_Cadavre corpse(nullptr);
  corpse.SetSlide({20, 0, 0}, 20.0f);
  seeds.Add("corpse", std::string(1, '\1') + HandlerFuzzBytes(corpse));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  if (size == 0 || size > 0xFFFFFFFFu) {
    return 0;
  }
  const bool corpse = (data[0] & 1u) != 0;
  const std::string fresh = Fuzz::HandlerFuzzBytes(*Fuzz::MakeFuzzHandler(corpse));
  Fuzz::CheckReloadIsStable(data + 1, size - 1, [&](const std::uint8_t *bytes, std::size_t count,
                                                    bool &loaded) {
    std::unique_ptr<IA::TMouvementHandler> handler = Fuzz::MakeFuzzHandler(corpse);
    IA::TBytesSaveReader reader(bytes, count);
    loaded = handler->LoadHandlerState(reader.Get());
    const std::string saved = Fuzz::HandlerFuzzBytes(*handler);
    QEL_FUZZ_CHECK(loaded || saved == fresh);
    return saved;
  });
  return 0;
}
