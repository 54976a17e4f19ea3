#include "reflection/ndf/NdfDefines.h"

namespace Qelvane {

namespace NdfDefinesDetail {

// Never destroyed: the strings must not outlive the string tables at exit.
evector<TQelString<char>> &Defines() {
  static evector<TQelString<char>> *const defines = new evector<TQelString<char>>();
  return *defines;
}

} // namespace NdfDefinesDetail

void SetNdfDefines(const evector<TQelString<char>> &defines) {
  NdfDefinesDetail::Defines() = defines;
}

evector<TQelString<char>> GetNdfDefines() {
  return NdfDefinesDetail::Defines();
}

} // namespace Qelvane
