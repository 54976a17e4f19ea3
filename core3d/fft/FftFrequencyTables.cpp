#include "core3d/fft/FftFrequencyTables.h"

namespace Qelvane {

constinit const TFftFrequencyTables FftFrequencyTables;

} // namespace Qelvane
