#include "core/runtime/ClassWithVirtualDestructor.h"

#include "core/runtime/QelStringHelpers.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace Qelvane::RTTI {

TQelString<char> DemangledTypeName(const char *mangledName) {
  int status = 0;
  char *demangled = abi::__cxa_demangle(mangledName, nullptr, nullptr, &status);
  if (demangled == nullptr) {
    return TQelString<char>(mangledName);
  }
  TQelString<char> name(demangled);
  std::free(demangled);
  return name;
}

TQelString<char> TClassWithVirtualDestructor::GetDebugName() const {
  // Formatted without a fixed buffer: long template names are not cut.
  TQelString<char> text;
  FormatString(text, "%s@%p", DemangledTypeName(typeid(*this).name()).c_str(),
               static_cast<const void *>(this));
  return text;
}

} // namespace Qelvane::RTTI
