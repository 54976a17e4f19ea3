#include "ia/data/GeoDB.h"

#include "core/math/QelVector.h"
#include "core/testsupport/MessageBoxCapture.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Qelvane::IA {
namespace {

struct GeoObject {
  const char *Name = "";
  Vector2 Position{0.0f, 0.0f};
  float Radius = 1.0f;
  Vector2 GetGeoDBPosition() const { return Position; }
  float GetGeoDBRadius() const { return Radius; }
};

using GeoDB = TGeoDB<GeoObject>;

std::vector<std::string> Names(const GeoDB::TResultList &results) {
  std::vector<std::string> names;
  for (const GeoObject *object : results) {
    names.emplace_back(object->Name);
  }
  return names;
}

std::vector<std::string> QueryNames(const GeoDB &db, float x, float y, float radius) {
  GeoDB::TResultList results;
  db.QueryCircle(x, y, radius, results);
  return Names(results);
}

// 300000 units a side: three cells of 100000 per axis.
constexpr float kSide = 300000.0f;

TEST(GeoDB, ResultsComeRowByRowThenByCellThenInInsertionOrder) {
  GeoDB db(0.0f, 0.0f, kSide, kSide);
  ASSERT_EQ(db.GetCellsX(), 3);
  ASSERT_EQ(db.GetCellsY(), 3);
  GeoObject a{"a", {250000, 50000}}, b{"b", {10000, 150000}}, c{"c", {20000, 20000}},
      d{"d", {30000, 30000}};
  for (GeoObject *object : {&a, &b, &c, &d}) {
    db.Insert(object);
  }
  EXPECT_EQ(QueryNames(db, 150000, 150000, 400000),
            (std::vector<std::string>{"c", "d", "a", "b"}));
  EXPECT_EQ(QueryNames(db, 25000, 25000, 7100), (std::vector<std::string>{"c", "d"}));
  EXPECT_EQ(QueryNames(db, 25000, 25000, 1000), (std::vector<std::string>{}));
}

TEST(GeoDB, LargeObjectIsFoundFromANeighbouringCell) {
  GeoDB db(0.0f, 0.0f, kSide, kSide);
  GeoObject large{"large", {150000, 150000}, 60000.0f};
  GeoObject small{"small", {199000, 199000}, 1.0f};
  db.Insert(&large);
  db.Insert(&small);
  EXPECT_EQ(db.GetLargestRadius(), 60000.0f);
  // (95000, 150000) lies in column 0; the large object's circle reaches it across the border.
  EXPECT_EQ(QueryNames(db, 95000, 150000, 1), (std::vector<std::string>{"large"}));
  EXPECT_EQ(QueryNames(db, 85000, 150000, 1), (std::vector<std::string>{}));
}

TEST(GeoDB, EdgesAndClampedQueries) {
  GeoDB db(0.0f, 0.0f, kSide, kSide);
  GeoObject corner{"corner", {kSide, kSide}}, origin{"origin", {0, 0}};
  db.Insert(&corner);
  db.Insert(&origin);
  EXPECT_EQ(db.ColumnOf(kSide), 2);
  EXPECT_EQ(db.RowOf(kSide), 2);
  EXPECT_EQ(db.GetCellStart(8), 1u) << "the corner is the only entry of the last cell";
  EXPECT_EQ(QueryNames(db, kSide + 500, kSide + 500, 800), (std::vector<std::string>{"corner"}));
  EXPECT_EQ(QueryNames(db, -500, -500, 800), (std::vector<std::string>{"origin"}));
}

TEST(GeoDB, NarrowBoundsGetOneCellPerAxis) {
  // The test terrain is 51200 units wide: less than one cell's width.
  GeoDB db(0.0f, 0.0f, 51200.0f, 51200.0f);
  EXPECT_EQ(db.GetCellsX(), 1);
  EXPECT_EQ(db.GetCellsY(), 1);
  GeoDB flat(0.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(flat.GetCellCount(), 1u);
  GeoObject a{"a", {100, 200}}, b{"b", {51200, 51200}};
  for (GeoDB *target : {&db, &flat}) {
    target->Insert(&a);
    target->Insert(&b);
  }
  EXPECT_EQ(QueryNames(db, 0, 0, 1e6f), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(QueryNames(flat, 100, 200, 1), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(db.Remove(&a));
  EXPECT_EQ(QueryNames(db, 0, 0, 1e6f), (std::vector<std::string>{"b"}));
}

TEST(GeoDB, RefreshKeepsTheOrderWithinACellAndMovesRows) {
  GeoDB db(0.0f, 0.0f, kSide, kSide);
  GeoObject a{"a", {10000, 10000}}, b{"b", {20000, 20000}}, c{"c", {30000, 30000}},
      d{"d", {250000, 250000}};
  for (GeoObject *object : {&a, &b, &c, &d}) {
    db.Insert(object);
  }
  c.Position = {50000, 250000}; // to the top row
  d.Position = {5000, 5000};    // into the first cell, after a and b
  db.Refresh();
  EXPECT_EQ(QueryNames(db, 0, 0, 1e6f), (std::vector<std::string>{"a", "b", "d", "c"}));
  EXPECT_EQ(QueryNames(db, 50000, 250000, 10), (std::vector<std::string>{"c"}));
  EXPECT_EQ(db.GetCellStart(1), 3u);
  EXPECT_EQ(db.GetCellStart(db.GetCellCount()), 4u);
}

TEST(GeoDB, RemovingTwiceShowsTheMessageOnce) {
  TestSupport::MessageBoxCapture boxes;
  GeoDB db(0.0f, 0.0f, kSide, kSide);
  GeoObject a{"a", {10000, 10000}}, b{"b", {10000, 10000}};
  db.Insert(&a);
  db.Insert(&b);
  EXPECT_TRUE(db.Remove(&a));
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_FALSE(db.Remove(&a));
  ASSERT_EQ(boxes.Count(), 1u);
  const Platform::MessageBoxRequest box = boxes.Requests()[0];
  EXPECT_EQ(box.text, u"On essaye de supprimer de la GeoDB un objet qui n'y est pas!");
  EXPECT_NE(box.caption.find(u"Quit game ?"), std::u16string::npos);
  EXPECT_EQ(QueryNames(db, 10000, 10000, 5), (std::vector<std::string>{"b"}));
}

TEST(GeoDB, AMovedObjectLeavesWithoutAMessage) {
  TestSupport::MessageBoxCapture boxes;
  GeoDB db(0.0f, 0.0f, kSide, kSide);
  auto moved = std::make_unique<GeoObject>(GeoObject{"moved", {10000, 10000}});
  GeoObject stay{"stay", {260000, 260000}};
  db.Insert(moved.get());
  db.Insert(&stay);
  moved->Position = {250000, 250000}; // in stay's cell now, its entry still in the first
  EXPECT_TRUE(db.Remove(moved.get()));
  moved.reset();
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(db.GetEntryCount(), 1u);
  EXPECT_EQ(db.GetCellStart(1), 0u);
  EXPECT_EQ(QueryNames(db, 0, 0, 1e6f), (std::vector<std::string>{"stay"}));
}

TEST(GeoDB, CallbackReceivesTheQueryResults) {
  struct Receiver final : IGeoDBCallback<GeoObject> {
    void OnGeoDBQueryResult(const GeoObject *const *objects, std::uint32_t count) override {
      for (std::uint32_t i = 0; i < count; ++i) {
        Got.emplace_back(objects[i]->Name);
      }
    }
    std::vector<std::string> Got;
  } receiver;
  GeoDB db(0.0f, 0.0f, kSide, kSide);
  GeoObject a{"a", {1000, 1000}}, far{"far", {200000, 200000}};
  db.Insert(&a);
  db.Insert(&far);
  db.QueryWithCallback(TGeoDBQuery<GeoObject>{1000, 1000, 10, &receiver});
  EXPECT_EQ(receiver.Got, (std::vector<std::string>{"a"}));
}

TEST(GeoDB, FourWideQueriesEqualTheScalarPath) {
  std::mt19937 random(20261217);
  std::uniform_real_distribution<float> coordinate(-20000.0f, 520000.0f);
  std::uniform_real_distribution<float> size(0.0f, 3000.0f);
  GeoDB db(0.0f, 0.0f, 500000.0f, 500000.0f);
  std::deque<GeoObject> objects;
  for (int i = 0; i < 5000; ++i) {
    objects.push_back(GeoObject{"", {coordinate(random), coordinate(random)}, size(random)});
    db.Insert(&objects.back());
  }
  std::size_t found = 0;
  for (int q = 0; q < 2000; ++q) {
    const float x = coordinate(random);
    const float y = coordinate(random);
    const float radius = size(random) * 4.0f;
    GeoDB::TResultList wide, scalar;
    db.QueryCircle(x, y, radius, wide);
    db.QueryCircleScalar(x, y, radius, scalar);
    ASSERT_EQ(wide.size(), scalar.size());
    for (std::uint32_t i = 0; i < wide.size(); ++i) {
      ASSERT_EQ(wide[i], scalar[i]);
    }
    found += wide.size();
  }
  EXPECT_GT(found, 1000u) << "the queries meet objects";
}

} // namespace
} // namespace Qelvane::IA
