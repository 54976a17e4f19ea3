// The counted root of reflected objects and of their meta-classes: the engine's one-word count
// (inline strong count, or a weak-count block once weak pointers observe the object) joined to a
// virtual destructor and a debug description. Such objects are held through refptr and weakptr;
// the last strong reference destroys them.
#pragma once

#include "core/memory/WeakAndRefCountable.h"
#include "core/runtime/ClassWithVirtualDestructor.h"

namespace Qelvane::RTTI {

class TWeakAndRefCountableWithVirtualDestructor : public TWeakAndRefCountable,
                                                  public TClassWithVirtualDestructor {};

class TAbstractBaseClass : public TWeakAndRefCountableWithVirtualDestructor {};

} // namespace Qelvane::RTTI
