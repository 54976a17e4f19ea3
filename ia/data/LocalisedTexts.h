// The localised texts the simulation hands to the interface (unit kinds' names, hints), reached
// through this interface so that the simulation does not depend on the interface's text
// services: the localisation layer installs its dictionaries once they are loaded, and every
// text reads as empty while none is installed (headless runs, tools).
#pragma once

#include "core/runtime/LocalisationToken.h"
#include "core/runtime/QelString.h"

namespace Qelvane::IA {

class ILocalisedTexts {
public:
  virtual ~ILocalisedTexts() = default;
  // The text of the token in the named dictionary; empty when the dictionary is not loaded or
  // does not hold the token.
  virtual TQelString<char16_t> LookUpText(TLocalisationToken dictionary,
                                          TLocalisationToken text) const = 0;

  // Installs the source (null: every text is empty); not owned.
  static void Install(const ILocalisedTexts *texts);
  // LookUpText of the installed source; empty without one or for the empty token.
  static TQelString<char16_t> Find(TLocalisationToken dictionary, TLocalisationToken text);
};

} // namespace Qelvane::IA
