#pragma once
// The nearest points of two track segments come from the rule checks' segment geometry, which
// the shove shares.

#include "pcb/drc/segment_points.h"
