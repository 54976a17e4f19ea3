// Named callbacks that take a dictionary of value cells: scripts, buttons and key mappings pass
// named, untyped arguments (a name to a counted TQelBBase cell) to actions published under a text
// name. This is the value-map form of the engine's named callbacks (one registry per argument
// type, core/runtime/VirtualNamedCallbackWithParameter.h); its registry, like the others, is made
// by the program's start-up before any callback registers.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/QelString.h"
#include "core/runtime/VirtualNamedCallbackWithParameter.h"
#include "reflection/rtti/QelBBase.h"

namespace Qelvane {

// Named arguments of a callback: argument name to value cell.
using TQelBValueMap = TFastHashMap<TQelString<char>, refptr<TQelBBase>>;

// The callback, its registry, its member-function item and its handle for value maps.
using TQelBValueMapCallback = TVirtualNamedCallbackWithParameter<const TQelBValueMap &>;
using TQelBValueMapCallbackManager = TNamedCallBackWithParameterManager<const TQelBValueMap &>;
template <class Owner>
using TQelBValueMapCallbackItem = TNamedCallbackWithParameterItem<Owner, const TQelBValueMap &>;
using TQelBValueMapCallbackHandle = TNamedCallbackWithParameterHandle<const TQelBValueMap &>;

extern template class TNamedCallBackWithParameterManager<const TQelBValueMap &>;
extern template class TNamedCallbackWithParameterHandle<const TQelBValueMap &>;

} // namespace Qelvane
