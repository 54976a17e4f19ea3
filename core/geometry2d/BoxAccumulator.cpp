#include "core/geometry2d/BoxAccumulator.h"

#include "core/math/BoxOperations.h"

#include <algorithm>
#include <cfloat>

namespace Qelvane {

namespace {

PlainBox AccumulatorEmptyPlainBox() {
  return {{FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}};
}

Vector3 AccumulatorMin(const Vector3 &a, const Vector3 &b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Vector3 AccumulatorMax(const Vector3 &a, const Vector3 &b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

} // namespace

TBoxAccumulator::TBoxAccumulator(std::uint32_t reserve)
    : Running(MakeEmptyBox()), Total(AccumulatorEmptyPlainBox()), TotalIsEmpty(1) {
  if (reserve != 0) {
    Items.Reserve(reserve);
  }
}

void TBoxAccumulator::Reset() {
  Running = MakeEmptyBox();
  Total = AccumulatorEmptyPlainBox();
  TotalIsEmpty = 1;
  Items.ClearKeepingStorage();
}

void TBoxAccumulator::AddPoint(const Vector4 &p) {
  ExtendBox(Running, p);
}

bool TBoxAccumulator::RunningIsValid() const {
  return IsValidBox(Running);
}

void TBoxAccumulator::FoldRunningIntoTotal() {
  const Vector3 lo{Running.min.x, Running.min.y, Running.min.z};
  const Vector3 hi{Running.max.x, Running.max.y, Running.max.z};
  if (TotalIsEmpty) {
    Total = {lo, hi};
    TotalIsEmpty = 0;
  } else {
    Total = {AccumulatorMin(Total.min, lo), AccumulatorMax(Total.max, hi)};
  }
  Running = MakeEmptyBox();
}

void TBoxAccumulator::CommitBox(std::uint32_t i) {
  const std::uint32_t n = Items.size();
  if (!RunningIsValid()) {
    if (i == n) {
      const PlainBox empty = AccumulatorEmptyPlainBox();
      Items.push_back({1, empty.min, empty.max});
    }
    return;
  }
  const Vector3 lo{Running.min.x, Running.min.y, Running.min.z};
  const Vector3 hi{Running.max.x, Running.max.y, Running.max.z};
  if (i == n) {
    Items.push_back({0, lo, hi});
  } else if (Items[i].Empty) {
    Items[i] = {0, lo, hi};
  } else {
    Items[i].Min = AccumulatorMin(Items[i].Min, lo);
    Items[i].Max = AccumulatorMax(Items[i].Max, hi);
  }
  FoldRunningIntoTotal();
}

void TBoxAccumulator::CommitTotal() {
  if (RunningIsValid()) {
    FoldRunningIntoTotal();
  }
}

} // namespace Qelvane
