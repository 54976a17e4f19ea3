// Reports of data mistakes that evaluation can go past (a context value of the wrong type, a leaf
// whose service is missing): the expression yields a default value and the designer is told once
// per topic and name for the life of the process, through the assertion report, so a mistake
// evaluated every frame for every particle does not flood the screen.
#pragma once

#include "core/runtime/QelString.h"

namespace Qelvane::Evaluable {

// Shows the message through the assertion report the first time the pair (topic, name) is seen;
// later calls with the same pair show nothing. Thread-safe.
void ReportEvaluableProblemOnce(const char *topic, const TQelString<char> &name,
                                const TQelString<char> &message);

} // namespace Qelvane::Evaluable
