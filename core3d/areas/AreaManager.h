// Keeps the areas of a map and answers questions about them. The scenario load (simulation
// thread) fills it through BeginLoad / AddArea / EndLoad; the game's area client and the
// presentation (main thread) query it, mostly through its TAreaManagerProxy. One re-entrant lock
// guards every field and every area.
//
// The manager owns its areas: an area lives in the added list until EndLoad, then in the id
// table, then, once a later load replaces it, in the waiting list until the frame's draw step
// (ReleaseReplacedAreas) or the destructor deletes it, so that nothing the presentation still
// draws in a frame goes away under it.
//
// The NDF properties of the display (layers, scene, material, the activable control, the label
// offset) are kept as plain object references: the manager carries them for the area display,
// which draws with them.
#pragma once

#include "core/math/QelVector.h"
#include "core/memory/RefPtr.h"
#include "core/runtime/CriticalSection.h"
#include "core/runtime/FileName.h"
#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"
#include "core3d/areas/Area.h"
#include "core3d/areas/AreaManagerProxy.h"
#include "core3d/world/WorldFloor.h"
#include "reflection/rtti/BaseClass.h"
#include "reflection/rtti/QelBValues.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Qelvane {

class TAreaManager : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TAreaManager, RTTI::TBaseClass)
  // The nineteen data properties, in the order data files know them.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Data gives times in milliseconds; the manager keeps seconds.
  static constexpr float MillisecondsToSeconds = 0.001f;
  // The area mesh lies at id x this height, so that heights of the area floor carry area ids.
  static constexpr float IdHeightStep = 10000.0f;

  TAreaManager();
  // The proxy forgets the manager; every area, also those waiting, is deleted.
  ~TAreaManager() override;

  // Base step; "TimeAnimation" and "TimeAnimationFade" become seconds; the floor runs its own
  // post-load step when it has not yet; "Proxy" is pointed at this manager.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;

  // ---- Loading (scenario loader) ----
  // Sets the loading flag, Clear, and counts one more load.
  void BeginLoad();
  // Takes ownership of the area until EndLoad places it; a null area is ignored.
  void AddArea(std::unique_ptr<TArea> area);
  // Clears the loading flag and builds the id table from the added areas (see the source for the
  // steps). Areas with a negative id or an id above MaxAreaId, and the earlier of two areas with
  // one id, are deleted.
  void EndLoad();
  // Moves the table's areas (and any added but not placed) to the waiting list and empties the
  // table and the added list.
  void Clear();
  // Deletes the areas that a load replaced; the draw step runs it at the start of each frame.
  void ReleaseReplacedAreas();

  // ---- Queries ----
  // The area position's x and y; (0, 0) when there is no area of that id.
  Vector2 GetAreaPosition(std::int32_t id) const;
  // False without an area; else the list is emptied and receives the outline's x and y in order.
  bool GetAreaOutline(std::int32_t id, evector<Vector2> &outline) const;
  // Appends (name, id) for each area of the table in id order.
  void ListAreas(evector<QelPair<TQelString<char>, std::int32_t>> &areas) const;
  // The lowest id whose area has exactly that name, else defaultId.
  std::int32_t FindAreaIdByName(const TQelString<char> &name, std::int32_t defaultId) const;
  // The number of loads begun.
  std::int32_t GetLoadGeneration() const;
  // (table size) x IdHeightStep and (table size + 1) x IdHeightStep.
  QelPair<float, float> GetIdHeightRange() const;
  // The number of slots of the id table (the largest id placed plus one).
  std::uint32_t GetTableSize() const;
  // The area in that slot, or null. Valid until a later load's areas are released.
  const TArea *GetArea(std::int32_t id) const;
  // True between BeginLoad and EndLoad.
  bool IsLoading() const;
  // Areas waiting for deletion.
  std::uint32_t GetWaitingAreaCount() const;

  // ---- Data ----
  refptr<TWorldFloor> WorldFloor;
  TFileName StreamedMeshKdTreeFileName;
  refptr<TAreaManagerProxy> Proxy;
  refptr<RTTI::TBaseClass> CalqueBorder;
  refptr<RTTI::TBaseClass> CalqueInternal;
  refptr<RTTI::TBaseClass> Scene;
  refptr<TQelBFloat> AlphaBorder;
  refptr<TQelBFloat> AlphaFill;
  refptr<RTTI::TBaseClass> BorderMeshMaterial;
  float BorderRatioIn = 0.0f;
  float BorderRatioOut = 0.0f;
  // Milliseconds in data, seconds after load.
  float TimeAnimation = 0.0f;
  float ThickBorderRatio = 0.0f;
  // Carried for the data; nothing reads it.
  refptr<TQelBFloat> CoeffientColorMultiplier;
  // The control that switches the manager; not owned.
  RTTI::TBaseClass *ActivableState = nullptr;
  float ZonePadScalarAccept = 0.0f;
  // Milliseconds in data, seconds after load.
  float TimeAnimationFade = 0.0f;
  refptr<RTTI::TBaseClass> LabelTransformPostTranslateForArea;
  // Heights of area vertices are clamped to this value after each load.
  float MaxZForCameraHeight = 0.0f;

private:
  // The area in the slot, or null; under the lock.
  const TArea *FindArea(std::int32_t id) const;

  mutable TCriticalSection Lock;
  bool Loading = false;
  std::int32_t LoadGeneration = 0;
  std::vector<std::unique_ptr<TArea>> Added;
  std::vector<std::unique_ptr<TArea>> Waiting;
  // Indexed by id; null where no area has that id.
  std::vector<std::unique_ptr<TArea>> Table;
};

} // namespace Qelvane
