#include "ia/data/FormationConstantes.h"

#include "core/runtime/StringStreamable.h"
#include "ia/data/FieldRegistration.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/DataErrorReport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Qelvane::IA {

namespace FormationStatics {

evector<std::uint32_t> OrdreCategory;
evector<std::uint32_t> OrdreCategoryVolant;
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
float PositionMaskorrLargeur = 0.0f;
float PositionMaskorrProfondeur = 0.0f;

namespace {

const char *const kGroundCategoryNames[] = {
    "NotDefined",      "Reco",     "Char",    "Infanterie", "CanonAT", "DCA", "Artillerie", "Avion",
    "BatimentDefense", "Batiment", "Cohorte", "Stock"};
const char *const kFlyingCategoryNames[] = {"NotDefined", "Chasseur",      "ChasseurBombardier",
                                            "Bombardier", "TransportPara", "Scout"};

template <std::size_t N>
std::int32_t FormationCodeIn(const char *const (&names)[N], const char *name) {
  for (std::size_t code = 0; code < N; ++code) {
    if (std::strcmp(names[code], name) == 0) {
      return static_cast<std::int32_t>(code);
    }
  }
  return -1;
}

void EmptyFormationVectors() {
  for (evector<std::uint32_t> *codes : {&OrdreCategory, &OrdreCategoryVolant}) {
    codes->Clear();
  }
  for (evector<float> *values :
       {&DistanceCategorySuivante, &EspaceEntreSection, &EspaceEntreSectionProfondeur,
        &EspaceEntreSectionEnMouvement, &EspaceEntreSectionProfondeurEnMouvement, &LargeurLigne,
        &LargeurLigneEnMouvement}) {
    values->Clear();
  }
}

} // namespace

std::int32_t GroundCategoryCode(const char *name) {
  return FormationCodeIn(kGroundCategoryNames, name);
}

std::int32_t FlyingCategoryCode(const char *name) {
  return FormationCodeIn(kFlyingCategoryNames, name);
}

float ValueForCategory(const evector<float> &values, std::uint32_t code) {
  return code < values.size() ? values[code] : 0.0f;
}

void Reset() {
  EmptyFormationVectors();
  EspaceEntreAvionSurMemeLigne = 0.0f;
  EspaceEntreLigneAvion = 0.0f;
  RatioScaleFormation = 0.0f;
  PositionMaskorrLargeur = 0.0f;
  PositionMaskorrProfondeur = 0.0f;
}

} // namespace FormationStatics

namespace {

void AppendFormationCodes(const evector<TQelString<char>> &names,
                          std::int32_t (*codeOf)(const char *), evector<std::uint32_t> &codes) {
  for (const TQelString<char> &name : names) {
    const std::int32_t code = codeOf(name.c_str());
    if (code >= 0) {
      codes.push_back(static_cast<std::uint32_t>(code));
    }
  }
}

void AppendFormationScaled(const evector<float> &values, evector<float> &scaled) {
  for (float value : values) {
    scaled.push_back(value * TFormationConstantes::kWorldUnitsPerMetre);
  }
}

// True when a line of that width holds no whole section: the quotient truncated toward zero is
// 0. A spacing of 0 (or a NaN) is reported the same way instead of being divided by.
bool FormationLineHoldsNoSection(float width, float spacing) {
  if (spacing == 0.0f) {
    return true;
  }
  const float sections = width / spacing;
  return !(std::fabs(sections) >= 1.0f);
}

} // namespace

QEL_IMPLEMENT_CLASS(TFormationConstantes, 0, &TFormationConstantes::RegisterProperties)

void TFormationConstantes::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TFormationConstantes;
  RegisterFieldProperty(metaClass, "OrdreCategory", &Self::OrdreCategory);
  RegisterFieldProperty(metaClass, "OrdreCategoryVolant", &Self::OrdreCategoryVolant);
  RegisterFieldProperty(metaClass, "DistanceCategorySuivante", &Self::DistanceCategorySuivante);
  RegisterFieldProperty(metaClass, "EspaceEntreSection", &Self::EspaceEntreSection);
  RegisterFieldProperty(metaClass, "EspaceEntreSectionProfondeur",
                        &Self::EspaceEntreSectionProfondeur);
  RegisterFieldProperty(metaClass, "EspaceEntreSectionEnMouvement",
                        &Self::EspaceEntreSectionEnMouvement);
  RegisterFieldProperty(metaClass, "EspaceEntreSectionProfondeurEnMouvement",
                        &Self::EspaceEntreSectionProfondeurEnMouvement);
  RegisterFieldProperty(metaClass, "LargeurLigne", &Self::LargeurLigne);
  RegisterFieldProperty(metaClass, "LargeurLigneEnMouvement", &Self::LargeurLigneEnMouvement);
  RegisterFieldProperty(metaClass, "EspaceEntreAvionSurMemeLigne",
                        &Self::EspaceEntreAvionSurMemeLigne);
  RegisterFieldProperty(metaClass, "EspaceEntreLigneAvion", &Self::EspaceEntreLigneAvion);
  RegisterFieldProperty(metaClass, "RatioScaleFormation", &Self::RatioScaleFormation);
  RegisterFieldProperty(metaClass, "PositionMaskorrLargeur", &Self::PositionMaskorrLargeur);
  RegisterFieldProperty(metaClass, "PositionMaskorrProfondeur", &Self::PositionMaskorrProfondeur);
}

TFormationConstantes::~TFormationConstantes() {
  FormationStatics::EmptyFormationVectors();
}

void TFormationConstantes::QelLoaded(RTTI::TQelLoadedContext *context) {
  TParentClass::QelLoaded(context);
  namespace S = FormationStatics;
  AppendFormationCodes(OrdreCategoryVolant, &S::FlyingCategoryCode, S::OrdreCategoryVolant);
  S::EspaceEntreAvionSurMemeLigne = EspaceEntreAvionSurMemeLigne * kWorldUnitsPerMetre;
  S::EspaceEntreLigneAvion = EspaceEntreLigneAvion * kWorldUnitsPerMetre;
  S::RatioScaleFormation = RatioScaleFormation;
  AppendFormationCodes(OrdreCategory, &S::GroundCategoryCode, S::OrdreCategory);
  AppendFormationScaled(DistanceCategorySuivante, S::DistanceCategorySuivante);
  AppendFormationScaled(EspaceEntreSection, S::EspaceEntreSection);
  AppendFormationScaled(EspaceEntreSectionProfondeur, S::EspaceEntreSectionProfondeur);
  AppendFormationScaled(EspaceEntreSectionEnMouvement, S::EspaceEntreSectionEnMouvement);
  AppendFormationScaled(EspaceEntreSectionProfondeurEnMouvement,
                        S::EspaceEntreSectionProfondeurEnMouvement);
  AppendFormationScaled(LargeurLigne, S::LargeurLigne);
  AppendFormationScaled(LargeurLigneEnMouvement, S::LargeurLigneEnMouvement);
  S::PositionMaskorrLargeur = PositionMaskorrLargeur * kWorldUnitsPerMetre;
  S::PositionMaskorrProfondeur = PositionMaskorrProfondeur * kWorldUnitsPerMetre;

  // Each check reports from a line of its own, so that ignoring one for good keeps the others.
  const auto outside = [](float value) { return value > 1.0f || value < 0.0f; };
  if (outside(PositionMaskorrLargeur) || outside(PositionMaskorrProfondeur)) {
    RTTI::ReportDataError(__LINE__,
                          u"Vos Valeurs PositionMaskorrLargeur ou PositionMaskorrProfondeur sont "
                          u"fausses. Le jeu crahera, c'est sur !",
                          {});
  }
  if (S::EspaceEntreSection.size() != S::LargeurLigne.size() ||
      S::EspaceEntreSectionEnMouvement.size() != S::LargeurLigneEnMouvement.size()) {
    RTTI::ReportDataError(
        __LINE__,
        u"Vos Valeurs LargeurLigne ne correspondent pas a EspaceEntreSection. Le jeu crahera, "
        u"c'est sur !",
        {});
  }
  const std::uint32_t standing = std::min(S::LargeurLigne.size(), S::EspaceEntreSection.size());
  for (std::uint32_t i = 0; i < standing; ++i) {
    if (FormationLineHoldsNoSection(S::LargeurLigne[i], S::EspaceEntreSection[i])) {
      RTTI::ReportDataError(__LINE__,
                            u"Vos Valeurs LargeurLigne ou EspaceEntreSection sont fausses.", {});
    }
  }
  const std::uint32_t moving =
      std::min(S::LargeurLigneEnMouvement.size(), S::EspaceEntreSectionEnMouvement.size());
  for (std::uint32_t i = 0; i < moving; ++i) {
    if (FormationLineHoldsNoSection(S::LargeurLigneEnMouvement[i],
                                    S::EspaceEntreSectionEnMouvement[i])) {
      RTTI::ReportDataError(
          __LINE__,
          u"Vos Valeurs LargeurLigneEnMouvement ou EspaceEntreSectionEnMouvement sont fausses.",
          {});
    }
  }
}

} // namespace Qelvane::IA
