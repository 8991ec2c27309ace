#pragma once
// The companion-program control lives with the companion link.
#include "capture/companion/ipc_sched.h"
