// Memory domains: the tag that every allocator, pool and allocation entry point carries so that a
// domain can later be accounted for separately. The engine has a single domain record, "AllDomain",
// which is the default that nearly every allocation site passes; the front-end reads nothing from
// it. The record is constant-initialised, so allocations made during static initialisation can name
// it safely.
#pragma once

namespace Qelvane::Domain {

// A memory domain record; allocators take a pointer to one.
struct TMemoryDomainTag {
  // Name shown in diagnostics.
  const char *Name;
};

// The one domain record of the process.
inline constinit TMemoryDomainTag AllDomain{"AllDomain"};

// The default domain passed by allocation sites that name none.
inline TMemoryDomainTag *DefaultDomain() {
  return &AllDomain;
}

} // namespace Qelvane::Domain
