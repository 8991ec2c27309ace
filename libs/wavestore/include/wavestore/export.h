#pragma once
// The library is built with hidden symbols; the classes of its interface are exported.

#define WAVESTORE_API __attribute__((visibility("default")))
