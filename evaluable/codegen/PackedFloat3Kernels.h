// placeholder
#pragma once
#include "evaluable/codegen/CodegenLanes.h"
