// Nets (record kind 11, 44 bytes): named signals with their routing settings.
#pragma once

#include <cstdint>

extern "C" {
int32_t NetCreate(void);
void NetDelete(int32_t id);
void NetGet(int32_t id, void* buffer);
void* NetGetPtr(int32_t id);
void NetPut(int32_t id, void* record);
int32_t NetFind(const char* name);
int32_t NetFindUID(int32_t uid);
int32_t NetSort(int32_t id);
void NetRepair(void);
int32_t NetRemoveUnused(void);
}
