#pragma once
// Bus-name notation: "D[0:7]", "ADDR[0-3],CLK", "D[0..3,8]". A name with no comma and either
// no "[" or none of "-", ":", ".." is one signal.

#include <cstddef>

namespace capture {

int busMemberCount(const char* name);
char* busMemberName(const char* name, int index, char* dest, size_t size);
char* busBaseName(const char* name, char* buffer, size_t size);
int findBusMember(const char* busName, const char* signalName);
int isBusSubset(const char* busName, const char* otherBusName);
// 0 when the two name the same signal (D[3], d3 and D3 are one).
int compareMemberNames(const char* a, const char* b);

} // namespace capture
