#pragma once
// The one export macro of BoardDb: a plain C function or variable visible outside the shared
// library. Everything else in the library stays hidden.

#include <cstdint>

#define BOARDDB_API extern "C" __attribute__((visibility("default")))
