// The names a transaction exports and the class of each, written by ndfc beside the generated
// binary. A later transaction that refers to those names reads the catalogue instead of loading
// the earlier binary: the compiler only needs to know that a name exists and what class its
// object has, and the reference becomes an import that the loader links at run time.
//
// Text form: one export per line, "<database name> <class name>", in declaration order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Qelvane::Ndfc {

struct TNdfCatalogueEntry {
  std::string Name;
  std::string ClassName;
};

// The catalogue's text.
std::string FormatNdfNameCatalogue(const std::vector<TNdfCatalogueEntry> &entries);
// The entries of a catalogue's text; false with the faulty line's number in error when a line is
// not "<name> <class>".
bool ParseNdfNameCatalogue(std::string_view text, std::vector<TNdfCatalogueEntry> &entries,
                           std::string &error);

} // namespace Qelvane::Ndfc
