// The wire coding of player commands: round trips of every type, fixed sizes, exact bytes, lists
// in and out of their in-place room, and every refusal of the reader.
#include "core/runtime/ProjectType.h"
#include "ia/Team.h"
#include "ia/orders/tests/NetworkActionSamples.h"
#include "network/NetworkPacketReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <typeinfo>

namespace Qelvane::IA {
namespace {

using NetworkActionSamples::BytesOf;
using Network::TNetworkPacketReader;

std::unique_ptr<TNetworkAction> NetworkActionReadBytes(const std::vector<std::uint8_t> &bytes,
                                                 std::uint32_t *consumed = nullptr) {
  TNetworkPacketReader reader(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  std::unique_ptr<TNetworkAction> action = TNetworkAction::Read(reader);
  if (consumed != nullptr) {
    *consumed = reader.GetPosition();
  }
  return action;
}

void NetworkActionPutInt32(std::vector<std::uint8_t> &bytes, std::int32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
  }
}

TEST(NetworkActionCodingTest, EveryTypeReadsBackIntoACommandThatWritesTheSameBytes) {
  auto all = NetworkActionSamples::MakeAll();
  ASSERT_EQ(all.size(), 30u);
  for (std::size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(i);
    const std::vector<std::uint8_t> bytes = BytesOf(*all[i]);
    ASSERT_EQ(bytes[0], static_cast<std::uint8_t>(i + 2));
    EXPECT_EQ(all[i]->GetType(), i + 2);
    std::uint32_t consumed = 0;
    std::unique_ptr<TNetworkAction> back = NetworkActionReadBytes(bytes, &consumed);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(consumed, bytes.size());
    EXPECT_EQ(typeid(*back), typeid(*all[i]));
    EXPECT_EQ(BytesOf(*back), bytes);
    EXPECT_EQ(back->IsUnitCommand(), all[i]->IsUnitCommand());
  }
}

TEST(NetworkActionCodingTest, UnitCommandsAreTheThirteenOrderAndProductionTypes) {
  const std::set<std::uint8_t> unitTypes = {4, 5, 6, 8, 9, 11, 12, 13, 14, 15, 26, 29, 30};
  for (const auto &action : NetworkActionSamples::MakeAll()) {
    EXPECT_EQ(action->IsUnitCommand(), unitTypes.count(action->GetType()) == 1)
        << int(action->GetType());
  }
}

TEST(NetworkActionCodingTest, FixedSizeCommandsHaveTheirWireSize) {
  const std::map<std::uint8_t, std::size_t> sizes = {
      {2, 6},   {3, 9},   {9, 9},   {16, 9},  {19, 9},  {23, 9},  {24, 9},  {17, 5},
      {31, 5},  {10, 10}, {11, 13}, {15, 13}, {7, 14},  {21, 17}, {22, 17}, {25, 17},
      {20, 21}, {28, 21}, {26, 25}, {14, 42}};
  std::size_t checked = 0;
  for (const auto &action : NetworkActionSamples::MakeAll()) {
    auto found = sizes.find(action->GetType());
    if (found != sizes.end()) {
      EXPECT_EQ(BytesOf(*action).size(), found->second) << int(action->GetType());
      ++checked;
    }
  }
  EXPECT_EQ(checked, sizes.size());
}

TEST(NetworkActionCodingTest, SurrenderAndDefaultOrderParamsHaveTheirExactBytes) {
  TTeam side;
  side.SetObjectId(7);
  EXPECT_EQ(BytesOf(TNetworkActionSurrender(&side, 1)),
            (std::vector<std::uint8_t>{0x02, 0x07, 0x00, 0x00, 0x00, 0x01}));
  EXPECT_EQ(BytesOf(TNetworkActionSurrender(nullptr, 0)),
            (std::vector<std::uint8_t>{0x02, 0x00, 0x00, 0x00, 0x00, 0x00}));

  const int previous = GetCurrentGameId();
  SetProjectType(ProjectTypeKordane);
  std::uint8_t image[TOrderParams::kImageSize];
  TOrderParams().WriteImage(image);
  const std::uint8_t expected[TOrderParams::kImageSize] = {
      0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1E, 0x00,
      0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(image, expected, sizeof(image)), 0);
  SetProjectType(ProjectTypeMaskorr);
  EXPECT_EQ(TOrderParams().Flags[1], 0);
  SetProjectType(previous);

  // The eleven values land at their offsets; reserved bytes are written 0 and ignored on read.
  TOrderParams(1, 2, 3, 4, 5, 0x01020304, 9, -2, 7, 6, 8).WriteImage(image);
  const std::uint8_t built[TOrderParams::kImageSize] = {1, 2, 3, 4, 5, 6, 0, 0, 4, 3,
                                                        2, 1, 0xFE, 0xFF, 0xFF, 0xFF, 7, 8, 9, 0};
  EXPECT_EQ(std::memcmp(image, built, sizeof(image)), 0);
  image[6] = image[7] = image[19] = 0x55;
  TOrderParams read;
  read.ReadImage(image);
  EXPECT_EQ(read, TOrderParams(1, 2, 3, 4, 5, 0x01020304, 9, -2, 7, 6, 8));
}

TEST(NetworkActionCodingTest, UnitListOfFiveKeepsOneInTheHeapAndCodesFivePairsInOrder) {
  TNetworkActionStop stop;
  stop.Units = NetworkActionSamples::References(20, 4);
  EXPECT_FALSE(stop.Units.UsesHeapBlock());
  stop.Units.push_back({24, 1024});
  EXPECT_TRUE(stop.Units.UsesHeapBlock());

  std::vector<std::uint8_t> expected = {4};
  NetworkActionPutInt32(expected, 5);
  for (int i = 0; i < 5; ++i) {
    NetworkActionPutInt32(expected, 20 + i);
    NetworkActionPutInt32(expected, 1020 + i);
  }
  EXPECT_EQ(BytesOf(stop), expected);

  auto back = NetworkActionReadBytes(expected);
  ASSERT_NE(back, nullptr);
  const auto &units = static_cast<TNetworkActionStop &>(*back).Units;
  ASSERT_EQ(units.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(units[i], (TNetworkUnitReference{20 + i, 1020 + i}));
  }
}

TEST(NetworkActionCodingTest, EmptyListsAndEmptyTextCodeOnlyTheirCount) {
  std::vector<std::uint8_t> stopBytes = {4};
  NetworkActionPutInt32(stopBytes, 0);
  stopBytes.push_back(0x99); // the next command's byte, not read
  std::uint32_t consumed = 0;
  auto stop = NetworkActionReadBytes(stopBytes, &consumed);
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(consumed, 5u);
  EXPECT_TRUE(static_cast<TNetworkActionStop &>(*stop).Units.empty());

  TNetworkActionLaunchFumigene smoke(nullptr, {1.0f, 2.0f, 3.0f}, 4, TQelStringWide());
  const std::vector<std::uint8_t> bytes = BytesOf(smoke);
  ASSERT_EQ(bytes.size(), 1u + 4 + 12 + 4 + 2);
  EXPECT_EQ(bytes[bytes.size() - 2], 0);
  EXPECT_EQ(bytes[bytes.size() - 1], 0);
  auto back = NetworkActionReadBytes(bytes, &consumed);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(consumed, bytes.size());
  EXPECT_TRUE(static_cast<TNetworkActionLaunchFumigene &>(*back).Text.empty());
}

TEST(NetworkActionCodingTest, WideTextIsUtf16CodeUnitsLittleEndian) {
  TNetworkActionLaunchFumigene smoke(nullptr, {0.0f, 0.0f, 0.0f}, 0, TQelStringWide(u"A\u00e9\u4e2d"));
  const std::vector<std::uint8_t> bytes = BytesOf(smoke);
  const std::vector<std::uint8_t> tail(bytes.end() - 8, bytes.end());
  EXPECT_EQ(tail, (std::vector<std::uint8_t>{3, 0, 'A', 0, 0xE9, 0, 0x2D, 0x4E}));

  // A text longer than a 16-bit count is cut when the command is built.
  const std::u16string longText(70000, u'x');
  TNetworkActionLaunchFumigene cut(nullptr, {0.0f, 0.0f, 0.0f}, 0, TQelStringWide(longText));
  EXPECT_EQ(cut.Text.length(), kWideTextMaxLength);
  auto back = NetworkActionReadBytes(BytesOf(cut));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(static_cast<TNetworkActionLaunchFumigene &>(*back).Text, cut.Text);
}

TEST(NetworkActionCodingTest, TypeBytesThatNameNoCommandGiveNoneJustAfterTheByte) {
  for (std::uint8_t type : {0, 1, 32, 255}) {
    std::vector<std::uint8_t> bytes = {type, 2, 7, 0, 0, 0, 1};
    std::uint32_t consumed = 0;
    EXPECT_EQ(NetworkActionReadBytes(bytes, &consumed), nullptr) << int(type);
    EXPECT_EQ(consumed, 1u);
  }
  EXPECT_EQ(NetworkActionReadBytes({}), nullptr);
}

TEST(NetworkActionCodingTest, PacketWithOneSurrenderYieldsItThenNone) {
  const std::vector<std::uint8_t> bytes = {0x02, 0x07, 0x00, 0x00, 0x00, 0x01};
  TNetworkPacketReader reader(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  auto first = TNetworkAction::Read(reader);
  ASSERT_NE(first, nullptr);
  auto *surrender = dynamic_cast<TNetworkActionSurrender *>(first.get());
  ASSERT_NE(surrender, nullptr);
  EXPECT_EQ(surrender->SideId, 7);
  EXPECT_EQ(surrender->Flag, 1);
  EXPECT_EQ(TNetworkAction::Read(reader), nullptr);
}

// A validated field set to a value: whether the reader accepts the command.
struct NetworkActionRangeCase {
  const char *Name;
  std::int32_t Value;
  bool Accepted;
  std::function<void(TNetworkAction &, std::int32_t)> Set;
  std::uint8_t Type;
};

TEST(NetworkActionCodingTest, ValidatedFieldsAreRefusedOutOfTheirRange) {
  auto card = [](TNetworkAction &a, std::int32_t v) {
    static_cast<TNetworkActionChooseBluffCard &>(a).CardIndex = v;
  };
  auto line = [](TNetworkAction &a, std::int32_t v) {
    static_cast<TNetworkActionAnnuleProduction &>(a).ProductionLine = v;
  };
  auto lineList = [](TNetworkAction &a, std::int32_t v) {
    static_cast<TNetworkActionChangeProduction &>(a).ProductionLines[1] = v;
  };
  auto placement = [](TNetworkAction &a, std::int32_t v) {
    static_cast<TNetworkActionChangeProduction &>(a).Second[0].Kind = v;
  };
  auto unitePlacement = [](TNetworkAction &a, std::int32_t v) {
    static_cast<TNetworkActionProductionUnite &>(a).Placements[0].Kind = v;
  };
  auto groupMode = [](TNetworkAction &a, std::int32_t v) {
    static_cast<TNetworkActionCreateGroup &>(a).Mode = v;
  };
  auto standardMode = [](TNetworkAction &a, std::int32_t v) {
    static_cast<TNetworkActionGiveOrderStandard &>(a).Mode = v;
  };
  auto reason = [](TNetworkAction &a, std::int32_t v) {
    static_cast<TNetworkActionKill &>(a).Reason = v;
  };
  auto altitude = [](TNetworkAction &a, std::int32_t v) {
    static_cast<TNetworkActionChangeAltitude &>(a).Request = v;
  };
  auto army = [](TNetworkAction &a, std::int32_t v) {
    static_cast<TNetworkActionOrderArmy &>(a).ArmyOrder = v;
  };
  std::vector<NetworkActionRangeCase> cases = {
      {"card", 21, false, card, 7},          {"card", 20, true, card, 7},
      {"card", -1, false, card, 7},          {"line", 23, false, line, 11},
      {"line", 22, true, line, 11},          {"line list", 23, false, lineList, 12},
      {"line list", -1, false, lineList, 12}, {"placement", 5, false, placement, 12},
      {"placement", 4, true, placement, 12}, {"unite placement", 5, false, unitePlacement, 13},
      {"group mode", 3, false, groupMode, 5}, {"group mode", 2, true, groupMode, 5},
      {"standard mode", 3, false, standardMode, 6}, {"standard mode", -1, false, standardMode, 6},
      {"altitude", 5, false, altitude, 30},  {"altitude", 0, true, altitude, 30},
      {"army", 4, false, army, 26},          {"army", 3, true, army, 26},
      {"reason", 8, false, reason, 18},      {"reason", -1, false, reason, 18},
      {"reason", 10, false, reason, 18},     {"reason", 9, true, reason, 18}};
  for (std::int32_t accepted = 0; accepted <= 7; ++accepted) {
    cases.push_back({"reason", accepted, true, reason, 18});
  }
  for (const NetworkActionRangeCase &c : cases) {
    SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(c.Value));
    auto all = NetworkActionSamples::MakeAll();
    TNetworkAction &action = *all[c.Type - 2];
    c.Set(action, c.Value);
    EXPECT_EQ(NetworkActionReadBytes(BytesOf(action)) != nullptr, c.Accepted);
  }
}

TEST(NetworkActionCodingTest, EveryTruncationOfEveryCommandIsRefused) {
  for (const auto &action : NetworkActionSamples::MakeAll()) {
    const std::vector<std::uint8_t> bytes = BytesOf(*action);
    for (std::size_t size = 1; size < bytes.size(); ++size) {
      const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + size);
      EXPECT_EQ(NetworkActionReadBytes(cut), nullptr) << int(bytes[0]) << " cut at " << size;
    }
  }
}

// An allocator that records the largest block asked of it.
struct NetworkActionCountingState {
  static inline std::size_t Largest = 0;
  static inline std::size_t Count = 0;
};
template <class T> struct NetworkActionCountingAllocator {
  using value_type = T;
  NetworkActionCountingAllocator() = default;
  template <class U> NetworkActionCountingAllocator(const NetworkActionCountingAllocator<U> &) {}
  T *allocate(std::size_t n) {
    NetworkActionCountingState::Largest = std::max(NetworkActionCountingState::Largest, n * sizeof(T));
    ++NetworkActionCountingState::Count;
    return static_cast<T *>(::operator new(n * sizeof(T)));
  }
  void deallocate(T *p, std::size_t) { ::operator delete(p); }
  template <class U> bool operator==(const NetworkActionCountingAllocator<U> &) const { return true; }
};

TEST(NetworkActionCodingTest, HugeOrNegativeCountsAreRefusedBeforeAnythingIsReserved) {
  std::vector<std::uint8_t> bytes;
  NetworkActionPutInt32(bytes, 0x7FFFFFFF);
  bytes.resize(20, 0xAB);
  using TCountedList = TVectorWithInSituStorage<TNetworkUnitReference, 4,
                                                NetworkActionCountingAllocator<TNetworkUnitReference>>;
  for (std::int32_t count : {0x7FFFFFFF, 3, -1, static_cast<std::int32_t>(0x80000000)}) {
    SCOPED_TRACE(count);
    bytes[0] = static_cast<std::uint8_t>(count);
    bytes[1] = static_cast<std::uint8_t>(count >> 8);
    bytes[2] = static_cast<std::uint8_t>(count >> 16);
    bytes[3] = static_cast<std::uint8_t>(count >> 24);
    NetworkActionCountingState::Largest = 0;
    NetworkActionCountingState::Count = 0;
    TNetworkPacketReader reader(bytes.data(), 20);
    TNetworkActionFieldReader coder(reader);
    TCountedList list;
    // 16 bytes are left after the count: two references at most.
    EXPECT_FALSE(coder.UnitList(list));
    EXPECT_LE(NetworkActionCountingState::Largest, 16u);
    EXPECT_EQ(NetworkActionCountingState::Count, 0u);
  }
  // Five references fit in 40 bytes; the reservation is exactly theirs.
  std::vector<std::uint8_t> five;
  NetworkActionPutInt32(five, 5);
  five.resize(44, 0);
  TNetworkPacketReader reader(five.data(), 44);
  TNetworkActionFieldReader coder(reader);
  TCountedList list;
  NetworkActionCountingState::Largest = 0;
  EXPECT_TRUE(coder.UnitList(list));
  EXPECT_EQ(list.size(), 5u);
  EXPECT_EQ(NetworkActionCountingState::Largest, 5 * sizeof(TNetworkUnitReference));

  // The same through the whole reader: a Stop whose count claims 0x7FFFFFFF in a 20-byte packet.
  std::vector<std::uint8_t> stop = {4};
  NetworkActionPutInt32(stop, 0x7FFFFFFF);
  stop.resize(20, 0);
  EXPECT_EQ(NetworkActionReadBytes(stop), nullptr);
}

} // namespace
} // namespace Qelvane::IA
