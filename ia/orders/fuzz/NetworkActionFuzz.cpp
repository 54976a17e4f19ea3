// Fuzzes the player-command reader on packets a peer sends: every command read from any bytes
// stays inside the packet, and written again gives the bytes it consumed (but for the reserved
// bytes of order parameters, which readers ignore and writers set to 0).
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/orders/tests/NetworkActionSamples.h"
#include "network/NetworkPacketReader.h"

#include <memory>
#include <string>

namespace Qelvane::Fuzz {

void WriteSeeds(TSeedWriter &seeds) {
  std::string all;
  for (const auto &sample : IA::NetworkActionSamples::MakeAll()) {
    const std::vector<std::uint8_t> bytes = IA::NetworkActionSamples::BytesOf(*sample);
    const std::string one(bytes.begin(), bytes.end());
    seeds.Add("command" + std::to_string(int(sample->GetType())), one);
    all += one;
  }
  seeds.Add("every-command", all);
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  if (size > 0xFFFFFFFFu) {
    return 0;
  }
  Network::TNetworkPacketReader reader(data, static_cast<std::uint32_t>(size));
  for (;;) {
    const std::uint32_t start = reader.GetPosition();
    const std::unique_ptr<IA::TNetworkAction> action = IA::TNetworkAction::Read(reader);
    QEL_FUZZ_CHECK(reader.GetPosition() <= size);
    if (action == nullptr) {
      return 0;
    }
    QEL_FUZZ_CHECK(reader.GetPosition() > start);
    const std::vector<std::uint8_t> rewritten = IA::NetworkActionSamples::BytesOf(*action);
    QEL_FUZZ_CHECK(rewritten.size() == reader.GetPosition() - start);
    for (std::size_t i = 0; i < rewritten.size(); ++i) {
      QEL_FUZZ_CHECK(rewritten[i] == data[start + i] || rewritten[i] == 0);
    }
  }
}
