// The simulation's spatial index of objects on the map plane: a fixed grid of cells over the
// map's rectangle whose entries live in one array sorted by cell, so that a circle query reads
// one contiguous run of entries per grid row. The world keeps one per unit family and the
// snap-zone manager one of snap points. Entries do not follow their objects: an entry keeps the
// position its object had at insertion or at the last Refresh, which the world calls after each
// movement update.
//
// T is not owned. TGeoDBObjectTraits<T> tells the database where an object stands and how large
// it is; by default it asks the object's GetGeoDBPosition() (anything with x and y) and
// GetGeoDBRadius(), and a family may specialise the traits instead.
#pragma once

#include "core/runtime/Vector.h"

#include <algorithm>
#include <cstdint>
#include <emmintrin.h>

namespace Qelvane::IA {

// Where an object of the family stands (x, y on the map plane) and its radius.
template <class T> struct TGeoDBObjectTraits {
  static float X(const T &object) { return object.GetGeoDBPosition().x; }
  static float Y(const T &object) { return object.GetGeoDBPosition().y; }
  static float Radius(const T &object) { return object.GetGeoDBRadius(); }
};

// Receives the objects of a query run by TGeoDB::QueryWithCallback.
template <class T> class IGeoDBCallback {
public:
  virtual ~IGeoDBCallback() = default;
  // The objects whose circle meets the query circle, in the database's result order.
  virtual void OnGeoDBQueryResult(const T *const *objects, std::uint32_t count) = 0;
};

// A query handed to QueryWithCallback: centre, radius and the receiver.
template <class T> struct TGeoDBQuery {
  float X = 0.0f;
  float Y = 0.0f;
  float Radius = 0.0f;
  IGeoDBCallback<T> *Callback = nullptr;
};

namespace GeoDBDetail {
// Shows "On essaye de supprimer de la GeoDB un objet qui n'y est pas!" (caption "Quit game ?").
void ReportAbsentObject();
} // namespace GeoDBDetail

template <class T> class TGeoDB {
public:
  using TTraits = TGeoDBObjectTraits<T>;
  // Room for the usual query's objects without allocation.
  static constexpr std::uint32_t kInPlaceResults = 64;
  using TResultList = TVectorWithInSituStorage<T *, kInPlaceResults>;
  // One cell per this many units of extent, rounded down, and never fewer than one cell per axis
  // (a narrower map would otherwise get no cell at all).
  static constexpr float kCellsPerUnit = 0.00001f;

  // A grid over (minX, minY) - (maxX, maxY), empty.
  TGeoDB(float minX, float minY, float maxX, float maxY)
      : MinX(minX), MinY(minY), MaxX(maxX), MaxY(maxY) {
    CellsX = CellsAlong(maxX - minX);
    CellsY = CellsAlong(maxY - minY);
    const float extentX = maxX - minX;
    const float extentY = maxY - minY;
    CellWidth = extentX / static_cast<float>(CellsX);
    CellHeight = extentY / static_cast<float>(CellsY);
    InverseCellWidth = extentX > 0.0f ? static_cast<float>(CellsX) / extentX : 0.0f;
    InverseCellHeight = extentY > 0.0f ? static_cast<float>(CellsY) / extentY : 0.0f;
    CellCount = static_cast<std::uint32_t>(CellsX) * static_cast<std::uint32_t>(CellsY);
    Starts.Resize(CellCount + 1, 0u);
  }
  // Frees the arrays; the objects are not touched.
  virtual ~TGeoDB() = default;
  TGeoDB(const TGeoDB &) = delete;
  TGeoDB &operator=(const TGeoDB &) = delete;

  std::int32_t GetCellsX() const { return CellsX; }
  std::int32_t GetCellsY() const { return CellsY; }
  std::uint32_t GetCellCount() const { return CellCount; }
  std::uint32_t GetEntryCount() const { return Objects.size(); }
  float GetLargestRadius() const { return LargestRadius; }
  // The object of entry i (entries in cell order).
  T *GetObjectAt(std::uint32_t i) const { return Objects[i]; }
  // Whether the object has an entry.
  bool Contains(const T *object) const { return Find(object, 0, Objects.size()) != kNotFound; }
  // The first entry of cell c; c = cell count gives the entry count.
  std::uint32_t GetCellStart(std::uint32_t cell) const { return Starts[cell]; }

  // The cell column of x: points left of the grid fall in column 0, points at or beyond its right
  // edge (and NaN) in the last column.
  std::int32_t ColumnOf(float x) const { return AxisCell(InverseCellWidth * (x - MinX), CellsX); }
  std::int32_t RowOf(float y) const { return AxisCell(InverseCellHeight * (y - MinY), CellsY); }
  // The cell index (row x columns + column) of a point.
  std::uint32_t CellIndexOf(float x, float y) const {
    return static_cast<std::uint32_t>(RowOf(y) * CellsX + ColumnOf(x));
  }

  // Adds the object at its current position; it comes after the objects already in its cell.
  void Insert(T *object) {
    const float radius = TTraits::Radius(*object);
    LargestRadius = std::max(LargestRadius, radius);
    const float x = TTraits::X(*object);
    const float y = TTraits::Y(*object);
    const std::uint32_t cell = CellIndexOf(x, y);
    const std::uint32_t at = Starts[cell + 1];
    Objects.Insert(Objects.begin() + at, object);
    Radii.Insert(Radii.begin() + at, radius);
    Xs.Insert(Xs.begin() + at, x);
    Ys.Insert(Ys.begin() + at, y);
    for (std::uint32_t c = cell + 1; c <= CellCount; ++c) {
      ++Starts[c];
    }
  }

  // Deletes the object's entry: first searched in the cell of its current position, then, when it
  // moved since its entry was made, among all entries. An object that has no entry is reported
  // once (the French message box) and changes nothing; answers whether an entry was deleted.
  bool Remove(const T *object) {
    const std::uint32_t cell = CellIndexOf(TTraits::X(*object), TTraits::Y(*object));
    std::uint32_t at = Find(object, Starts[cell], Starts[cell + 1]);
    if (at == kNotFound) {
      at = Find(object, 0, Objects.size());
    }
    if (at == kNotFound) {
      GeoDBDetail::ReportAbsentObject();
      return false;
    }
    EraseEntry(at);
    return true;
  }

  // Re-reads every object's position and re-sorts the entries by cell; within a cell the entries
  // keep their previous order. Radii are not re-read.
  void Refresh() {
    const std::uint32_t n = Objects.size();
    // Up to 16 KB of each temporary stays in the object's frame.
    TVectorWithInSituStorage<std::uint32_t, 4096> cells;
    TVectorWithInSituStorage<std::uint32_t, 4096> counts;
    cells.Resize(n);
    counts.Resize(CellCount, 0u);
    for (std::uint32_t i = 0; i < n; ++i) {
      Xs[i] = TTraits::X(*Objects[i]);
      Ys[i] = TTraits::Y(*Objects[i]);
      cells[i] = CellIndexOf(Xs[i], Ys[i]);
      ++counts[cells[i]];
    }
    std::uint32_t sum = 0;
    for (std::uint32_t c = 0; c < CellCount; ++c) {
      Starts[c] = sum;
      sum += counts[c];
      counts[c] = 0;
    }
    Starts[CellCount] = n;
    evector<T *> objects;
    evector<float> radii, xs, ys;
    objects.Resize(n, nullptr);
    radii.Resize(n, 0.0f);
    xs.Resize(n, 0.0f);
    ys.Resize(n, 0.0f);
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::uint32_t to = Starts[cells[i]] + counts[cells[i]]++;
      objects[to] = Objects[i];
      radii[to] = Radii[i];
      xs[to] = Xs[i];
      ys[to] = Ys[i];
    }
    Objects.Swap(objects);
    Radii.Swap(radii);
    Xs.Swap(xs);
    Ys.Swap(ys);
  }

  // Appends every object whose circle meets the circle (x, y, radius): row by row from the lowest
  // row, by cell within a row, in insertion order within a cell; four entries per step.
  void QueryCircle(float x, float y, float radius, TResultList &results) const {
    Scan(x, y, radius, results, true);
  }
  // The same answers in the same order, one entry per step (the reference of the vector path).
  void QueryCircleScalar(float x, float y, float radius, TResultList &results) const {
    Scan(x, y, radius, results, false);
  }
  // Runs QueryCircle into a local list and hands the list to the query's callback.
  void QueryWithCallback(const TGeoDBQuery<T> &query) const {
    TResultList results;
    QueryCircle(query.X, query.Y, query.Radius, results);
    if (query.Callback != nullptr) {
      query.Callback->OnGeoDBQueryResult(results.data(), results.size());
    }
  }

private:
  static constexpr std::uint32_t kNotFound = 0xFFFFFFFFu;
  // Keeps the cell count of absurd bounds within 32 bits (maps are a few dozen cells wide).
  static constexpr std::int32_t kMaxCellsPerAxis = 4096;

  static std::int32_t CellsAlong(float extent) {
    const float cells = extent * kCellsPerUnit;
    // At least one cell; the comparison also keeps NaN and huge extents out of the conversion.
    if (!(cells >= 1.0f)) {
      return 1;
    }
    return cells < static_cast<float>(kMaxCellsPerAxis) ? static_cast<std::int32_t>(cells)
                                                        : kMaxCellsPerAxis;
  }

  static std::int32_t AxisCell(float scaled, std::int32_t cells) {
    if (scaled < 0.0f) {
      return 0;
    }
    if (!(scaled < static_cast<float>(cells))) {
      return cells - 1;
    }
    return std::min(static_cast<std::int32_t>(scaled), cells - 1);
  }

  std::uint32_t Find(const T *object, std::uint32_t from, std::uint32_t to) const {
    for (std::uint32_t i = from; i < to; ++i) {
      if (Objects[i] == object) {
        return i;
      }
    }
    return kNotFound;
  }

  void EraseEntry(std::uint32_t at) {
    Objects.EraseAt(at);
    Radii.EraseAt(at);
    Xs.EraseAt(at);
    Ys.EraseAt(at);
    // The cell holding entry `at` is the last one whose start is at or before it.
    const std::uint32_t cell = static_cast<std::uint32_t>(
        std::upper_bound(Starts.begin(), Starts.end(), at) - Starts.begin() - 1);
    for (std::uint32_t c = cell + 1; c <= CellCount; ++c) {
      --Starts[c];
    }
  }

  void Scan(float x, float y, float radius, TResultList &results, bool fourWide) const {
    const float reach = LargestRadius + radius;
    const std::int32_t cx0 = ColumnOf(std::max(x - reach, MinX));
    const std::int32_t cy0 = RowOf(std::max(y - reach, MinY));
    const std::int32_t cx1 = ColumnOf(std::min(x + reach, MaxX));
    const std::int32_t cy1 = RowOf(std::min(y + reach, MaxY));
    for (std::int32_t cy = cy0; cy <= cy1; ++cy) {
      const std::uint32_t row = static_cast<std::uint32_t>(cy * CellsX);
      const std::uint32_t first = Starts[row + static_cast<std::uint32_t>(cx0)];
      const std::uint32_t last = Starts[row + static_cast<std::uint32_t>(cx1) + 1];
      if (first >= last) {
        continue;
      }
      results.ReserveAtLeast(results.size() + (last - first));
      std::uint32_t i = first;
      if (fourWide) {
        i = ScanFourWide(x, y, radius, first, last, results);
      }
      for (; i < last; ++i) {
        const float dx = Xs[i] - x;
        const float dy = Ys[i] - y;
        const float reachOf = Radii[i] + radius;
        if (dx * dx + dy * dy <= reachOf * reachOf) {
          results.push_back(Objects[i]);
        }
      }
    }
  }

  // Tests entries four at a time from `first`; answers the first entry left for the scalar tail.
  std::uint32_t ScanFourWide(float x, float y, float radius, std::uint32_t first,
                             std::uint32_t last, TResultList &results) const {
    const __m128 cx = _mm_set1_ps(x);
    const __m128 cy = _mm_set1_ps(y);
    const __m128 r = _mm_set1_ps(radius);
    std::uint32_t i = first;
    for (; i + 4 <= last; i += 4) {
      const __m128 dx = _mm_sub_ps(_mm_loadu_ps(Xs.data() + i), cx);
      const __m128 dy = _mm_sub_ps(_mm_loadu_ps(Ys.data() + i), cy);
      const __m128 reachOf = _mm_add_ps(_mm_loadu_ps(Radii.data() + i), r);
      const __m128 d2 = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
      int mask = _mm_movemask_ps(_mm_cmple_ps(d2, _mm_mul_ps(reachOf, reachOf)));
      for (std::uint32_t lane = 0; mask != 0; ++lane, mask >>= 1) {
        if ((mask & 1) != 0) {
          results.push_back(Objects[i + lane]);
        }
      }
    }
    return i;
  }

  float MinX, MinY, MaxX, MaxY;
  float LargestRadius = 0.0f;
  std::int32_t CellsX = 1;
  std::int32_t CellsY = 1;
  std::uint32_t CellCount = 1;
  float CellWidth = 0.0f;
  float CellHeight = 0.0f;
  float InverseCellWidth = 0.0f;
  float InverseCellHeight = 0.0f;
  // The entries, column by column (object, radius, x, y), sorted by cell.
  evector<T *> Objects;
  evector<float> Radii;
  evector<float> Xs;
  evector<float> Ys;
  // Entries of cell c are [Starts[c], Starts[c + 1]).
  evector<std::uint32_t> Starts;
};

} // namespace Qelvane::IA
