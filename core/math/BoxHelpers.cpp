#include "core/math/BoxHelpers.h"

#include <cfloat>

namespace Qelvane {

float PlaneOffsetThroughBoxCentre(const Vector3 &n, const PlainBox &box) {
  const float cx = (box.min.x + box.max.x) / 2.0f;
  const float cy = (box.min.y + box.max.y) / 2.0f;
  const float cz = (box.min.z + box.max.z) / 2.0f;
  return -((n.x * cx + n.y * cy) + n.z * cz);
}

void BoxCornersAsPoints(const PlainBox &box, Vector4 corners[8]) {
  for (int i = 0; i < 8; ++i) {
    corners[i].x = (i & 4) ? box.max.x : box.min.x;
    corners[i].y = (i & 2) ? box.max.y : box.min.y;
    corners[i].z = (i & 1) ? box.max.z : box.min.z;
  }
}

bool Box2Contains(const Box2 &box, const Vector2 &p) {
  return box.min.x <= p.x && p.x <= box.max.x && box.min.y <= p.y && p.y <= box.max.y;
}

bool Box3Contains(const PlainBox &box, const Vector3 &p) {
  return box.min.x <= p.x && p.x <= box.max.x && box.min.y <= p.y && p.y <= box.max.y &&
         box.min.z <= p.z && p.z <= box.max.z;
}

Box2 Box2FromPoints(const Vector2 &a, const Vector2 &b) {
  return {a, b};
}

void SetEmptyBox2(Box2 &box) {
  box.min = {FLT_MAX, FLT_MAX};
  box.max = {-FLT_MAX, -FLT_MAX};
}

void SetUnitRectangle(Rect &rect) {
  rect.min = {0.0f, 0.0f, 0.0f, 1.0f};
  rect.max = {1.0f, 1.0f, 0.0f, 1.0f};
}

} // namespace Qelvane
