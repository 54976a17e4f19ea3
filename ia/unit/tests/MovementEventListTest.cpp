// The movement event list: in-place and heap storage, taking events over, its saved bytes, and
// loads of damaged bytes that must be refused without reading past them.
#include "ia/unit/MovementEventList.h"
#include "core/files/MemoryStream.h"
#include "core/files/SharedMemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Qelvane::IA {
namespace {

std::vector<std::uint8_t> MovementSavedBytes(const TMovementEventList &list) {
  TMemoryStream stream;
  list.FillState(stream);
  const auto *data = static_cast<const std::uint8_t *>(stream.GetData());
  return std::vector<std::uint8_t>(data, data + stream.GetSize());
}

// Loads from exactly these bytes: a read past them is a fault the sanitizers see.
bool MovementLoad(TMovementEventList &list, const std::vector<std::uint8_t> &bytes) {
  std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[bytes.size() + 1]);
  if (!bytes.empty()) {
    std::memcpy(exact.get(), bytes.data(), bytes.size());
  }
  TSharedMemoryStream stream(exact.get(), static_cast<std::uint32_t>(bytes.size()));
  return list.LoadState(stream);
}

TEST(MovementEventList, AnEmptyListSavesTwelveBytes) {
  EXPECT_EQ(
      MovementSavedBytes(TMovementEventList()),
      (std::vector<std::uint8_t>{0xF8, 0xFA, 0x01, 0x00, 0, 0, 0, 0, 0xF8, 0xFA, 0x01, 0x00}));
}

TEST(MovementEventList, FourEventsInPlaceThenAHeapDoublingTheTotal) {
  TMovementEventList list;
  for (std::int32_t i = 0; i < 4; ++i) {
    list.AddEvent(i, 10 * i);
  }
  EXPECT_EQ(list.GetHeapCapacity(), 0u);
  list.AddEvent(TMovementEvent{4, 40});
  EXPECT_EQ(list.GetHeapCapacity(), 4u);
  for (std::int32_t i = 5; i < 9; ++i) {
    list.AddEvent(i, 10 * i);
  }
  EXPECT_EQ(list.GetHeapCapacity(), 12u);
  ASSERT_EQ(list.GetCount(), 9u);
  for (std::uint32_t i = 0; i < 9; ++i) {
    EXPECT_EQ(list[i],
              (TMovementEvent{static_cast<std::int32_t>(i), static_cast<std::int32_t>(10 * i)}));
  }
  // Clearing keeps the heap for the next tick's events.
  list.ClearEvents();
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_EQ(list.GetHeapCapacity(), 12u);
}

TEST(MovementEventList, TakingEventsAppendsThemAndEmptiesTheOther) {
  TMovementEventList list;
  list.AddEvent(TMovementEvent::kFinished, 1);
  TMovementEventList other;
  for (std::int32_t i = 0; i < 6; ++i) {
    other.AddEvent(TMovementEvent::kVitesseNulle, i);
  }
  EXPECT_FALSE(list.HasStarted());
  list.TakeEventsFrom(other);
  EXPECT_EQ(other.GetCount(), 0u);
  ASSERT_EQ(list.GetCount(), 7u);
  EXPECT_EQ(list[6], (TMovementEvent{0, 5}));
  EXPECT_FALSE(list.HasStarted());
  list.AddEvent(TMovementEvent::kStarted, -1);
  EXPECT_TRUE(list.HasStarted());
}

TEST(MovementEventList, SavedEventsLoadBackAppended) {
  TMovementEventList list;
  for (std::int32_t i = 0; i < 5; ++i) {
    list.AddEvent(i, -i);
  }
  const std::vector<std::uint8_t> bytes = MovementSavedBytes(list);
  ASSERT_EQ(bytes.size(), 12u + 5u * 8u);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 4, bytes.begin() + 16),
            (std::vector<std::uint8_t>{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  TMovementEventList loaded;
  loaded.AddEvent(TMovementEvent::kStarted, 9);
  ASSERT_TRUE(MovementLoad(loaded, bytes));
  ASSERT_EQ(loaded.GetCount(), 6u);
  EXPECT_EQ(loaded[0], (TMovementEvent{2, 9}));
  EXPECT_EQ(loaded[5], (TMovementEvent{4, -4}));
}

TEST(MovementEventList, NamesAndVehicleKinds) {
  const char *const names[] = {"VitesseNulle", "VitesseNonNulle",
                               "Started",      "Interupted",
                               "Finished",     "MouvementFinishedCantReachDestination"};
  for (std::int32_t code = 0; code < 6; ++code) {
    EXPECT_STREQ(GetMovementEventName(code), names[code]);
  }
  EXPECT_STREQ(GetMovementEventName(6), "Invalid");
  EXPECT_STREQ(GetMovementEventName(-1), "Invalid");
  const bool vehicle[] = {true, true, false, false, false, false};
  for (std::int32_t kind = 0; kind < 6; ++kind) {
    EXPECT_EQ(IsVehicleOrHelicopterKind(kind), vehicle[kind]) << kind;
  }
}

TEST(MovementEventListRobustness, DamagedCountsAndShortBytesAreRefused) {
  TMovementEventList saved;
  for (std::int32_t i = 0; i < 6; ++i) {
    saved.AddEvent(i % 6, i);
  }
  const std::vector<std::uint8_t> bytes = MovementSavedBytes(saved);
  // Every truncation is refused and leaves the list as it was.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    TMovementEventList list;
    list.AddEvent(1, 1);
    EXPECT_FALSE(
        MovementLoad(list, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + length)))
        << length;
    EXPECT_EQ(list.GetCount(), 1u);
  }
  // Counts that are negative or beyond the bytes left, up to the largest.
  for (std::int32_t count :
       {-1, 7, 0x10000000, 0x7FFFFFFF, static_cast<std::int32_t>(0x80000000)}) {
    std::vector<std::uint8_t> damaged = bytes;
    std::memcpy(damaged.data() + 4, &count, 4);
    TMovementEventList list;
    EXPECT_FALSE(MovementLoad(list, damaged)) << count;
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetHeapCapacity(), 0u);
  }
  // Any flipped bit gives a list or a refusal; a smaller count leaves bytes unread.
  for (std::size_t bit = 0; bit < bytes.size() * 8; ++bit) {
    std::vector<std::uint8_t> flipped = bytes;
    flipped[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
    TMovementEventList list;
    if (MovementLoad(list, flipped)) {
      EXPECT_LE(list.GetCount(), 6u);
    } else {
      EXPECT_EQ(list.GetCount(), 0u);
    }
  }
}

} // namespace
} // namespace Qelvane::IA
