#include "capture/simulation/simulator_lines.h"
#include <gtest/gtest.h>
