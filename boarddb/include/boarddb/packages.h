// Packages (record kind 9): the logical pins of a part with their gates and swap groups.
#pragma once

#include <cstdint>

extern "C" {
int32_t PackCreate(void);
void PackDelete(int32_t id);
void PackGet(int32_t id, void* buffer);
void PackPut(int32_t id, void* record);
void PackGetHeader(int32_t id, void* buffer);
void PackPutHeader(int32_t id, void* header);
void PackGetPad(int32_t id, int32_t pin, void* buffer);
void PackPutPad(int32_t id, int32_t pin, const void* pinRecord);
int32_t PackPads(int32_t id);
int32_t PackFind(const char* name);
void PackOut(const void* record, const char* label);
}

namespace boarddb {
int32_t PackPinKind(int32_t component, int32_t pin);
} // namespace boarddb
