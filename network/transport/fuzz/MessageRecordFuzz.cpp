// Fuzzes the unpacking of every message record and list of the online protocol: the first byte
// picks the record, the rest are its bytes. Whatever decodes must have stayed within the bytes,
// hold terminated texts, and pack again (where the client packs that record) to exactly the bytes
// it was read from.
#include "network/transport/MessageRecords.h"
#include "network/transport/Packing.h"

#include "core/testsupport/fuzz/FuzzSupport.h"

#include <cstring>
#include <string>

namespace Qelvane::Fuzz {
namespace {

using namespace Network;

enum TRecordKind : std::uint8_t {
  kSystemMessage,
  kSystemMessage64,
  kFriendServerAddress,
  kLobbyInfo,
  kBrowsingReply,
  kConnectionAccept,
  kUserIdAndName,
  kStatisticsWriteResult,
  kSessionCreated,
  kInvitation,
  kLeaderboardResult,
  kLeaderboardRow,
  kGeneralInfo,
  kAuthenticationChallenge,
  kStatisticsResult,
  kSingleValues,
  kRecordKinds
};

std::string Seed(TRecordKind kind, const std::uint8_t *bytes, std::uint32_t size) {
  return std::string(1, char(kind)) + std::string(reinterpret_cast<const char *>(bytes), size);
}

// The bytes the reader consumed, packed again, must be those bytes.
template <class TPack>
void CheckRepacks(const std::uint8_t *data, const TFixedBufferReader &reader, TPack pack) {
  std::uint8_t buffer[512];
  TFixedBufferWriter writer(buffer, sizeof buffer);
  QEL_FUZZ_CHECK(pack(writer) == kPackSuccess);
  QEL_FUZZ_CHECK(writer.GetPosition() == reader.GetPosition());
  QEL_FUZZ_CHECK(std::memcmp(buffer, data, writer.GetPosition()) == 0);
}

bool IsTerminatedWithin(const char *text, std::size_t size) {
  return std::memchr(text, '\0', size) != nullptr;
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  std::uint8_t buffer[512];
  {
    TFixedBufferWriter writer(buffer, sizeof buffer);
    PackSystemMessage(writer, ZmxSystemMessage{1, 2, 3, 4, 5, 6});
    seeds.Add("system", Seed(kSystemMessage, buffer, writer.GetPosition()));
  }
  {
    TFixedBufferWriter writer(buffer, sizeof buffer);
    PackLobbyInfo(writer, TLobbyInfo{7, 8, 9, "a lobby"});
    seeds.Add("lobby", Seed(kLobbyInfo, buffer, writer.GetPosition()));
  }
  {
    TFixedBufferWriter writer(buffer, sizeof buffer);
    PackInvitation(writer, TInvitation{1, 0x0102030405060708});
    seeds.Add("invitation", Seed(kInvitation, buffer, writer.GetPosition()));
  }
  {
    TFixedBufferWriter writer(buffer, sizeof buffer);
    const std::string text = "statistics";
    const std::string value = "v";
    std::uint8_t name[kNamedBlockNameSize] = {'n'};
    Pack(writer, "QQsQQL#vs#vs", 1, 2, &text, 3, 4, 2u, kNamedBlockNameSize, name, &value,
         kNamedBlockNameSize, name, &value);
    seeds.Add("statistics", Seed(kStatisticsResult, buffer, writer.GetPosition()));
  }
  {
    TFixedBufferWriter writer(buffer, sizeof buffer);
    std::uint8_t salt[kChallengeSaltSize] = {1, 2, 3};
    std::uint8_t nonce[kChallengeNonceSize] = {4};
    Pack(writer, "B#v#vL", 10, kChallengeSaltSize, salt, kChallengeNonceSize, nonce, 0);
    seeds.Add("challenge", Seed(kAuthenticationChallenge, buffer, writer.GetPosition()));
  }
  {
    TFixedBufferWriter writer(buffer, sizeof buffer);
    Pack(writer, "Q#c", 77, kNameTextSize, "Player");
    seeds.Add("name", Seed(kUserIdAndName, buffer, writer.GetPosition()));
  }
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane::Network;
  using namespace Qelvane::Fuzz;
  if (size < 1 || size > 4096) {
    return 0;
  }
  const auto kind = static_cast<TRecordKind>(data[0] % kRecordKinds);
  const std::uint8_t *bytes = data + 1;
  const auto length = static_cast<std::uint32_t>(size - 1);
  TFixedBufferReader reader(bytes, length);
  switch (kind) {
  case kSystemMessage: {
    ZmxSystemMessage record;
    if (UnpackSystemMessage(reader, record)) {
      CheckRepacks(bytes, reader, [&](IBufferWriter &w) { return PackSystemMessage(w, record); });
    }
    break;
  }
  case kSystemMessage64: {
    TSystemMessage64 record;
    UnpackSystemMessage64(reader, record);
    break;
  }
  case kFriendServerAddress: {
    TFriendServerAddress record;
    UnpackFriendServerAddress(reader, record);
    break;
  }
  case kLobbyInfo: {
    TLobbyInfo record;
    if (UnpackLobbyInfo(reader, record)) {
      QEL_FUZZ_CHECK(IsTerminatedWithin(record.Text, sizeof record.Text));
      // A text with a zero inside packs shorter than it was read: only clean texts repack.
      if (std::strlen(record.Text) + 11 == reader.GetPosition()) {
        CheckRepacks(bytes, reader, [&](IBufferWriter &w) { return PackLobbyInfo(w, record); });
      }
    }
    break;
  }
  case kBrowsingReply: {
    TBrowsingReply record;
    if (UnpackBrowsingReply(reader, record)) {
      QEL_FUZZ_CHECK(IsTerminatedWithin(record.Text, sizeof record.Text));
    }
    break;
  }
  case kConnectionAccept: {
    TConnectionAccept record;
    UnpackConnectionAccept(reader, record);
    break;
  }
  case kUserIdAndName: {
    TUserIdAndName record;
    if (UnpackUserIdAndName(reader, record)) {
      QEL_FUZZ_CHECK(IsTerminatedWithin(record.Name, sizeof record.Name));
    }
    break;
  }
  case kStatisticsWriteResult: {
    bool written = false;
    if (UnpackStatisticsWriteResult(reader, written)) {
      QEL_FUZZ_CHECK(written == (bytes[0] != 0));
    }
    break;
  }
  case kSessionCreated: {
    TSessionCreated record;
    UnpackSessionCreated(reader, record);
    break;
  }
  case kInvitation: {
    TInvitation record;
    if (UnpackInvitation(reader, record)) {
      CheckRepacks(bytes, reader, [&](IBufferWriter &w) { return PackInvitation(w, record); });
    }
    break;
  }
  case kLeaderboardResult: {
    TLeaderboardResult record;
    UnpackLeaderboardResult(reader, record);
    break;
  }
  case kLeaderboardRow: {
    TLeaderboardRow record;
    UnpackLeaderboardRow(reader, record);
    break;
  }
  case kGeneralInfo: {
    TGeneralInfo record;
    UnpackGeneralInfo(reader, record);
    break;
  }
  case kAuthenticationChallenge: {
    TAuthenticationChallenge record;
    UnpackAuthenticationChallenge(reader, record);
    break;
  }
  case kStatisticsResult: {
    TStatisticsResult record;
    if (UnpackStatisticsResult(reader, record)) {
      std::size_t carried = 40 + record.Text.size(); // "QQsQQ" and the count
      for (const TNamedBlock &block : record.Blocks) {
        carried += kNamedBlockNameSize + 4 + block.Value.size();
      }
      QEL_FUZZ_CHECK(carried == reader.GetPosition());
    }
    QEL_FUZZ_CHECK(record.Blocks.capacity() <= length / (kNamedBlockNameSize + 4) + 1);
    break;
  }
  case kSingleValues: {
    std::uint8_t b;
    std::uint16_t h;
    std::uint32_t i;
    std::uint64_t q;
    if (UnpackByte(reader, b) && UnpackUInt16(reader, h) && UnpackUInt32(reader, i) &&
        UnpackUInt64(reader, q)) {
      CheckRepacks(bytes, reader, [&](IBufferWriter &w) {
        return PackByte(w, b) | PackUInt16(w, h) | PackUInt32(w, i) | PackUInt64(w, q);
      });
    }
    break;
  }
  case kRecordKinds:
    break;
  }
  QEL_FUZZ_CHECK(reader.GetPosition() <= length);
  return 0;
}
