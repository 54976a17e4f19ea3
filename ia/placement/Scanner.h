// The scanner module of a unit: what lets the unit look at other units. The base here only holds
// the unit, one state value of the concrete scanner and the fake flag (a unit made a fake keeps
// its scanner but the scan code treats it as switched off); the game's scanner derives from it and
// carries the scan logic. The abstract descriptor stands for every scanner descriptor in data:
// only derived descriptors build scanners. The scanner manager of the world runs the scans.
#pragma once

#include "ia/modular/ModuleDescriptor.h"
#include "ia/modular/ModuleInstance.h"
#include "ia/unit/BaseUniteServices.h"

#include <cstdint>

namespace Qelvane::IA {

class TBaseUnite;
class TSaveReader;
class TSaveWriter;

class TScannerModuleDescriptor : public TModuleDescriptor {
  QEL_DECLARE_CLASS(TScannerModuleDescriptor, TModuleDescriptor)

public:
  // No scanner: the descriptors of data are the game's derived ones.
  TModuleInstance *CreateInstance(const TModularUnitId &unit,
                                  TModularUnitDynamicParameters &request,
                                  TUnitCreationParameters &params) const override;

protected:
  // Abstract: the class registry builds no object of this class.
  TScannerModuleDescriptor() = default;
};

class TScanner : public TModuleInstance, public IUnitScanner {
public:
  // The state value of a scanner nobody has used yet.
  static constexpr float kInitialScanValue = -1.0f;
  // Bytes of the raw record: unit reference, scan value, fake flag.
  static constexpr std::uint32_t kRawBytes = 9;

  explicit TScanner(const TModuleDescriptor *descriptor) : TModuleInstance(descriptor) {}

  // Stores the unit (null when it is not a base unit).
  void SetUnit(TModularUnitInstance *unit) override;
  // Nothing to do once the unit is loaded.
  void OnUnitLoaded() override {}
  // The raw record (WriteRawState); a load that runs short leaves the scanner as it was.
  void FillState(TStream &stream) override;
  void LoadState(TStream &stream) override;

  // Writes the raw record of this scanner class.
  virtual void WriteRawState(TSaveWriter &writer) const;
  // Reads the raw record of this scanner class; false, with nothing changed, when the bytes run
  // short.
  virtual bool ReadRawState(TSaveReader &reader);

  // The unit made a fake: the fake flag is set.
  void SwitchOff() override { Fake = 1; }

  TBaseUnite *GetUnit() const { return Unit; }
  float GetScanValue() const { return ScanValue; }
  void SetScanValue(float value) { ScanValue = value; }
  bool IsFake() const { return Fake != 0; }

protected:
  // The base record read into a holder first, so that derived records apply all or nothing.
  struct TRawFields {
    TBaseUnite *Unit = nullptr;
    float ScanValue = kInitialScanValue;
    std::uint8_t Fake = 0;
  };
  void WriteBaseRecord(TSaveWriter &writer) const;
  static TRawFields ReadBaseRecord(TSaveReader &reader);
  void ApplyBaseRecord(const TRawFields &fields);

private:
  TBaseUnite *Unit = nullptr;
  float ScanValue = kInitialScanValue;
  std::uint8_t Fake = 0;
};

} // namespace Qelvane::IA
