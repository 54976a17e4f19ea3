// What the environment leaves of the expression language read of the presentation side: the
// debug render toolbox's pick ray, the scene ray cast of a 3D world, the camera snapshot for
// effects, the visibility-range ratio of a time server and the time server of the particle slice
// an evaluation covers. The subsystems that own these (scene, sequencing, particles) implement the
// interfaces and install them here; until they do, the leaves yield their defaults and report once.
// Installation happens on the start-up thread before expressions are evaluated; reads take no lock.
#pragma once

#include "core/math/QelVector.h"

namespace Qelvane::RTTI {
class TBaseClass;
}

namespace Qelvane::Evaluable {

class TEvaluationContext;
class TTimeServer;

// The debug render toolbox of the visual-debug handler.
class IDynamicRenderToolBox {
public:
  virtual ~IDynamicRenderToolBox() = default;
  // Writes the camera position into origin and, into direction, the direction through the cursor
  // (answering true) or the camera's view direction when the cursor is outside the view (false).
  virtual bool ComputePickRay(QelVector<float, 3> &origin, QelVector<float, 3> &direction) = 0;
};

// The installed visual-debug handler.
class IVisualDebugInfoHandler {
public:
  virtual ~IVisualDebugInfoHandler() = default;
  // The handler's debug render toolbox, or null when it has none.
  virtual IDynamicRenderToolBox *GetDebugRenderToolBox() = 0;
};

// A 3D world's scene, as the mouse leaf casts rays into it; implemented by the world class the
// "World" property of the data names.
class ISceneRayCaster {
public:
  virtual ~ISceneRayCaster() = default;
  // Casts the ray up to maxDistance; on a hit writes the hit point and answers true.
  virtual bool CastRay(const QelVector<float, 3> &origin, const QelVector<float, 3> &direction,
                       float maxDistance, QelVector<float, 3> &hit) = 0;
};

// The camera snapshot for effects, refreshed once per frame from the game camera; implemented by
// the class the "Camera" property of the data names.
class IFxCameraData {
public:
  virtual ~IFxCameraData() = default;
  virtual QelVector<float, 3> GetCameraPosition() const = 0;
  virtual QelVector<float, 3> GetCameraDirection() const = 0;
};

// The visibility-range time servers.
class IVisibilityRangeManager {
public:
  virtual ~IVisibilityRangeManager() = default;
  // The altitude ratio of the visibility range bound to the time server; 1.0 for a time server
  // the manager does not manage (or none).
  virtual float GetAltitudeRatio(const TTimeServer *timeServer) const = 0;
};

// The particle framework's answer to: the time server of the owner object of the first particle
// of the slice the context binds; null when the context binds no slice.
using TParticleSliceTimeServerHook = TTimeServer *(*)(const TEvaluationContext &context);

// Installation (null uninstalls); each answers the one it replaces.
IVisualDebugInfoHandler *SetVisualDebugInfoHandler(IVisualDebugInfoHandler *handler);
IVisibilityRangeManager *SetVisibilityRangeManager(IVisibilityRangeManager *manager);
TParticleSliceTimeServerHook SetParticleSliceTimeServerHook(TParticleSliceTimeServerHook hook);

IVisualDebugInfoHandler *GetVisualDebugInfoHandler();
IVisibilityRangeManager *GetVisibilityRangeManager();
TParticleSliceTimeServerHook GetParticleSliceTimeServerHook();

// The interfaces of a data-named object: the object's scene or camera data, or null when its
// class offers none.
ISceneRayCaster *AsSceneRayCaster(RTTI::TBaseClass *world);
const IFxCameraData *AsFxCameraData(const RTTI::TBaseClass *camera);

} // namespace Qelvane::Evaluable
