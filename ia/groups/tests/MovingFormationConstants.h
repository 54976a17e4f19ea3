// The moving-formation constants of formation kind 0 set for one test (the loaded ones come back
// after): the group tests need lanes and slots apart without loading the formation data.
#pragma once

#include "ia/data/FormationConstantes.h"

namespace Qelvane::IA::GroupTest {

class TMovingFormationConstants {
public:
  TMovingFormationConstants(float lateral, float rowWidth, float depth)
      : Lateral(FormationStatics::EspaceEntreSectionEnMouvement),
        Depth(FormationStatics::EspaceEntreSectionProfondeurEnMouvement),
        Width(FormationStatics::LargeurLigneEnMouvement),
        Gap(FormationStatics::DistanceCategorySuivante) {
    Set(FormationStatics::EspaceEntreSectionEnMouvement, lateral);
    Set(FormationStatics::EspaceEntreSectionProfondeurEnMouvement, depth);
    Set(FormationStatics::LargeurLigneEnMouvement, rowWidth);
    Set(FormationStatics::DistanceCategorySuivante, 0.0f);
  }
  ~TMovingFormationConstants() {
    FormationStatics::EspaceEntreSectionEnMouvement = Lateral;
    FormationStatics::EspaceEntreSectionProfondeurEnMouvement = Depth;
    FormationStatics::LargeurLigneEnMouvement = Width;
    FormationStatics::DistanceCategorySuivante = Gap;
  }
  TMovingFormationConstants(const TMovingFormationConstants &) = delete;
  TMovingFormationConstants &operator=(const TMovingFormationConstants &) = delete;

private:
  static void Set(evector<float> &values, float value) {
    values.Clear();
    values.push_back(value);
  }
  evector<float> Lateral, Depth, Width, Gap;
};

} // namespace Qelvane::IA::GroupTest
