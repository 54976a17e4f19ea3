// The command reader on damaged packets: truncations, byte flips and forged list counts of every
// valid command. A read either refuses, or gives a command whose own writing is exactly the bytes
// it consumed; it never reads past the packet (the packet sits in a block of its exact size, so
// the sanitizers catch any overread) and never reserves more than the bytes left can carry.
#include "ia/orders/tests/NetworkActionSamples.h"
#include "network/NetworkPacketReader.h"

#include <gtest/gtest.h>

#include <memory>

namespace Qelvane::IA {
namespace {

// The capacity a read command's list may have: its size, or the in-place room.
template <class L> bool NetworkActionListFits(const L &list) {
  return list.capacity() <= std::max<std::uint32_t>(list.size(), kCommandListInPlace);
}

bool NetworkActionListsFit(const TNetworkAction &action) {
  if (auto *a = dynamic_cast<const TNetworkActionStop *>(&action)) {
    return NetworkActionListFits(a->Units);
  }
  if (auto *a = dynamic_cast<const TNetworkActionCreateGroup *>(&action)) {
    return NetworkActionListFits(a->Units) && NetworkActionListFits(a->Targets);
  }
  if (auto *a = dynamic_cast<const TNetworkActionGiveOrderStandard *>(&action)) {
    return NetworkActionListFits(a->Units) && NetworkActionListFits(a->Targets);
  }
  if (auto *a = dynamic_cast<const TNetworkActionChangeProduction *>(&action)) {
    return NetworkActionListFits(a->ProductionIds) && NetworkActionListFits(a->ProductionLines) &&
           NetworkActionListFits(a->First) && NetworkActionListFits(a->Second) &&
           NetworkActionListFits(a->Values);
  }
  if (auto *a = dynamic_cast<const TNetworkActionProductionUnite *>(&action)) {
    return NetworkActionListFits(a->Placements) && NetworkActionListFits(a->Values);
  }
  if (auto *a = dynamic_cast<const TNetworkActionKill *>(&action)) {
    return NetworkActionListFits(a->Units);
  }
  if (auto *a = dynamic_cast<const TNetworkActionCreateArmy *>(&action)) {
    return NetworkActionListFits(a->Units);
  }
  if (auto *a = dynamic_cast<const TNetworkActionDeactivateWeapon *>(&action)) {
    return a->Weapons.capacity() == a->Weapons.size();
  }
  if (auto *a = dynamic_cast<const TNetworkActionChangeAltitude *>(&action)) {
    return NetworkActionListFits(a->Units);
  }
  return true;
}

// Reads commands from the packet until one is refused; checks each one read.
void ReadDamagedPacket(const std::vector<std::uint8_t> &bytes) {
  std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
  std::copy(bytes.begin(), bytes.end(), block.get());
  Network::TNetworkPacketReader reader(block.get(), static_cast<std::uint32_t>(bytes.size()));
  for (;;) {
    const std::uint32_t start = reader.GetPosition();
    std::unique_ptr<TNetworkAction> action = TNetworkAction::Read(reader);
    ASSERT_LE(reader.GetPosition(), bytes.size());
    if (action == nullptr) {
      return;
    }
    const std::vector<std::uint8_t> consumed(bytes.begin() + start,
                                             bytes.begin() + reader.GetPosition());
    // Written back, the command gives the bytes it consumed, except the reserved bytes of order
    // parameters, which readers ignore and writers set to 0.
    const std::vector<std::uint8_t> rewritten = NetworkActionSamples::BytesOf(*action);
    ASSERT_EQ(rewritten.size(), consumed.size());
    for (std::size_t i = 0; i < consumed.size(); ++i) {
      ASSERT_TRUE(rewritten[i] == consumed[i] || rewritten[i] == 0) << i;
    }
    ASSERT_TRUE(NetworkActionListsFit(*action)) << int(action->GetType());
  }
}

TEST(NetworkActionReaderRobustnessTest, DamagedCommandsAreReadWhollyOrRefused) {
  for (const auto &sample : NetworkActionSamples::MakeAll()) {
    SCOPED_TRACE(int(sample->GetType()));
    const std::vector<std::uint8_t> bytes = NetworkActionSamples::BytesOf(*sample);
    // Every truncation, also followed by the start of another command.
    for (std::size_t size = 0; size <= bytes.size(); ++size) {
      std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + size);
      ReadDamagedPacket(cut);
      cut.insert(cut.end(), bytes.begin(), bytes.end());
      ReadDamagedPacket(cut);
    }
    // Flips of every bit pattern class in every byte.
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      for (std::uint8_t mask : {0x01, 0x80, 0xFF, 0x7F, 0x10}) {
        std::vector<std::uint8_t> flipped = bytes;
        flipped[at] ^= mask;
        ReadDamagedPacket(flipped);
      }
    }
    // Forged 32-bit values at every offset: huge, negative and just-too-large counts.
    for (std::size_t at = 1; at + 4 <= bytes.size(); ++at) {
      for (std::uint32_t forged : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0x00010000u,
                                   static_cast<std::uint32_t>(bytes.size())}) {
        std::vector<std::uint8_t> changed = bytes;
        for (int i = 0; i < 4; ++i) {
          changed[at + i] = static_cast<std::uint8_t>(forged >> (8 * i));
        }
        ReadDamagedPacket(changed);
      }
    }
  }
}

TEST(NetworkActionReaderRobustnessTest, PacketsOfManyCommandsStopAtTheFirstDamagedOne) {
  std::vector<std::uint8_t> packet;
  for (const auto &sample : NetworkActionSamples::MakeAll()) {
    const std::vector<std::uint8_t> bytes = NetworkActionSamples::BytesOf(*sample);
    packet.insert(packet.end(), bytes.begin(), bytes.end());
  }
  ReadDamagedPacket(packet);
  for (std::size_t at = 0; at < packet.size(); at += 3) {
    std::vector<std::uint8_t> damaged = packet;
    damaged[at] ^= 0xA5;
    ReadDamagedPacket(damaged);
    damaged.resize(at);
    ReadDamagedPacket(damaged);
  }
}

} // namespace
} // namespace Qelvane::IA
