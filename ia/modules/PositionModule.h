// Where a unit stands: its position and angles, the values of the previous step (for the
// depiction's interpolation), its altitude above the ground, the local frame built from the
// angles, the hexagon-map cell and zone it is in, and the graphic instance that shows it, to
// which every change of transform goes. The base unit forwards its set-position and set-angle
// operations here; movement, scripts, transports and scanners read and write the unit's place
// through it. The ground, the hexagon map, the zones and the spatial database are the world's
// services, reached through IPositionWorldServices; a world without them answers flat ground,
// no cell and no zone. Simulation thread only.
#pragma once

#include "ia/unit/BaseUniteServices.h"

#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"
#include "core/memory/RefPtr.h"
#include "ia/gameplay/GfxDescriptors.h"
#include "ia/modular/ModuleDescriptor.h"
#include "ia/modular/ModuleInstance.h"

#include <cstdint>

namespace Qelvane::IA {

class TPositionModule;

// The world's services the position module calls.
class IPositionWorldServices {
public:
  virtual ~IPositionWorldServices() = default;
  // The ground height under (x, y) on layer 0.
  virtual float GetGroundHeight(float x, float y) const = 0;
  // The hexagon-map cell that holds (x, y); -1 outside the map.
  virtual std::int32_t GetHexagonCellAt(float x, float y) const = 0;
  // The zone at the position; -1 for none.
  virtual std::int32_t GetZoneIndexAt(const Vector3 &position) const = 0;
  // The unit enters or leaves the spatial database / the hexagon map.
  virtual void RegisterInGeoDb(TPositionModule &module) = 0;
  virtual void UnregisterFromGeoDb(TPositionModule &module) = 0;
  virtual void AddToHexagonMap(TPositionModule &module) = 0;
  virtual void RemoveFromHexagonMap(TPositionModule &module) = 0;
};

// The graphic instance that shows the unit (a synchronisation item of the presentation).
class IPositionGfxInstance {
public:
  virtual ~IPositionGfxInstance() = default;
  // The two 4-component parameters and the camp-colour threshold.
  virtual void SetParameters(const Vector4 &first, const Vector4 &second, float threshold) = 0;
  // Hands over a transform request; answers the zone code.
  virtual std::uint16_t SendTransform(const TPositionModule &module, std::uint32_t flags) = 0;
  virtual void SetVisible(bool visible) = 0;
  // The instance goes back to the synchronisation queue for deletion.
  virtual void Release() = 0;
};

class TPositionModuleDescriptor : public TModuleDescriptor {
  QEL_DECLARE_CLASS(TPositionModuleDescriptor, TModuleDescriptor)
  // Every member, in declaration order.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // A new position module bound to this descriptor.
  TModuleInstance *CreateInstance(const TModularUnitId &unit,
                                  TModularUnitDynamicParameters &request,
                                  TUnitCreationParameters &params) const override;

  float LowAltitudeFlyingAltitude = 0.0f;
  float NearGroundFlyingAltitude = 0.0f;
  float LowAltitudeFlyingVariation = 0.0f;
  float NearGroundFlyingVariation = 0.0f;
  bool InGeoDb = false;
  bool AddToHexagonMap = false;
  bool PorteurMustBeVisible = false;
  bool MustUpdateZoneIndice = false;
  refptr<TGfxDescriptorPorteur> GfxDescriptorPorteur;
  float CampColorTreshold = 0.0f;
  float Radius = 0.0f;
  Vector3 RelativeScanningPosition{};
};

class TPositionModule : public TModuleInstance, public IUnitPosition {
public:
  // pi and 2 pi in single precision.
  static constexpr float kPi = 3.1415927f;
  static constexpr float kTwoPi = 6.2831855f;
  // Transform request flags: full transform; position kept angles; given altitude; turn only.
  static constexpr std::uint32_t kTransformFull = 0x30001;
  static constexpr std::uint32_t kTransformKeepAngles = 0x30002;
  static constexpr std::uint32_t kTransformWithAltitude = 0x30003;
  static constexpr std::uint32_t kTransformTurn = 0x20001;
  // The zone code of a transform sent with a given altitude.
  static constexpr std::uint16_t kZoneCodeWithAltitude = 3;
  // Creation-parameter tags: position, direction, and the three per-unit switches.
  static constexpr std::int32_t kTagPosition = 1;
  static constexpr std::int32_t kTagDirection = 3;
  static constexpr std::int32_t kTagRegisterInGeoDb = 53;
  static constexpr std::int32_t kTagRegisterInHexagonMap = 54;
  static constexpr std::int32_t kTagShowGfx = 55;
  // The saved payload after the base's chunk.
  static constexpr std::uint32_t kSavedBytes = 76;

  explicit TPositionModule(const TPositionModuleDescriptor *descriptor);
  ~TPositionModule() override;

  // The world's services of every position module (null: flat ground, no map, no zones); not
  // owned.
  static void SetWorldServices(IPositionWorldServices *services);
  // Makes the graphic instance of a carrier descriptor (installed by the presentation; null: no
  // instance is made).
  using TGfxInstanceMaker = IPositionGfxInstance *(*)(const TGfxDescriptorPorteur &carrier);
  static void SetGfxInstanceMaker(TGfxInstanceMaker maker);

  // a modulo 2 pi, in (-pi, pi].
  static float NormalizeAngle(float angle);

  // Stores the unit only for an owner without a unit handle.
  void SetUnit(TModularUnitInstance *unit) override;
  // The stored unit, else the unit of the owner handle, else null.
  TModularUnitInstance *GetUnit() const;
  // Reads position (tag 1), direction (tag 3, default +x) and the three switches (tags 53 to 55),
  // sets the angles to the heading, the altitude, the cell, and makes the hidden graphic
  // instance.
  void SetOwner(const TModularUnitId &unit, std::int32_t value,
                TUnitCreationParameters &params) override;
  void OnAddedToWorld(TModuleActivationContext &context) override;
  void OnRemovedFromWorld(TModuleActivationContext &context) override;
  // The base, then the graphic instance is released.
  void DetachOwner() override;

  void FillCrcState(TCrcSaveWriter &writer, TSaveLoadContext *context) override;
  void FillState(TChunkSaveWriter &writer, TSaveLoadContext *context) override;
  void LoadState(TChunkSaveReader &reader, TSaveLoadContext *context) override;
  void FillState(TPhysicalSaveWriter &writer, TSaveLoadContext *context) override;
  void LoadState(TPhysicalSaveReader &reader, TSaveLoadContext *context) override;

  // Previous values kept, new ones stored, frame, direction, cell and zone updated.
  void SetPositionAndAngles(const Vector3 &position, const Vector3 &angles);
  // With the current angles; altitude from the ground; full transform sent. Answers the
  // instance's zone code (0 without instance).
  std::uint16_t SetPosition(const Vector3 &position) override;
  // As SetPosition with the given angles and the keep-angles transform.
  std::uint16_t SetPositionKeepAngles(const Vector3 &position, const Vector3 &angles);
  // With a known ground height; the transform goes only when `send` is true.
  void SetPositionWithAltitude(const Vector3 &position, const Vector3 &angles, float groundHeight,
                               bool send);
  // New angles (normalised), frame and direction; no transform.
  void SetAngles(const Vector3 &angles);
  // One angle (0 yaw, 1 pitch, 2 roll); the direction follows the yaw only.
  void SetAngle(std::uint32_t index, float angle) override;
  // Turns the yaw towards the vector's heading by at most pi (so it reaches it).
  std::uint16_t TurnTowards(const Vector3 &vector);
  // Takes the instance (the old one is released); sets its parameters and sends the transform.
  void SetGfxInstance(IPositionGfxInstance *instance);
  // Leaves the module without instance; the caller owns it.
  IPositionGfxInstance *TakeGfxInstance();
  void SendTransform(std::uint32_t flags);
  // Three rows of four: the rotation about z by the yaw, then about y by the pitch, then about x
  // by the roll (each skipped when 0), the position in the last column. Factor 0 reads the
  // current values, 1 the previous ones, others blend previous + (current - previous) x factor.
  QelMatrix<float, 4, 3> GetWorldMatrix(float factor) const;
  Vector3 GetScanningPosition() const;
  void AddScanningOffset(Vector3 &point) const;
  float GetRadius() const;
  float GetAngle(std::uint32_t index) const override { return index < 3 ? Angles[index] : 0.0f; }
  // The module keeps no speed of its own (the movement handler does): always zero.
  Vector3 GetVelocity() const override { return {}; }
  // The position state is the display stage (1 on the ground, 2 and 3 low flight, 4 high).
  std::int32_t GetAltitudeMode() const override { return DisplayStage; }
  // The code the unit hands over at its creation; in memory only.
  void SetModuleCode(std::int32_t code) override { ModuleCode = code; }
  std::int32_t GetModuleCode() const { return ModuleCode; }
  // Leaving the world releases the graphic instance.
  void LeaveWorld() override;
  void SetDisplayStage(std::int32_t stage);
  void UpdateZoneIndex();
  void InvalidateZoneIndex();
  void RecomputeHexagonCell();

  const Vector3 &GetPosition() const override { return Position; }
  const Vector3 &GetPreviousPosition() const { return PreviousPosition; }
  const float *GetAngles() const { return Angles; }
  const Vector3 &GetDirection() const override { return Direction; }
  float GetAltitudeAboveGround() const { return AltitudeAboveGround; }
  const QelMatrix<float, 4, 3> &GetLocalFrame() const { return LocalFrame; }
  std::int32_t GetZoneIndex() const { return ZoneIndex; }
  std::int32_t GetHexagonCell() const { return HexagonCell; }
  std::int32_t GetDisplayStage() const { return DisplayStage; }
  std::uint16_t GetZoneCode() const { return ZoneCode; }
  bool IsInGeoDb() const { return InGeoDb != 0; }
  IPositionGfxInstance *GetGfxInstance() const { return GfxInstance; }

private:
  const TPositionModuleDescriptor *PositionDescriptor() const;
  void ComputeLocalFrame();
  void ComputeDirection();
  void WritePayload(TSaveWriter &writer) const;
  bool ReadPayload(TSaveReader &reader);

  TModularUnitInstance *Unit = nullptr;
  std::uint8_t InGeoDb = 0;
  Vector3 PreviousPosition{};
  float PreviousAngles[3] = {};
  Vector3 Position{};
  float Angles[3] = {};
  Vector3 Direction{};
  float AltitudeAboveGround = 0.0f;
  IPositionGfxInstance *GfxInstance = nullptr;
  QelMatrix<float, 4, 3> LocalFrame{};
  std::uint16_t ZoneCode = 0;
  std::uint8_t RegisterInGeoDb = 1;
  std::uint8_t RegisterInHexagonMap = 1;
  std::uint8_t ShowGfx = 1;
  std::int32_t ZoneIndex = -1;
  std::uint8_t ZoneIndexDirty = 1;
  std::int32_t HexagonCell = -1;
  std::int32_t DisplayStage = 0;
  std::int32_t ModuleCode = 0;
};

} // namespace Qelvane::IA
