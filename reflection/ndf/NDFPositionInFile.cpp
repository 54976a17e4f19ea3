#include "reflection/ndf/NDFPositionInFile.h"

#include <cstdio>

namespace Qelvane {

TQelString<char> TNDFPositionInFile::ToText() const {
  char buffer[TextBufferSize];
  // snprintf always terminates and cuts what does not fit.
  std::snprintf(buffer, sizeof buffer, "@file:%s@(%d:%d)", File.ToString().c_str(), int(Line),
                int(Column));
  return TQelString<char>(buffer);
}

TQelString<char> TNDFPositionInFile::ToText(const TNDFPositionInFile *holder) {
  if (holder == nullptr) {
    return TQelString<char>("Info was flushed");
  }
  return holder->ToText();
}

} // namespace Qelvane
