#include "core/boundingvolume/Nil.h"

#include "core/boundingvolume/VolumeVisitor.h"
#include "core/math/BoxOperations.h"

namespace Qelvane::BoundingVolume {

TTestResult &TNil::TestVolume(TTestResult &result, const TVolume &, const TTestRequest &) const {
  result.Set(AnswerFalse, AnswerFalse, AnswerFalse);
  return result;
}

TTestResult &TNil::TestPlaneSet(TTestResult &result, const PlaneSetGeometry &, std::uint32_t,
                                const TTestRequest &) const {
  result.Set(AnswerFalse, AnswerFalse, AnswerFalse);
  return result;
}

TTestResult &TNil::TestBox(TTestResult &result, const Box &, const TTestRequest &,
                           TTestCache *) const {
  result.Set(AnswerFalse, AnswerFalse, AnswerFalse);
  return result;
}

TTestResult &TNil::TestPoint(TTestResult &result, const Vector4 &, const TTestRequest &) const {
  result.Set(AnswerFalse, AnswerFalse, AnswerFalse);
  return result;
}

TVolume *TNil::Clone() const {
  return new TNil(*this);
}

Box &TNil::ComputeBounds(Box &bounds) const {
  bounds = MakeEmptyBox();
  return bounds;
}

std::int32_t TNil::GetTypeCode() const {
  return NilTypeCode;
}

void TNil::AcceptVisitor(IVolumeVisitor &visitor) {
  visitor.Visit(*this);
}

} // namespace Qelvane::BoundingVolume
