#include "reflection/rtti/QelBNamedCallbacks.h"

namespace Qelvane {

template class TNamedCallBackWithParameterManager<const TQelBValueMap &>;
template class TNamedCallbackWithParameterHandle<const TQelBValueMap &>;

} // namespace Qelvane
