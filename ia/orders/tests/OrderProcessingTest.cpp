#include "core/files/MemoryStream.h"
#include "ia/orders/OrderProcessing.h"
#include "ia/orders/OrderTaskProcessing.h"
#include "ia/orders/QueuedOrderService.h"
#include "ia/save/SavedBytes.h"
#include "ia/unit/tests/BaseUniteTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

// Records every order given, with the units and targets as they were at that moment.
struct TOrderRecord {
  std::vector<TBaseUnite *> Units;
  std::vector<TBaseUnite *> Targets;
  Vector3 Position;
  TOrderParams Params;
  std::int32_t Parameter = 0;
  TQueuedOrderTrailing Trailing;
};

class RecordingOrderService final : public IQueuedOrderService {
public:
  bool IsHostileTarget(const TBaseUnite &target, const TTeam *) const override {
    return std::find(Friendly.begin(), Friendly.end(), &target) == Friendly.end();
  }
  void GiveOrderToUnits(TBaseUniteList &units, const Vector3 &position, TBaseUniteList &targets,
                        const TOrderParams &params, std::int32_t parameter,
                        const TQueuedOrderTrailing &trailing) override {
    TOrderRecord record;
    for (std::uint32_t i = 0; i < units.GetCount(); ++i) {
      record.Units.push_back(units.Get(i));
    }
    for (std::uint32_t i = 0; i < targets.GetCount(); ++i) {
      record.Targets.push_back(targets.Get(i));
    }
    record.Position = position;
    record.Params = params;
    record.Parameter = parameter;
    record.Trailing = trailing;
    Given.push_back(record);
  }
  // Plain pointers: the service outlives the units of a test.
  std::vector<const TBaseUnite *> Friendly;
  std::vector<TOrderRecord> Given;
};

class OrderQueue : public UnitTest::UnitWorld {
protected:
  TBaseUniteList ListOf(std::initializer_list<TBaseUnite *> units) {
    TBaseUniteList list;
    for (TBaseUnite *unit : units) {
      list.Add(unit);
    }
    return list;
  }
  // One tick of the queue: the world's clock moves on by one tick first.
  void Step(TOrderTaskProcessing &task) {
    World->SetTimeDeterministe(World->GetTimeDeterministe() + 1);
    task.ProcessSlice(TWorld::kTickSeconds);
  }
  RecordingOrderService Service;
};

TEST_F(OrderQueue, ANewerOrderTakesTheUnitFromTheOlderOne) {
  TBaseUnite &a = MakeUnit();
  TBaseUnite &b = MakeUnit();
  TOrderTaskProcessing task(Service);
  TOrderToApply *first = task.QueueOrder(6, ListOf({&a, &b}), {1, 2, 3}, nullptr, 0, 0, 2);
  task.QueueOrder(6, ListOf({&a}), {4, 5, 6}, nullptr, 0, 0, 2);
  EXPECT_EQ(first->GetUnits().GetCount(), 1u);
  for (int i = 0; i < 10 && !task.GetQueue().empty(); ++i) {
    Step(task);
  }
  ASSERT_EQ(Service.Given.size(), 2u);
  EXPECT_EQ(Service.Given[0].Units, std::vector<TBaseUnite *>{&b});
  EXPECT_EQ(Service.Given[1].Units, std::vector<TBaseUnite *>{&a});
  EXPECT_EQ(Service.Given[1].Position, (Vector3{4, 5, 6}));
  EXPECT_EQ(task.FindOrderOf(&a), nullptr);
}

TEST_F(OrderQueue, FiveOrdersOverTicksOfAFifthOfASecondApplyOnePerTick) {
  std::vector<TBaseUnite *> units;
  TOrderTaskProcessing task(Service);
  for (int i = 0; i < 5; ++i) {
    units.push_back(&MakeUnit());
    task.QueueOrder(6, ListOf({units.back()}), {}, nullptr, 0, 0, 2);
  }
  for (std::size_t step = 1; step <= 5; ++step) {
    Step(task);
    ASSERT_EQ(Service.Given.size(), step);
    EXPECT_EQ(Service.Given.back().Units, std::vector<TBaseUnite *>{units[step - 1]});
  }
  EXPECT_TRUE(task.GetQueue().empty());
}

TEST_F(OrderQueue, ALatePassAppliesEverythingLeft) {
  TOrderTaskProcessing task(Service);
  for (int i = 0; i < 4; ++i) {
    task.QueueOrder(6, ListOf({&MakeUnit()}), {}, nullptr, 0, 0, 2);
  }
  Step(task);
  ASSERT_EQ(Service.Given.size(), 1u);
  // Two seconds later the one-second pass is over: the rest goes at once.
  World->SetTimeDeterministe(World->GetTimeDeterministe() + 9);
  Step(task);
  EXPECT_EQ(Service.Given.size(), 4u);
}

TEST_F(OrderQueue, AppliedOrderFiltersTargetsAndExcludedUnitsAndCarriesItsOptions) {
  TBaseUnite &unit = MakeUnit();
  TBaseUnite &excluded = MakeUnit();
  excluded.SetStatusFlag(TOrderToApply::kExcludedUnitFlag);
  TBaseUnite &enemy = MakeUnit();
  TBaseUnite &friendly = MakeUnit();
  Service.Friendly.push_back(&friendly);
  TOrderTaskProcessing task(Service);
  TOrderToApply *order = task.QueueOrder(9, ListOf({&unit, &excluded}), {7, 8, 9},
                                         ListOf({&friendly, &enemy}), 1, 1, 5);
  EXPECT_TRUE(order->HasTarget());
  Step(task);
  ASSERT_EQ(Service.Given.size(), 1u);
  const TOrderRecord &given = Service.Given[0];
  EXPECT_EQ(given.Units, std::vector<TBaseUnite *>{&unit});
  EXPECT_EQ(given.Targets, std::vector<TBaseUnite *>{&enemy});
  EXPECT_EQ(given.Params, TOrderParams(0, 1, 1, 0, 0, 6, 0, 3, 0, 0, 0));
  EXPECT_EQ(given.Parameter, 5);
  const std::int32_t trailing[5] = {0, 0, 1, 0, 0};
  EXPECT_EQ(std::memcmp(given.Trailing.Values, trailing, sizeof trailing), 0);
  // The excluded unit is freed all the same.
  EXPECT_EQ(task.FindOrderOf(&excluded), nullptr);
}

TEST_F(OrderQueue, NullTargetGivesAnEmptyTargetListAndOrderWithoutUnitsGivesNothing) {
  TBaseUnite &unit = MakeUnit();
  TOrderTaskProcessing task(Service);
  TOrderToApply *order = task.QueueOrder(6, ListOf({&unit}), {}, nullptr, 0, 0, 2);
  EXPECT_FALSE(order->HasTarget());
  EXPECT_EQ(order->GetTargets().GetCount(), 0u);
  order->RemoveUnit(&unit);
  order->Apply(Service);
  EXPECT_TRUE(Service.Given.empty());
}

TEST_F(OrderQueue, ADyingUnitLeavesItsOrder) {
  TBaseUnite &a = MakeUnit();
  TBaseUnite &b = MakeUnit();
  TOrderTaskProcessing task(Service);
  TOrderToApply *order = task.QueueOrder(6, ListOf({&a, &b}), {}, nullptr, 0, 0, 2);
  static_cast<TKillable &>(a).Kill();
  EXPECT_EQ(task.FindOrderOf(&a), nullptr);
  EXPECT_EQ(task.FindOrderOf(&b), order);
  ASSERT_EQ(order->GetUnits().GetCount(), 1u);
  Step(task);
  ASSERT_EQ(Service.Given.size(), 1u);
  EXPECT_EQ(Service.Given[0].Units, std::vector<TBaseUnite *>{&b});
}

// Exposes the cursor of the queue.
class CursorProbe final : public TOrderTaskProcessing {
public:
  using TOrderTaskProcessing::TOrderTaskProcessing;
  void SetCursor(std::uint32_t cursor) { Cursor = cursor; }
};

TEST_F(OrderQueue, RemovingAnOrderMovesTheCursorBackOnlyWhenTheOrderLayBeforeIt) {
  CursorProbe task(Service);
  TOrderToApply *orders[4];
  for (TOrderToApply *&order : orders) {
    order = task.QueueOrder(6, ListOf({&MakeUnit()}), {}, nullptr, 0, 0, 2);
  }
  task.SetCursor(2);
  task.RemoveOrder(orders[0]);
  EXPECT_EQ(task.GetCursor(), 1u);
  task.RemoveOrder(orders[3]);
  EXPECT_EQ(task.GetCursor(), 1u);
  EXPECT_EQ(task.GetQueue().size(), 2u);
  delete orders[0];
  delete orders[3];
}

// The record of one order, written field by field.
std::string OrderRecord(std::int32_t kind, std::vector<std::int32_t> units, Vector3 position,
                        std::vector<std::int32_t> targets, std::uint8_t flagA, std::uint8_t flagB,
                        std::int32_t parameter, std::uint8_t targetFlag) {
  return SaveToBytes([&](TSaveWriter &writer) {
    writer.WriteValue(kind);
    writer.WriteValue(std::int32_t(units.size()));
    for (std::int32_t id : units) {
      writer.WriteValue(id);
    }
    writer.WriteValue(position);
    writer.WriteValue(std::int32_t(targets.size()));
    for (std::int32_t id : targets) {
      writer.WriteValue(id);
    }
    writer.WriteValue(flagA);
    writer.WriteValue(flagB);
    writer.WriteValue(parameter);
    writer.WriteValue(targetFlag);
  });
}

std::string SavedQueue(TOrderProcessing &processing) {
  TMemoryStream stream;
  processing.FillState(stream);
  const auto *data = static_cast<const char *>(stream.GetData());
  return std::string(data, data + stream.GetSize());
}

TEST_F(OrderQueue, SavedQueueHasTheDocumentedLayoutAndReloadsWhole) {
  TBaseUnite &a = MakeUnit();
  TBaseUnite &b = MakeUnit();
  TBaseUnite &target = MakeUnit();
  std::string saved;
  {
    TOrderProcessing processing(Service);
    processing.GetTask().QueueOrder(6, ListOf({&a, &b}), {1, 2, 3}, &target, 1, 0, 7);
    processing.GetTask().QueueOrder(4, ListOf({&b}), {4, 5, 6}, nullptr, 0, 1, 2);
    saved = SavedQueue(processing);
  }
  const std::string expected =
      SaveToBytes([](TSaveWriter &writer) { writer.WriteValue<std::uint32_t>(2); }) +
      OrderRecord(6, {std::int32_t(a.GetObjectId())}, {1, 2, 3},
                  {std::int32_t(target.GetObjectId())}, 1, 0, 7, 1) +
      OrderRecord(4, {std::int32_t(b.GetObjectId())}, {4, 5, 6}, {}, 0, 1, 2, 0);
  EXPECT_EQ(saved, expected);

  TOrderProcessing loaded(Service);
  TMemoryStream stream;
  stream.Write(saved.data(), std::uint32_t(saved.size()));
  stream.SetPosition(0);
  ASSERT_TRUE(loaded.LoadState(stream));
  EXPECT_EQ(loaded.GetPendingOrders().size(), 2u);
  EXPECT_TRUE(loaded.GetTask().GetQueue().empty());
  loaded.ApplyLoadedOrders();
  EXPECT_TRUE(loaded.GetPendingOrders().empty());
  EXPECT_EQ(SavedQueue(loaded), saved);
  EXPECT_EQ(loaded.GetTask().FindOrderOf(&b), loaded.GetTask().GetQueue()[1]);
}

TEST_F(OrderQueue, LoadedOrdersSharingAUnitLeaveItWithTheFirst) {
  TBaseUnite &a = MakeUnit();
  const std::int32_t id = std::int32_t(a.GetObjectId());
  const std::string bytes =
      SaveToBytes([](TSaveWriter &writer) { writer.WriteValue<std::uint32_t>(2); }) +
      OrderRecord(6, {id}, {}, {}, 0, 0, 2, 0) + OrderRecord(6, {id}, {}, {}, 0, 0, 2, 0);
  TOrderProcessing loaded(Service);
  TMemoryStream stream;
  stream.Write(bytes.data(), std::uint32_t(bytes.size()));
  stream.SetPosition(0);
  ASSERT_TRUE(loaded.LoadState(stream));
  loaded.ApplyLoadedOrders();
  EXPECT_EQ(loaded.GetTask().FindOrderOf(&a), loaded.GetTask().GetQueue()[0]);
}

TEST_F(OrderQueue, RobustnessDamagedQueueRecordsAreRefused) {
  TBaseUnite &a = MakeUnit();
  const std::string whole =
      SaveToBytes([](TSaveWriter &writer) { writer.WriteValue<std::uint32_t>(1); }) +
      OrderRecord(6, {std::int32_t(a.GetObjectId())}, {1, 2, 3}, {}, 0, 0, 2, 0);
  for (std::size_t size = 0; size < whole.size(); ++size) {
    TOrderProcessing loaded(Service);
    TMemoryStream stream;
    stream.Write(whole.data(), std::uint32_t(size));
    stream.SetPosition(0);
    EXPECT_FALSE(loaded.LoadState(stream)) << size;
  }
  for (std::uint32_t count : {2u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    std::string bytes = whole;
    std::memcpy(bytes.data(), &count, sizeof count);
    TOrderProcessing loaded(Service);
    TMemoryStream stream;
    stream.Write(bytes.data(), std::uint32_t(bytes.size()));
    stream.SetPosition(0);
    EXPECT_FALSE(loaded.LoadState(stream)) << count;
  }
  // A unit count beyond the bytes.
  std::string bytes = whole;
  const std::int32_t units = 1000;
  std::memcpy(bytes.data() + 8, &units, sizeof units);
  TOrderProcessing loaded(Service);
  TMemoryStream stream;
  stream.Write(bytes.data(), std::uint32_t(bytes.size()));
  stream.SetPosition(0);
  EXPECT_FALSE(loaded.LoadState(stream));
}

} // namespace
} // namespace Qelvane::IA
