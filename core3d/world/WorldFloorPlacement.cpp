// The batched placement operations of TWorldFloor: objects add their sample points to one batch,
// the floor answers the batch, and each object's points are then read back into its matrix.
// Frames are presentation: their normalisations use the refined reciprocal square root estimate.
#include "core/math/VectorOperations.h"
#include "core3d/world/WorldFloor.h"
#include "core3d/world/ZQueryBatch.h"
#include "core3d/world/ZQueryBatchFixedSizeArrayFloat3.h"

#include <cmath>

namespace Qelvane {

namespace WorldFloorPlacementDetail {

// Offsets of the kernel's lower points: the constant the placement data was tuned with, not
// the exact √3 / 2.
constexpr float KernelSideFactor = 0.86f;
constexpr float KernelLowFactor = 0.5f;

Vector4 PlacementDifference(const Vector4 &a, const Vector4 &b) {
  return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}

Vector4 PlacementMidpoint(const Vector4 &a, const Vector4 &b) {
  return Vector4{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f, (a.w + b.w) * 0.5f};
}

Vector4 PlacementMatrixRow(const Matrix4x4 &m, int row) {
  return Vector4{m.m[row][0], m.m[row][1], m.m[row][2], m.m[row][3]};
}

void SetPlacementMatrixRow(Matrix4x4 &m, int row, const Vector4 &v) {
  m.m[row][0] = v.x;
  m.m[row][1] = v.y;
  m.m[row][2] = v.z;
  m.m[row][3] = v.w;
}

struct TPlacementKernelPoints {
  Vector4 Top, BottomLeft, BottomRight, Centre;
};

TPlacementKernelPoints ReadPlacementKernelPoints(TZQueryBatch &batch) {
  TPlacementKernelPoints points;
  batch.GetNextPoint(points.Top);
  batch.GetNextPoint(points.BottomLeft);
  batch.GetNextPoint(points.BottomRight);
  batch.GetNextPoint(points.Centre);
  return points;
}

// A local point (x, y, 0) through the compact affine matrix.
Vector3 PlacementLocalPoint(const Matrix3x4 &m, float x, float y) {
  return Vector3{m.m[0][0] * x + m.m[0][1] * y + m.m[0][3],
                 m.m[1][0] * x + m.m[1][1] * y + m.m[1][3],
                 m.m[2][0] * x + m.m[2][1] * y + m.m[2][3]};
}

} // namespace WorldFloorPlacementDetail

using namespace WorldFloorPlacementDetail;

void TWorldFloor::AddKernelPoints(float x, float y, TZQueryBatch &batch) const {
  const float r = KernelSizeForMatrixTangent;
  batch.AddPoint(Vector3{x, y + r, 0.0f});
  batch.AddPoint(Vector3{x - KernelSideFactor * r, y - KernelLowFactor * r, 0.0f});
  batch.AddPoint(Vector3{x + KernelSideFactor * r, y - KernelLowFactor * r, 0.0f});
  batch.AddPoint(Vector3{x, y, 0.0f});
}

void TWorldFloor::AddKernelPointsForMatrix(const Matrix3x4 &matrix, TZQueryBatch &batch) const {
  const Vector4 at = ClampToFloor(Vector4{matrix.m[0][3], matrix.m[1][3], 0.0f, 1.0f});
  AddKernelPoints(at.x, at.y, batch);
}

void TWorldFloor::AddPositionPoint(const Matrix3x4 &matrix, TZQueryBatch &batch) const {
  const Vector4 at = ClampToFloor(Vector4{matrix.m[0][3], matrix.m[1][3], 0.0f, 1.0f});
  batch.AddPoint(Vector3{at.x, at.y, 0.0f});
}

void TWorldFloor::AddSlopePoints(const Matrix3x4 &matrix, const Vector4 &rectangle, bool alongX,
                                 TZQueryBatch &batch) const {
  const float centreX = (rectangle.x + rectangle.z) * 0.5f;
  const float centreY = (rectangle.y + rectangle.w) * 0.5f;
  Vector3 first{};
  Vector3 second{};
  if (alongX) {
    first = PlacementLocalPoint(matrix, rectangle.x, centreY);
    second = PlacementLocalPoint(matrix, rectangle.z, centreY);
  } else {
    first = PlacementLocalPoint(matrix, centreX, rectangle.y);
    second = PlacementLocalPoint(matrix, centreX, rectangle.w);
  }
  for (const Vector3 &point : {first, second}) {
    const Vector4 at = ClampToFloor(Vector4{point.x, point.y, 0.0f, 1.0f});
    batch.AddPoint(Vector3{at.x, at.y, 0.0f});
  }
}

void TWorldFloor::ReadTangentFrame(TZQueryBatch &batch, float heightOffset,
                                   Matrix4x4 &frame) const {
  const TPlacementKernelPoints k = ReadPlacementKernelPoints(batch);
  const Vector4 u = Normalise(PlacementDifference(k.BottomLeft, k.BottomRight));
  const Vector4 n = Normalise(
      Cross(u, PlacementDifference(PlacementMidpoint(k.BottomLeft, k.BottomRight), k.Top)));
  const Vector4 v = Normalise(Cross(n, u));
  SetPlacementMatrixRow(frame, 0, Vector4{u.x, u.y, u.z, 0.0f});
  SetPlacementMatrixRow(frame, 1, Vector4{v.x, v.y, v.z, 0.0f});
  SetPlacementMatrixRow(frame, 2, Vector4{n.x, n.y, n.z, 0.0f});
  SetPlacementMatrixRow(frame, 3, Vector4{k.Centre.x, k.Centre.y, k.Centre.z + heightOffset, 1.0f});
}

float TWorldFloor::ReadHeightAndNormal(TZQueryBatch &batch, float heightOffset,
                                       Vector4 &normal) const {
  const TPlacementKernelPoints k = ReadPlacementKernelPoints(batch);
  const Vector4 across = Normalise(PlacementDifference(k.BottomLeft, k.BottomRight));
  const Vector4 up =
      Normalise(PlacementDifference(PlacementMidpoint(k.BottomLeft, k.BottomRight), k.Top));
  normal = Normalise(Cross(across, up));
  return k.Centre.z + heightOffset;
}

bool TWorldFloor::PlaceMatrixWithTangentFrame(const Matrix4x4 &local, Matrix4x4 &out,
                                              TZQueryBatch &batch) const {
  Matrix4x4 frame{};
  ReadTangentFrame(batch, local.m[3][2], frame);
  for (int row = 0; row < 3; ++row) {
    SetPlacementMatrixRow(out, row, Transform(PlacementMatrixRow(local, row), frame));
  }
  const Vector4 position = PlacementMatrixRow(local, 3);
  const bool inside = IsInsideKernelBounds(position);
  if (inside) {
    SetPlacementMatrixRow(out, 3, PlacementMatrixRow(frame, 3));
  } else {
    SetPlacementMatrixRow(out, 3, Vector4{position.x, position.y, frame.m[3][2], 1.0f});
  }
  return inside;
}

void TWorldFloor::PlaceMatrixWithSlope(const Matrix4x4 &source, const Vector4 &rectangleMin,
                                       const Vector4 &rectangleMax, bool alongX, Matrix4x4 &out,
                                       TZQueryBatch &batch) const {
  Vector4 first{};
  Vector4 second{};
  batch.GetNextPoint(first);
  batch.GetNextPoint(second);
  const float rise = second.z - first.z;
  const float dx = second.x - first.x;
  const float dy = second.y - first.y;
  const float run = std::sqrt(dx * dx + dy * dy);
  // Both points clamped onto one spot (an object outside the floor) give level ground.
  const float slope = run > 0.0f ? rise / run : 0.0f;
  out = source;
  const int axisRow = alongX ? 0 : 1;
  const float rowX = source.m[axisRow][0];
  const float rowY = source.m[axisRow][1];
  SetPlacementMatrixRow(out, axisRow,
                        Vector4{rowX, rowY, slope * std::sqrt(rowX * rowX + rowY * rowY), 0.0f});
  const float low = alongX ? rectangleMin.x : rectangleMin.y;
  const float high = alongX ? rectangleMax.x : rectangleMax.y;
  // The ground height interpolated at the local origin; a flat rectangle takes the first point.
  const float width = high - low;
  const float originFraction = width != 0.0f ? low / width : 0.0f;
  SetPlacementMatrixRow(out, 3,
                        Vector4{source.m[3][0], source.m[3][1],
                                first.z + source.m[3][2] - originFraction * rise, 1.0f});
}

void TWorldFloor::PlaceMatrixAtHeight(const Matrix3x4 &source, Matrix3x4 &out,
                                      TZQueryBatch &batch) const {
  out = source;
  Vector4 point{};
  batch.GetNextPoint(point);
  out.m[0][3] = point.x;
  out.m[1][3] = point.y;
  out.m[2][3] = point.z + source.m[2][3];
}

float TWorldFloor::GetHeightAndNormal(float x, float y, float heightOffset, Vector4 &normal) const {
  ClampXYWithMargin(x, y, KernelSizeForMatrixTangent);
  TZQueryBatchFixedSizeArrayFloat3<PointsPerTangentFrame> batch;
  AddKernelPoints(x, y, batch);
  ProcessZQueryBatch(batch);
  batch.ResetReadCursor();
  return ReadHeightAndNormal(batch, heightOffset, normal);
}

} // namespace Qelvane
