// How groups of units stand and move in formation: the order of the unit categories (by name in
// the data, by code in the program) and, per category code, the spacing of sections, the depth,
// the width of a line and the distance to the next category. Loading the object converts the
// names to codes, scales the distances to world units and appends everything to program-wide
// tables (namespace FormationStatics) that the group-movement, placement and zone code read; it
// warns the designer of inconsistent values and goes on.
#pragma once

#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>

namespace Qelvane::IA {

class TFormationConstantes : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TFormationConstantes, RTTI::TBaseClass)
  // Every member below.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Data distances are in metres; the world's unit is 1/26 of a metre.
  static constexpr float kWorldUnitsPerMetre = 26.0f;

  TFormationConstantes() = default;
  // Empties the static vectors (the static floats keep their values).
  ~TFormationConstantes() override;

  // Appends the codes and the scaled values to the statics, then checks them (see the source).
  void QelLoaded(RTTI::TQelLoadedContext *context) override;

  // Ground category names, in formation order.
  evector<TQelString<char>> OrdreCategory;
  // Flying category names, in formation order.
  evector<TQelString<char>> OrdreCategoryVolant;
  // Per ground category code, in metres.
  evector<float> DistanceCategorySuivante;
  evector<float> EspaceEntreSection;
  evector<float> EspaceEntreSectionProfondeur;
  evector<float> EspaceEntreSectionEnMouvement;
  evector<float> EspaceEntreSectionProfondeurEnMouvement;
  evector<float> LargeurLigne;
  evector<float> LargeurLigneEnMouvement;
  float EspaceEntreAvionSurMemeLigne = 0.0f;
  float EspaceEntreLigneAvion = 0.0f;
  float RatioScaleFormation = 0.0f;
  // Where the special unit stands across the width and along the depth, 0 to 1.
  float PositionMaskorrLargeur = 0.0f;
  float PositionMaskorrProfondeur = 0.0f;
};

namespace FormationStatics {

// The code of a ground category name ("NotDefined" 0 to "Stock" 11); -1 for other names.
// Names compare exactly, case included.
std::int32_t GroundCategoryCode(const char *name);
// The code of a flying category name ("NotDefined" 0 to "Scout" 5); -1 for other names.
std::int32_t FlyingCategoryCode(const char *name);

// Category codes in formation order.
extern evector<std::uint32_t> OrdreCategory;
extern evector<std::uint32_t> OrdreCategoryVolant;
// Per ground category code, in world units.
extern evector<float> DistanceCategorySuivante;
extern evector<float> EspaceEntreSection;
extern evector<float> EspaceEntreSectionProfondeur;
extern evector<float> EspaceEntreSectionEnMouvement;
extern evector<float> EspaceEntreSectionProfondeurEnMouvement;
extern evector<float> LargeurLigne;
extern evector<float> LargeurLigneEnMouvement;
// In world units, except the ratio.
extern float EspaceEntreAvionSurMemeLigne;
extern float EspaceEntreLigneAvion;
extern float RatioScaleFormation;
extern float PositionMaskorrLargeur;
extern float PositionMaskorrProfondeur;

// The value for a category code; 0 when the data gave none (the code is past the vector's end).
float ValueForCategory(const evector<float> &values, std::uint32_t code);
inline float GetDistanceCategorySuivante(std::uint32_t code) {
  return ValueForCategory(DistanceCategorySuivante, code);
}
inline float GetEspaceEntreSection(std::uint32_t code) {
  return ValueForCategory(EspaceEntreSection, code);
}
inline float GetEspaceEntreSectionProfondeur(std::uint32_t code) {
  return ValueForCategory(EspaceEntreSectionProfondeur, code);
}
inline float GetEspaceEntreSectionEnMouvement(std::uint32_t code) {
  return ValueForCategory(EspaceEntreSectionEnMouvement, code);
}
inline float GetEspaceEntreSectionProfondeurEnMouvement(std::uint32_t code) {
  return ValueForCategory(EspaceEntreSectionProfondeurEnMouvement, code);
}
inline float GetLargeurLigne(std::uint32_t code) {
  return ValueForCategory(LargeurLigne, code);
}
inline float GetLargeurLigneEnMouvement(std::uint32_t code) {
  return ValueForCategory(LargeurLigneEnMouvement, code);
}

// Empties the nine vectors and zeroes the five floats, as at program start.
void Reset();

} // namespace FormationStatics

} // namespace Qelvane::IA
