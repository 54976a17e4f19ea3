#include "core/boundingvolume/FullUniverse.h"

#include "core/boundingvolume/VolumeVisitor.h"

#include <cfloat>

namespace Qelvane::BoundingVolume {

TTestResult &TFullUniverse::TestVolume(TTestResult &result, const TVolume &other,
                                       const TTestRequest &) const {
  const bool otherIsUniverse = dynamic_cast<const TFullUniverse *>(&other) != nullptr;
  result.Set(AnswerTrue, AnswerTrue, Answer(otherIsUniverse));
  return result;
}

TTestResult &TFullUniverse::TestPlaneSet(TTestResult &result, const PlaneSetGeometry &,
                                         std::uint32_t, const TTestRequest &) const {
  result.Set(AnswerTrue, AnswerTrue, AnswerFalse);
  return result;
}

TTestResult &TFullUniverse::TestBox(TTestResult &result, const Box &, const TTestRequest &,
                                    TTestCache *) const {
  result.Set(AnswerTrue, AnswerTrue, AnswerFalse);
  return result;
}

TTestResult &TFullUniverse::TestPoint(TTestResult &result, const Vector4 &,
                                      const TTestRequest &) const {
  result.Set(AnswerTrue, AnswerTrue, AnswerFalse);
  return result;
}

// Full universes are few and shared; a failed allocation raises the engine's out-of-memory error
// rather than handing back a null volume.
TVolume *TFullUniverse::Clone() const {
  return new TFullUniverse(*this);
}

Box &TFullUniverse::ComputeBounds(Box &bounds) const {
  bounds = {{-FLT_MAX, -FLT_MAX, -FLT_MAX, 1.0f}, {FLT_MAX, FLT_MAX, FLT_MAX, 1.0f}};
  return bounds;
}

std::int32_t TFullUniverse::GetTypeCode() const {
  return FullUniverseTypeCode;
}

void TFullUniverse::AcceptVisitor(IVolumeVisitor &visitor) {
  visitor.Visit(*this);
}

} // namespace Qelvane::BoundingVolume
