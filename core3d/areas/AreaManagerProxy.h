// The handle through which data and the game reach one area manager: data names the proxy
// before the manager exists, the manager points it at itself when it loads and clears it when it
// goes. Every operation answers "nothing" while no manager stands behind it.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>

namespace Qelvane {

class TAreaManager;

class TAreaManagerProxy : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TAreaManagerProxy, RTTI::TBaseClass)
  ~TAreaManagerProxy() override;

  // The manager behind the proxy; null before it loaded and after it is destroyed.
  TAreaManager *GetManager() const { return Manager; }
  // Set by the manager only.
  void SetManager(TAreaManager *manager) { Manager = manager; }

  // The manager's answers; (0, 0) without manager.
  Vector2 GetAreaPosition(std::int32_t id) const;
  // False without manager.
  bool GetAreaOutline(std::int32_t id, evector<Vector2> &outline) const;
  // Appends nothing without manager.
  void ListAreas(evector<QelPair<TQelString<char>, std::int32_t>> &areas) const;
  // The lowest id of an area with exactly that name; -1 when none (or without manager).
  std::int32_t FindAreaIdByName(const TQelString<char> &name) const;
  // 0 without manager.
  std::int32_t GetLoadGeneration() const;
  // (0, 0) without manager.
  QelPair<float, float> GetIdHeightRange() const;

private:
  TAreaManager *Manager = nullptr;
};

} // namespace Qelvane
