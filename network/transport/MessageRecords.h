// The message records of the online service protocol and their pack and unpack helpers. Each
// record is a plain structure whose fields have exactly the widths of its format letters, in wire
// order; each helper is one Pack or Unpack call with the record's format, so the format strings
// here are the protocol. Pack helpers answer the packer's result code, unpack helpers true when
// every field decoded (a failed unpack may leave earlier fields written: callers drop the record).
// Only the directions the client uses exist. Lists are a 32-bit element count, then the elements;
// a count is never trusted for reserving more than the remaining bytes can hold.
#pragma once

#include "network/transport/FixedBuffer.h"

#include "core/runtime/Vector.h"

#include <cstdint>
#include <string>
#include <utility>

namespace Qelvane::Network {

// Declared sizes of the texts and raw blocks of the records.
inline constexpr std::uint32_t kLobbyTextSize = 64;
inline constexpr std::uint32_t kNameTextSize = 32;
inline constexpr std::uint32_t kLeaderboardBlockSize = 32;
inline constexpr std::uint32_t kLoginNameBlockSize = 32;
inline constexpr std::uint32_t kClientVersionBlockSize = 9;
inline constexpr std::uint32_t kConnectionTagBlockSize = 4;
inline constexpr std::uint32_t kChallengeSaltSize = 16;
inline constexpr std::uint32_t kChallengeNonceSize = 4;
inline constexpr std::uint32_t kChallengeAnswerSize = 23;
inline constexpr std::uint32_t kLongChallengeAnswerSize = 28;
inline constexpr std::uint32_t kNamedBlockNameSize = 32;
inline constexpr std::uint32_t kGeneralInfoValueCount = 13;

// "BBHLLL": system messages, lobby messages, the first replies of the connection exchange.
struct ZmxSystemMessage {
  std::uint8_t Command = 0;
  std::uint8_t Parameter = 0;
  std::uint16_t Reserved = 0;
  std::uint32_t Value1 = 0;
  std::uint32_t Value2 = 0;
  std::uint32_t Value3 = 0;
};
std::int32_t PackSystemMessage(IBufferWriter &writer, const ZmxSystemMessage &record);
bool UnpackSystemMessage(IBufferReader &reader, ZmxSystemMessage &record);

// "BBHLLQ": lobby messages that carry a 64-bit value.
struct TSystemMessage64 {
  std::uint8_t Command = 0;
  std::uint8_t Parameter = 0;
  std::uint16_t Reserved = 0;
  std::uint32_t Value1 = 0;
  std::uint32_t Value2 = 0;
  std::uint64_t Value64 = 0;
};
bool UnpackSystemMessage64(IBufferReader &reader, TSystemMessage64 &record);

// "BLHL": where to connect to the friend server.
struct TFriendServerAddress {
  std::uint8_t Result = 0; // 0 success
  std::uint32_t Address = 0;
  std::uint16_t Port = 0;
  std::uint32_t RequestId = 0;
};
bool UnpackFriendServerAddress(IBufferReader &reader, TFriendServerAddress &record);

// "LLB#c" with 64: lobby information, received and sent to change a lobby property.
struct TLobbyInfo {
  std::uint32_t Value1 = 0;
  std::uint32_t Value2 = 0;
  std::uint8_t Kind = 0;
  char Text[kLobbyTextSize] = {};
};
std::int32_t PackLobbyInfo(IBufferWriter &writer, const TLobbyInfo &record);
bool UnpackLobbyInfo(IBufferReader &reader, TLobbyInfo &record);

// "L#c" with 64: a session browsing reply.
struct TBrowsingReply {
  std::uint32_t Value = 0;
  char Text[kLobbyTextSize] = {};
};
bool UnpackBrowsingReply(IBufferReader &reader, TBrowsingReply &record);

// "LBBB#c" with 64: one element of a session search request.
struct TSearchElement {
  std::uint32_t Key = 0;
  std::uint8_t Kind = 0;
  std::uint8_t Comparison = 0;
  std::uint8_t Flags = 0;
  char Text[kLobbyTextSize] = {};
};
std::int32_t PackSearchElement(IBufferWriter &writer, const TSearchElement &record);

// "BQ": the acceptance of the connection exchange.
struct TConnectionAccept {
  std::uint8_t Result = 0;
  std::uint64_t UserId = 0;
};
bool UnpackConnectionAccept(IBufferReader &reader, TConnectionAccept &record);

// "#c" with 32: a name sent on its own (at most 31 characters).
std::int32_t PackName(IBufferWriter &writer, const char *name);

// "Q#c" with 32: the user's id and name.
struct TUserIdAndName {
  std::uint64_t UserId = 0;
  char Name[kNameTextSize] = {};
};
bool UnpackUserIdAndName(IBufferReader &reader, TUserIdAndName &record);

// "a": the result of a statistics write.
bool UnpackStatisticsWriteResult(IBufferReader &reader, bool &succeeded);

// "aLa": an automatch session was created.
struct TSessionCreated {
  bool Succeeded = false;
  std::uint32_t SessionId = 0;
  bool Host = false;
};
bool UnpackSessionCreated(IBufferReader &reader, TSessionCreated &record);

// "LQ": an invitation.
struct TInvitation {
  std::uint32_t Value = 0;
  std::uint64_t UserId = 0;
};
std::int32_t PackInvitation(IBufferWriter &writer, const TInvitation &record);
bool UnpackInvitation(IBufferReader &reader, TInvitation &record);

// "bLLL": a leaderboard result.
struct TLeaderboardResult {
  std::int8_t Result = 0;
  std::uint32_t Value1 = 0;
  std::uint32_t Value2 = 0;
  std::uint32_t Value3 = 0;
};
bool UnpackLeaderboardResult(IBufferReader &reader, TLeaderboardResult &record);

// "Q#vL" with 32: a leaderboard row.
struct TLeaderboardRow {
  std::uint64_t UserId = 0;
  std::uint8_t Name[kLeaderboardBlockSize] = {};
  std::uint32_t Value = 0;
};
bool UnpackLeaderboardRow(IBufferReader &reader, TLeaderboardRow &record);

// "LLLLLLLLLLLLL": the service's general information.
struct TGeneralInfo {
  std::uint32_t Values[kGeneralInfoValueCount] = {};
};
bool UnpackGeneralInfo(IBufferReader &reader, TGeneralInfo &record);

// "#v#v#vL" with 32, 9, 4: the information request that opens a connection to the service.
struct TConnectionInfoRequest {
  std::uint8_t LoginName[kLoginNameBlockSize] = {};
  std::uint8_t ClientVersion[kClientVersionBlockSize] = {};
  std::uint8_t Tag[kConnectionTagBlockSize] = {};
  std::uint32_t Value = 0;
};
std::int32_t PackConnectionInfoRequest(IBufferWriter &writer, const TConnectionInfoRequest &record);

// "B#v#vL" with 16, 4: the service's authentication challenge.
struct TAuthenticationChallenge {
  std::uint8_t Cost = 0;
  std::uint8_t Salt[kChallengeSaltSize] = {};
  std::uint8_t Nonce[kChallengeNonceSize] = {};
  std::uint32_t HashMode = 0;
};
bool UnpackAuthenticationChallenge(IBufferReader &reader, TAuthenticationChallenge &record);

// "#v" with 23 and with 28: the challenge answers of hash modes 0 and 1.
std::int32_t PackChallengeAnswer(IBufferWriter &writer,
                                 const std::uint8_t (&answer)[kChallengeAnswerSize]);
std::int32_t PackLongChallengeAnswer(IBufferWriter &writer,
                                     const std::uint8_t (&answer)[kLongChallengeAnswerSize]);

// "B", "H", "I", "Q": single values.
std::int32_t PackByte(IBufferWriter &writer, std::uint8_t value);
std::int32_t PackUInt16(IBufferWriter &writer, std::uint16_t value);
std::int32_t PackUInt32(IBufferWriter &writer, std::uint32_t value);
std::int32_t PackUInt64(IBufferWriter &writer, std::uint64_t value);
bool UnpackByte(IBufferReader &reader, std::uint8_t &value);
bool UnpackUInt16(IBufferReader &reader, std::uint16_t &value);
bool UnpackUInt32(IBufferReader &reader, std::uint32_t &value);
bool UnpackUInt64(IBufferReader &reader, std::uint64_t &value);

// Lists.

// A list of two-string entries: "L", then "ss" per entry.
using TStringPairList = evector<std::pair<std::string, std::string>>;
std::int32_t PackStringPairList(IBufferWriter &writer, const TStringPairList &list);

// A named block: "#vs" with 32.
struct TNamedBlock {
  std::uint8_t Name[kNamedBlockNameSize] = {};
  std::string Value;
};
// The user's or team's statistics: "QQsQQ", then the named-block list.
struct TStatisticsResult {
  std::uint64_t Value1 = 0;
  std::uint64_t Value2 = 0;
  std::string Text;
  std::uint64_t Value3 = 0;
  std::uint64_t Value4 = 0;
  evector<TNamedBlock> Blocks;
};
// Reads the record; the block list is emptied first.
bool UnpackStatisticsResult(IBufferReader &reader, TStatisticsResult &record);

// A list of 64-bit ids with totals: "L", that many "Q", then "qLLLLL".
struct TIdListWithTotals {
  evector<std::uint64_t> Ids;
  std::int64_t Total = 0;
  std::uint32_t Values[5] = {};
};
std::int32_t PackIdListWithTotals(IBufferWriter &writer, const TIdListWithTotals &record);

} // namespace Qelvane::Network
