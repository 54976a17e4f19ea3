#include "network/NetworkPacketWriter.h"

#include "network/transport/NetworkHooks.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace Qelvane::Network {
namespace {

constexpr std::uint32_t kPayloadOffset = sizeof(TNetworkPacket);
// The header's share of the block as the writer counts it (the count word is extra).
constexpr std::uint32_t kBlockHeader = TNetworkPacket::kHeaderSize;

std::uint32_t RoundedBlockSize(std::uint64_t bytes) {
  const std::uint64_t rounded = (bytes + TNetworkPacketWriter::kBlockGranularity - 1) /
                                TNetworkPacketWriter::kBlockGranularity *
                                TNetworkPacketWriter::kBlockGranularity;
  if (rounded > std::numeric_limits<std::uint32_t>::max() - TNetworkPacket::kCountSize) {
    throw std::length_error("network packet writer: block too large");
  }
  return static_cast<std::uint32_t>(rounded);
}

} // namespace

TNetworkPacketWriter::TNetworkPacketWriter(std::uint32_t sizeHint) {
  const std::uint32_t blockSize = RoundedBlockSize(std::uint64_t(sizeHint) + kBlockHeader);
  Block = static_cast<std::uint8_t *>(NetworkAllocate(TNetworkPacket::kCountSize + blockSize));
  std::memset(Block, 0, kPayloadOffset);
  Position = Block + kPayloadOffset;
  End = Block + TNetworkPacket::kCountSize + blockSize;
}

TNetworkPacketWriter::~TNetworkPacketWriter() {
  NetworkFree(Block);
}

void TNetworkPacketWriter::Grow(std::uint32_t needed) {
  if (Block == nullptr) {
    // Emptied by Finish: a new block of the default size, or larger.
    const std::uint32_t blockSize =
        RoundedBlockSize(std::uint64_t(kBlockHeader) + std::max(needed, kDefaultSizeHint));
    Block = static_cast<std::uint8_t *>(NetworkAllocate(TNetworkPacket::kCountSize + blockSize));
    std::memset(Block, 0, kPayloadOffset);
    Position = Block + kPayloadOffset;
    End = Block + TNetworkPacket::kCountSize + blockSize;
    return;
  }
  const std::uint32_t used =
      static_cast<std::uint32_t>(Position - Block) - TNetworkPacket::kCountSize;
  const std::uint64_t twice = std::uint64_t(GetBlockSize()) * 2;
  const std::uint64_t wanted = std::max<std::uint64_t>(twice, std::uint64_t(used) + needed);
  const std::uint32_t blockSize = RoundedBlockSize(wanted);
  Block =
      static_cast<std::uint8_t *>(NetworkReallocate(Block, TNetworkPacket::kCountSize + blockSize));
  Position = Block + TNetworkPacket::kCountSize + used;
  End = Block + TNetworkPacket::kCountSize + blockSize;
}

TNetworkPacketRef TNetworkPacketWriter::Finish(std::uint8_t channel) {
  if (Block == nullptr || GetSize() > std::numeric_limits<std::uint16_t>::max()) {
    return TNetworkPacketRef();
  }
  auto *packet = new (Block) TNetworkPacket(static_cast<std::uint16_t>(GetSize()), channel);
  Block = Position = End = nullptr;
  return TNetworkPacketRef(packet);
}

const std::uint8_t *TNetworkPacketWriter::GetData() const {
  return Block != nullptr ? Block + kPayloadOffset : nullptr;
}

std::uint32_t TNetworkPacketWriter::GetSize() const {
  return Block != nullptr ? static_cast<std::uint32_t>(Position - (Block + kPayloadOffset)) : 0;
}

std::uint32_t TNetworkPacketWriter::GetBlockSize() const {
  return Block != nullptr ? static_cast<std::uint32_t>(End - Block) - TNetworkPacket::kCountSize
                          : 0;
}

void TNetworkPacketWriter::Clear() {
  if (Block != nullptr) {
    Position = Block + kPayloadOffset;
  }
}

} // namespace Qelvane::Network
