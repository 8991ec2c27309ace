// Connections (record kind 12): routed tracks and unrouted ratsnest lines of a net.
#pragma once

#include <cstdint>

extern "C" {
int32_t ConnCreate(void);
void ConnDelete(int32_t id);
void ConnGet(int32_t id, void* buffer);
void* ConnGetPtr(int32_t id);
void* ConnSubnetPtr(int32_t id);
void ConnPut(int32_t id, void* record);
void ConnStore(int32_t id, const void* record);
void ConnCpy(void* destination, const void* record);
void ConnCalcMinMax(void* record);
int32_t ConnFind(int32_t component, int32_t pin, int32_t start);
int32_t ConnCommon(int32_t id, const void* record);
int32_t ConnNetFirst(int32_t net);
int32_t ConnNetNext(int32_t id);
int32_t ConnCompFirst(int32_t component);
int32_t ConnCompNext(int32_t component, int32_t id);
void ConnSort(void);
int32_t ConnIsVisible(int32_t id);
void ConnRenumberNode(int32_t id, int32_t oldNode, int32_t newNode);
int32_t TrackConnIndexRenumber(int32_t id);
int32_t ReturnTrackConnIndex(void);
}

namespace boarddb {
// Deletes the listed connections together: list[0] is the count, list[1..] the ids.
void ConnDeleteList(const int16_t* list);
void ConnFlagsFromNet(void* record);
} // namespace boarddb
