#pragma once
// The link itself lives in libs/companionlink, below both programs; NimbCapture's companion
// code names it as its own.
#include "companion/link.h"

namespace capture::companion {
using namespace ::companion;
} // namespace capture::companion
