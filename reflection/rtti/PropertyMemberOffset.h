// The byte offset of a data member of a reflected class from the start of the object's TBaseClass
// part, which is the address every descriptor is given. Data member pointers hold the member's
// offset within its class; the TBaseClass part's own offset is found by converting a pointer that
// is never dereferenced.
#pragma once

#include "reflection/rtti/BaseClass.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Qelvane::RTTI {

template <class C, class T> std::int32_t GetPropertyMemberOffset(T C::*member) {
  static_assert(std::is_base_of_v<TBaseClass, C>, "properties belong to reflected classes");
  static_assert(sizeof(member) == sizeof(std::ptrdiff_t),
                "a data member pointer holds the member's offset");
  // Any suitably aligned address serves: nothing is read through it.
  constexpr std::uintptr_t kProbeAddress = 0x10000;
  const C *object = reinterpret_cast<const C *>(kProbeAddress);
  const std::uintptr_t base =
      reinterpret_cast<std::uintptr_t>(static_cast<const TBaseClass *>(object));
  return static_cast<std::int32_t>(std::bit_cast<std::ptrdiff_t>(member) -
                                   static_cast<std::ptrdiff_t>(base - kProbeAddress));
}

} // namespace Qelvane::RTTI
