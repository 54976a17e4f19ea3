#include "ia/movement/NavCorridor.h"

#include "ia/groups/PathRequest.h"
#include "ia/movement/Path.h"

namespace Qelvane::IA {

void TNavCorridor::InitCorridor(const TPathRequest &request) {
  Owner = request.Graph;
  Request = &request;
  Crossings.ClearKeepingStorage();
}

void TNavCorridor::ConvertCorridorToPath(TPath &path) const {
  TSegmentPathList segments;
  segments.Reserve(Crossings.size());
  for (const TNavCrossing &crossing : Crossings) {
    segments.push_back(TSegmentPath(crossing.Start, crossing.End, crossing.GetCellId()));
  }
  path = TPath(segments);
}

} // namespace Qelvane::IA
