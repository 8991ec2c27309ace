// Footprints (record kind 8): name, class, flags and pads with their padstacks.
#pragma once

#include <cstdint>

extern "C" {
int32_t SymCreate(void);
int32_t SymDelete(int32_t id);
void SymGet(int32_t id, void* buffer);
int32_t SymGetOriginal(int32_t id, void* buffer);
void SymGetHeader(int32_t id, void* buffer);
int32_t SymGetHeaderOriginal(int32_t id, void* buffer);
void SymPut(int32_t id, void* record);
void SymPutHeader(int32_t id, void* header);
int32_t SymPads(int32_t id);
int32_t SymPadsFromAlt(int32_t id);
void* SymGetPadPtr(int32_t id, int32_t pad);
void* SymSubnetPadPtr(int32_t id, int32_t pad);
void SymPutPad(int32_t id, int32_t pad, const void* padRecord);
void SymGetPad(const void* component, int32_t pad, void* padOut);
void SymGetPadFromAlt(const void* component, int32_t pad, void* padOut);
int32_t SymGetPadIdx(int32_t component, int32_t pad, void* padOut);
void SymGetAllPads(const void* component, void* footprint);
void SymTranslateAllPads(const void* component, void* footprint);
int32_t SymFind(const char* name);
int32_t SymFindPad(int32_t id, int32_t pinName);
int32_t SymGetThru(int32_t id, int32_t pad);
void SymOut(const void* record, const char* label);
int32_t SymRemoveUnused(void);
}
