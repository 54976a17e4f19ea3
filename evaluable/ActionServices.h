// What the centroid and collider leaves of the expression language use of the action sequencer
// and of the scene objects: the owner mobile of a running action, the shared centroids effects
// are anchored to (found or made by key), the counted providers handed to actions, projectile
// collider factories and the frames of mobiles. The sequencer implements the interfaces and
// installs its services at start-up; until it does, the leaves yield null and report once.
#pragma once

#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"
#include "core/memory/RefPtr.h"
#include "core/runtime/QelString.h"
#include "evaluable/FunctionResultValueTraits.h"

#include <cstdint>

namespace Qelvane::RTTI {
class TBaseClass;
}

namespace Qelvane::Evaluable {

class TTimeServer;
class IActionMobile;

// A centroid: a shared anchor position effects follow. Centroid pointers travel in expressions as
// values of type code 36 holding this interface's address.
class IActionCentroid {
public:
  virtual ~IActionCentroid() = default;
  // The reference object of its placement.
  virtual const void *GetReferenceObject() const = 0;
  // Placement parameter 0 or 1.
  virtual float GetPlacementParameter(std::uint32_t index) const = 0;
  // The float that follows the two placement parameters.
  virtual float GetFollowingParameter() const = 0;
  virtual void SetFollowingParameter(float value) = 0;
  virtual TTimeServer *GetTimeServer() const = 0;
};

// A positioned scene object; frames are three rows of four floats, the translation in the fourth
// column.
class IActionMobile {
public:
  virtual ~IActionMobile() = default;
  // Its own centroid, or null.
  virtual IActionCentroid *GetCentroid() const = 0;
  // Its parent, or null.
  virtual const IActionMobile *GetParent() const = 0;
  virtual Matrix3x4 GetWorldFrame() const = 0;
  // Sets its frame relative to its parent.
  virtual void SetLocalFrame(const Matrix3x4 &frame) = 0;
};

// What tells centroids apart: equal keys share one centroid.
struct TActionCentroidKey {
  const IActionMobile *Mobile = nullptr;
  const void *ReferenceObject = nullptr;
  TTimeServer *TimeServer = nullptr;
  QelVector<float, 3> Offset{};
  float Placement[2] = {};
  bool Flags[2] = {};
  TQelString<char> Name;
};

class IActionSequencerServices {
public:
  virtual ~IActionSequencerServices() = default;
  // The first mobile found walking up the action instance's execution contexts, or null.
  virtual IActionMobile *FindFirstMobileInChain(void *actionInstance) = 0;
  // The centroid registered for an equal key, or a new one registered under it.
  virtual IActionCentroid *GetOrCreateCentroid(const TActionCentroidKey &key) = 0;
  // A new counted provider holding a reference on the centroid.
  virtual TThreadSafeRefCountedValue CreateCentroidProvider(IActionCentroid &centroid) = 0;
};

// A projectile collider: a counted object owning its mobile.
class IProjectileCollider {
public:
  virtual ~IProjectileCollider() = default;
  // Its mobile for the action instance.
  virtual IActionMobile *GetMobile(void *actionInstance) = 0;
};

// The factory a "TCreateColliderAtPosition" names.
class IProjectileColliderFactory {
public:
  virtual ~IProjectileColliderFactory() = default;
  // A new collider (an IProjectileCollider) with its mobile.
  virtual refptr<RTTI::TBaseClass> CreateCollider() = 0;
};

// Installs the sequencer's services (null uninstalls) and answers the ones replaced.
IActionSequencerServices *SetActionSequencerServices(IActionSequencerServices *services);
IActionSequencerServices *GetActionSequencerServices();

} // namespace Qelvane::Evaluable
