// Where the simulation's floating texts over the battlefield go (money gained, points scored).
// The presentation installs its feedback text manager as the sink; a headless simulation has
// none and its texts go nowhere. Simulation thread only.
#pragma once

#include "core/math/QelVector.h"

#include <string>

namespace Qelvane::IA {

class TTeam;

class IFeedbackTextSink {
public:
  virtual ~IFeedbackTextSink() = default;
  // Shows the text at the world position in the colours the side is shown in.
  virtual void ShowText(const std::string &text, const Vector3 &position, const TTeam *side) = 0;

  // The installed sink; null when none is.
  static IFeedbackTextSink *Get();
  // Installs (null: none); not owned.
  static void Install(IFeedbackTextSink *sink);
};

} // namespace Qelvane::IA
