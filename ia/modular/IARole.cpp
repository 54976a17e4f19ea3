#include "ia/modular/IARole.h"

namespace Qelvane::IA {

const char *const TIARole::kNames[TIARole::Count] = {"Undefined", "Attaque", "Defense", "Recon",
                                                     "Support"};

} // namespace Qelvane::IA
