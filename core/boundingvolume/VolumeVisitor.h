// The double dispatch of the bounding volumes: a caller holding two volumes of unknown kinds
// implements this interface and hands it to one of them, whose AcceptVisitor calls the operation
// of its own kind. The operations keep this order in every build; it is not the type-code order.
#pragma once

namespace Qelvane::BoundingVolume {

class TOBB;
class TFullUniverse;
class TNil;
class TBoundingSphere;
class TBoundingPoint;
class TBoundingPlanes;
class TBoundingFrustum;
class TAABB;

class IVolumeVisitor {
public:
  virtual ~IVolumeVisitor() = default;
  virtual void Visit(TOBB &volume) = 0;
  virtual void Visit(TFullUniverse &volume) = 0;
  virtual void Visit(TNil &volume) = 0;
  virtual void Visit(TBoundingSphere &volume) = 0;
  virtual void Visit(TBoundingPoint &volume) = 0;
  virtual void Visit(TBoundingPlanes &volume) = 0;
  virtual void Visit(TBoundingFrustum &volume) = 0;
  virtual void Visit(TAABB &volume) = 0;
};

} // namespace Qelvane::BoundingVolume
