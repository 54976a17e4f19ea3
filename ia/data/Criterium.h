// A sortable criterion of the strategic AI: a value with a secondary tie-breaker, an override that
// replaces the value when positive, and a preferred mark that beats everything. Candidates
// (targets, positions, purchases) are ranked with Compare. Saved as 13 raw bytes.
#pragma once

#include <cstdint>

namespace Qelvane {
class TStream;
}

namespace Qelvane::IA {

class TCriterium {
public:
  // Effective values at most this far apart count as equal, and the secondaries decide.
  static constexpr float kEqualValueTolerance = 15.0f;
  // Bytes of the saved form: value, secondary, override, preferred.
  static constexpr std::uint32_t kSavedBytes = 13;

  TCriterium() = default;
  virtual ~TCriterium() = default;

  // Writes value, secondary, override (4 bytes each) and preferred (1 byte).
  virtual void FillState(TStream &stream) const;
  // Reads the 13 bytes back; a stream with fewer bytes left changes nothing and answers false.
  virtual bool LoadState(TStream &stream);

  // -1, 0 or 1: preferred beats not preferred; then effective values more than 15 apart decide,
  // else the secondaries. A NaN anywhere in the comparison gives -1.
  std::int32_t Compare(const TCriterium &other) const;
  // The override when it is above 0, else the value.
  float GetEffectiveValue() const { return Override > 0.0f ? Override : Value; }

  float Value = 0.0f;
  float Secondary = 0.0f;
  // Not used while at or below 0.
  float Override = -1.0f;
  bool Preferred = false;
};

} // namespace Qelvane::IA
