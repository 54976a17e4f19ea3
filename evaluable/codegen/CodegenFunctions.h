// placeholder
#pragma once
#include "evaluable/codegen/CodegenLanes.h"
#include "evaluable/codegen/CodegenRandom.h"
