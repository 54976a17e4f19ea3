#include "reflection/ndf/NdfNameMarkers.h"

namespace Qelvane {

TNdfNameSpecialElements::TNdfNameSpecialElements()
    : TSingleton<TNdfNameSpecialElements, 0>(this), Member("."), Root("$"), Home("~"),
      IntegerSubscript("IntegerAtOperator$$"), StringSubscript("StringAtOperator$$") {}

TNdfNameSpecialElements::~TNdfNameSpecialElements() = default;

} // namespace Qelvane
