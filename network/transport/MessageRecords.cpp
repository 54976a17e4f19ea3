#include "network/transport/MessageRecords.h"

#include "network/transport/Packing.h"

namespace Qelvane::Network {
namespace {

// The fewest wire bytes of one element, which bound what a count from outside may announce.
constexpr std::uint32_t kNamedBlockWireMinimum = kNamedBlockNameSize + 4;

// A list count from the wire, refused when the remaining bytes cannot hold that many elements.
bool UnpackListCount(IBufferReader &reader, std::uint32_t smallestElement, std::uint32_t &count) {
  return Unpack(reader, "L", &count) == kPackSuccess &&
         count <= reader.GetRemainingSize() / smallestElement;
}

} // namespace

std::int32_t PackSystemMessage(IBufferWriter &writer, const ZmxSystemMessage &record) {
  return Pack(writer, "BBHLLL", record.Command, record.Parameter, record.Reserved, record.Value1,
              record.Value2, record.Value3);
}

bool UnpackSystemMessage(IBufferReader &reader, ZmxSystemMessage &record) {
  return Unpack(reader, "BBHLLL", &record.Command, &record.Parameter, &record.Reserved,
                &record.Value1, &record.Value2, &record.Value3) == kPackSuccess;
}

bool UnpackSystemMessage64(IBufferReader &reader, TSystemMessage64 &record) {
  return Unpack(reader, "BBHLLQ", &record.Command, &record.Parameter, &record.Reserved,
                &record.Value1, &record.Value2, &record.Value64) == kPackSuccess;
}

bool UnpackFriendServerAddress(IBufferReader &reader, TFriendServerAddress &record) {
  return Unpack(reader, "BLHL", &record.Result, &record.Address, &record.Port, &record.RequestId) ==
         kPackSuccess;
}

std::int32_t PackLobbyInfo(IBufferWriter &writer, const TLobbyInfo &record) {
  return Pack(writer, "LLB#c", record.Value1, record.Value2, record.Kind, kLobbyTextSize,
              record.Text);
}

bool UnpackLobbyInfo(IBufferReader &reader, TLobbyInfo &record) {
  return Unpack(reader, "LLB#c", &record.Value1, &record.Value2, &record.Kind, kLobbyTextSize,
                record.Text) == kPackSuccess;
}

bool UnpackBrowsingReply(IBufferReader &reader, TBrowsingReply &record) {
  return Unpack(reader, "L#c", &record.Value, kLobbyTextSize, record.Text) == kPackSuccess;
}

std::int32_t PackSearchElement(IBufferWriter &writer, const TSearchElement &record) {
  return Pack(writer, "LBBB#c", record.Key, record.Kind, record.Comparison, record.Flags,
              kLobbyTextSize, record.Text);
}

bool UnpackConnectionAccept(IBufferReader &reader, TConnectionAccept &record) {
  return Unpack(reader, "BQ", &record.Result, &record.UserId) == kPackSuccess;
}

std::int32_t PackName(IBufferWriter &writer, const char *name) {
  return Pack(writer, "#c", kNameTextSize, name);
}

bool UnpackUserIdAndName(IBufferReader &reader, TUserIdAndName &record) {
  return Unpack(reader, "Q#c", &record.UserId, kNameTextSize, record.Name) == kPackSuccess;
}

bool UnpackStatisticsWriteResult(IBufferReader &reader, bool &succeeded) {
  return Unpack(reader, "a", &succeeded) == kPackSuccess;
}

bool UnpackSessionCreated(IBufferReader &reader, TSessionCreated &record) {
  return Unpack(reader, "aLa", &record.Succeeded, &record.SessionId, &record.Host) == kPackSuccess;
}

std::int32_t PackInvitation(IBufferWriter &writer, const TInvitation &record) {
  return Pack(writer, "LQ", record.Value, record.UserId);
}

bool UnpackInvitation(IBufferReader &reader, TInvitation &record) {
  return Unpack(reader, "LQ", &record.Value, &record.UserId) == kPackSuccess;
}

bool UnpackLeaderboardResult(IBufferReader &reader, TLeaderboardResult &record) {
  return Unpack(reader, "bLLL", &record.Result, &record.Value1, &record.Value2, &record.Value3) ==
         kPackSuccess;
}

bool UnpackLeaderboardRow(IBufferReader &reader, TLeaderboardRow &record) {
  return Unpack(reader, "Q#vL", &record.UserId, kLeaderboardBlockSize, record.Name,
                &record.Value) == kPackSuccess;
}

bool UnpackGeneralInfo(IBufferReader &reader, TGeneralInfo &record) {
  std::uint32_t *v = record.Values;
  return Unpack(reader, "LLLLLLLLLLLLL", v, v + 1, v + 2, v + 3, v + 4, v + 5, v + 6, v + 7, v + 8,
                v + 9, v + 10, v + 11, v + 12) == kPackSuccess;
}

std::int32_t PackConnectionInfoRequest(IBufferWriter &writer,
                                       const TConnectionInfoRequest &record) {
  return Pack(writer, "#v#v#vL", kLoginNameBlockSize, record.LoginName, kClientVersionBlockSize,
              record.ClientVersion, kConnectionTagBlockSize, record.Tag, record.Value);
}

bool UnpackAuthenticationChallenge(IBufferReader &reader, TAuthenticationChallenge &record) {
  return Unpack(reader, "B#v#vL", &record.Cost, kChallengeSaltSize, record.Salt,
                kChallengeNonceSize, record.Nonce, &record.HashMode) == kPackSuccess;
}

std::int32_t PackChallengeAnswer(IBufferWriter &writer,
                                 const std::uint8_t (&answer)[kChallengeAnswerSize]) {
  return Pack(writer, "#v", kChallengeAnswerSize, answer);
}

std::int32_t PackLongChallengeAnswer(IBufferWriter &writer,
                                     const std::uint8_t (&answer)[kLongChallengeAnswerSize]) {
  return Pack(writer, "#v", kLongChallengeAnswerSize, answer);
}

std::int32_t PackByte(IBufferWriter &writer, std::uint8_t value) {
  return Pack(writer, "B", value);
}
std::int32_t PackUInt16(IBufferWriter &writer, std::uint16_t value) {
  return Pack(writer, "H", value);
}
std::int32_t PackUInt32(IBufferWriter &writer, std::uint32_t value) {
  return Pack(writer, "I", value);
}
std::int32_t PackUInt64(IBufferWriter &writer, std::uint64_t value) {
  return Pack(writer, "Q", value);
}
bool UnpackByte(IBufferReader &reader, std::uint8_t &value) {
  return Unpack(reader, "B", &value) == kPackSuccess;
}
bool UnpackUInt16(IBufferReader &reader, std::uint16_t &value) {
  return Unpack(reader, "H", &value) == kPackSuccess;
}
bool UnpackUInt32(IBufferReader &reader, std::uint32_t &value) {
  return Unpack(reader, "I", &value) == kPackSuccess;
}
bool UnpackUInt64(IBufferReader &reader, std::uint64_t &value) {
  return Unpack(reader, "Q", &value) == kPackSuccess;
}

std::int32_t PackStringPairList(IBufferWriter &writer, const TStringPairList &list) {
  std::int32_t result = Pack(writer, "L", list.size());
  for (std::uint32_t i = 0; result == kPackSuccess && i < list.size(); ++i) {
    result = Pack(writer, "ss", &list[i].first, &list[i].second);
  }
  return result;
}

bool UnpackStatisticsResult(IBufferReader &reader, TStatisticsResult &record) {
  if (Unpack(reader, "QQsQQ", &record.Value1, &record.Value2, &record.Text, &record.Value3,
             &record.Value4) != kPackSuccess) {
    return false;
  }
  std::uint32_t count = 0;
  if (!UnpackListCount(reader, kNamedBlockWireMinimum, count)) {
    return false;
  }
  record.Blocks.Clear();
  record.Blocks.Reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    TNamedBlock &block = record.Blocks.emplace_back();
    if (Unpack(reader, "#vs", kNamedBlockNameSize, block.Name, &block.Value) != kPackSuccess) {
      return false;
    }
  }
  return true;
}

std::int32_t PackIdListWithTotals(IBufferWriter &writer, const TIdListWithTotals &record) {
  std::int32_t result = Pack(writer, "L", record.Ids.size());
  for (std::uint32_t i = 0; result == kPackSuccess && i < record.Ids.size(); ++i) {
    result = Pack(writer, "Q", record.Ids[i]);
  }
  if (result != kPackSuccess) {
    return result;
  }
  const std::uint32_t *v = record.Values;
  return Pack(writer, "qLLLLL", record.Total, v[0], v[1], v[2], v[3], v[4]);
}

} // namespace Qelvane::Network
