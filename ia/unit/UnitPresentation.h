// What the base unit hands its depiction: the creation context of its graphic instance, the
// graphic instance itself (its carrier), its appearance manager from the world's pool, and its
// ghost manager. The simulation decides what is shown; the presentation side implements these
// interfaces and carries the changes to the main thread. Headless, the neighbours make none of
// them and the unit keeps working without.
#pragma once

#include <cstdint>

namespace Qelvane::IA {

class TBaseUnite;

// The context given to a graphic descriptor when the unit's instance is made.
struct TGfxContextTolvek {
  // The display flag of ghosts (flag 33).
  static constexpr std::uint32_t kGhostDisplayFlag = 0x100000;
  std::uint32_t DisplayFlags = 0;
  // Flag 33, as a byte.
  std::uint8_t GhostByte = 0;
  std::uint8_t ClearedByte = 0;
  // The unit's saveable identifier; -1 until set.
  std::int32_t SaveableId = -1;
};

// A unit's graphic instance (its carrier, "PorteurGraphique").
class IUnitGraphicCarrier {
public:
  virtual ~IUnitGraphicCarrier() = default;
  // Sets the named display parameter to four floats.
  virtual void SetDisplayParameter(const char *name, float a, float b, float c, float d) = 0;
  // The named sub-instance; null when there is none.
  virtual IUnitGraphicCarrier *FindSubInstance(const char *name) = 0;
  // Starts the named effect in the mode; stops effects.
  virtual void PlayFx(const char *name, std::int32_t mode) = 0;
  virtual void StopFx(std::int32_t a, std::int32_t b) = 0;
  // The instance is handed to the main thread again (a unit took it over).
  virtual void MarkForRepost() = 0;
};

// A unit's appearance manager ("apparence_manager"), taken from the world's pool by kind.
class IUnitAppearance {
public:
  // Display bits: a building, a ghost, a unit placed without ground altitude, a kind with
  // descriptor flag 50, a kind of category 3.
  static constexpr std::uint32_t kDisplayGhost = 0x2;
  static constexpr std::uint32_t kDisplayBuilding = 0x4;
  static constexpr std::uint32_t kDisplayKindFlag50 = 0x8;
  static constexpr std::uint32_t kDisplayOffGround = 0x10;
  static constexpr std::uint32_t kDisplayCategory3 = 0x20;

  virtual ~IUnitAppearance() = default;
  // Binds the unit (null: unbinds).
  virtual void Bind(TBaseUnite *unit) = 0;
  virtual TBaseUnite *GetUnit() const = 0;
  // The instance the manager shows, and its second one.
  virtual void SetInstances(IUnitGraphicCarrier *main, IUnitGraphicCarrier *second) = 0;
  virtual IUnitGraphicCarrier *GetInstance() const = 0;
  virtual void AddDisplayBits(std::uint32_t bits) = 0;
  virtual void SetTeamColour(std::int32_t colourIndex, std::uint32_t colour) = 0;
  virtual void SetHighlight(bool on) = 0;
  virtual void SetSelected(bool on) = 0;
  virtual void SetStealthDisplay(bool stealth) = 0;
  virtual void UseSpecialAppearance() = 0;
  virtual void ShowFakeMarker() = 0;
  virtual void SetAltitudeMode(std::int32_t mode) = 0;
  // The routed look ("deroute"): whether it changed.
  virtual bool SetRoutedLook(bool routed) = 0;
  // Shows or hides the unit (it entered or left the world).
  virtual void SetShown(bool shown) = 0;
  virtual void ReleaseGraphics() = 0;
  virtual void Refresh() = 0;
};

// The unit's ghost manager ("GhostManager").
class IUnitGhostManager {
public:
  virtual ~IUnitGhostManager() = default;
  // Whether it marks the unit (the unit then takes colour variant 1).
  virtual bool MarksUnit() const = 0;
  virtual void SetHighLightForDalleDepot(bool on) = 0;
  virtual void SetVisibleForGhost(bool on, float visibility) = 0;
};

} // namespace Qelvane::IA
