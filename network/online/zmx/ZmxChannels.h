// The channel numbers of the online service connection, in both directions, and the command
// letters of the system messages that several channels carry. Numbers are per direction: 0x34 is
// a statistics write from the client and a team statistics result from the service.
#pragma once

#include <cstdint>

namespace Qelvane::ZMX {

// Client to service.
inline constexpr std::uint8_t CLIENT_TO_STAT_SERVER_USER_WRITE_STATISTICS = 0x34;
inline constexpr std::uint8_t CLIENT_TO_AUTOMATCH_SERVER_SESSIONSEARCH = 0x41;

// Service to client.
inline constexpr std::uint8_t STAT_SERVER_TO_CLIENT_USER_STATISTICS_RESULT = 0x31;
inline constexpr std::uint8_t STAT_SERVER_TO_CLIENT_LEADERBOARD_RESULT = 0x32;
inline constexpr std::uint8_t STAT_SERVER_TO_CLIENT_LEADERBOARD_ROW = 0x33;
inline constexpr std::uint8_t STAT_SERVER_TO_CLIENT_TEAM_STATISTICS_RESULT = 0x34;
inline constexpr std::uint8_t STAT_SERVER_TO_CLIENT_USER_WRITE_STATISTICS_RESULT = 0x35;
inline constexpr std::uint8_t AUTOMATCH_SERVER_TO_CLIENT_SESSIONSEARCH_STARTED = 0x42;
inline constexpr std::uint8_t AUTOMATCH_SERVER_TO_CLIENT_SESSIONCREATED = 0x43;
inline constexpr std::uint8_t AUTOMATCH_SERVER_TO_CLIENT_SIGNAL = 0x44;
inline constexpr std::uint8_t AUTOMATCH_SERVER_TO_CLIENT_SEARCH_RESULT = 0x45;
inline constexpr std::uint8_t ZMX_MESSAGE_SEND_ZMX_ID = 0x7A;

// Both directions.
inline constexpr std::uint8_t NETWORK_CHANNEL_ZMX_CONNECTION_INFO_MSG = 0xE1;
inline constexpr std::uint8_t NETWORK_CHANNEL_ZMX_SYSTEM_MESSAGE = 0xE2;
inline constexpr std::uint8_t NETWORK_CHANNEL_ZMX_KEEP_ALIVE = 0xE3;
inline constexpr std::uint8_t NETWORK_CHANNEL_ZMX_FRIEND_MESSAGE = 0xE4;
inline constexpr std::uint8_t NETWORK_CHANNEL_ZMX_INVITE = 0xE5;
inline constexpr std::uint8_t NETWORK_CHANNEL_ZMX_USER_ID_REQUEST = 0xE6;
inline constexpr std::uint8_t NETWORK_CHANNEL_ZMX_INIT_CONNECTION = 0xE7;
inline constexpr std::uint8_t NETWORK_CHANNEL_ZMX_BROWSING_MESSAGE = 0xE8;
inline constexpr std::uint8_t NETWORK_CHANNEL_ZMX_LOBBY_MESSAGE = 0xE9;
inline constexpr std::uint8_t NETWORK_CHANNEL_ZMX_LOBBY_INFO_MESSAGE = 0xEA;
inline constexpr std::uint8_t NETWORK_CHANNEL_ZMX_LOBBY_PRIVATE_MSG = 0xEB;
inline constexpr std::uint8_t NETWORK_CHANNEL_ZMX_GENERAL_INFO = 0xEC;
// Read exactly like the init-connection channel during the login handshake.
inline constexpr std::uint8_t NETWORK_CHANNEL_ZMX_INIT_CONNECTION_ALTERNATE = 0xED;

// The command 0 of a relay control message, sent to a session's relay server.
inline constexpr std::uint8_t NETWORK_CHANNEL_RELAY_CONTROLMSG = 0xC4;

// Commands of the system messages ("BBHLLL").
inline constexpr std::uint8_t kSystemCommandHostLobby = 'D';
inline constexpr std::uint8_t kSystemCommandJoinLobby = 'E';
inline constexpr std::uint8_t kSystemCommandFriendServerRequest = 'H';
inline constexpr std::uint8_t kSystemCommandLobbyEntered = 'a';
inline constexpr std::uint8_t kSystemCommandLobbyCreated = 'd';
inline constexpr std::uint8_t kSystemCommandRelayServer = 'f';
inline constexpr std::uint8_t kSystemCommandDisconnection = 'm';
inline constexpr std::uint8_t kSystemCommandRelayRoute = 'n';
inline constexpr std::uint8_t kLobbyCommandLeave = 'F';

// Commands of the login handshake on the init-connection channel (32-bit, a letter's code).
inline constexpr std::uint32_t kInitCommandInfoRequest = 'A';
inline constexpr std::uint32_t kInitCommandChallengeAnswer = 'B';
inline constexpr std::uint32_t kInitCommandChallenge = 'b';
inline constexpr std::uint32_t kInitCommandAcceptance = 'e';

} // namespace Qelvane::ZMX
