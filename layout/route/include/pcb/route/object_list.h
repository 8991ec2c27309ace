#pragma once
// The router object list: a flat list of the pads, connections, obstacles and texts inside
// the routing window, each with its net. The maps store indices into it.

#include <cstdint>

namespace pcb {

enum UrObjKind : uint8_t { ObjNone = 0, ObjPad = 1, ObjConn = 2, ObjObstacle = 3, ObjEdge = 4, ObjText = 5 };

inline constexpr int kUrObjCapacity = 16381;
inline constexpr int16_t kTextNet = int16_t(-32767); // 32769 as the list stores it
inline constexpr uint8_t kObjListed = 0x01;
inline constexpr uint8_t kObjNoRip = 0x02;
inline constexpr uint8_t kObjTried = 0x04;
inline constexpr uint8_t kObjShared = 0x08;
inline constexpr uint8_t kObjFromDatabase = 0x10;
inline constexpr uint8_t kObjFixedNet = 0x20;
inline constexpr uint8_t kObjInRun = 0x40;
inline constexpr uint8_t kObjNetRules = 0x80;

struct UrObj {
    uint8_t kind = 0;
    uint8_t flags = 0;
    int16_t id = 0;
    int16_t net = 0;
    int16_t aux = 0;
};

int UrObjStorageInit();
void UrObjStorageFree();
int UrObjListReset();
void UrObjListInit();
int UrObjAdd(int kind, int flags, int id, int aux, int net);
int UrObjFindConn(int connId);
int UrObjFindPad(int comp, int pin);
void UrObjConnFlagsSet(int bits);
void UrObjConnFlagsClear(int bits);
void UrObjFlagsClear(int index, int bits);
void UrObjMarkFixedNets();
// Direct access for the router's own modules: the entries and their count as the list keeps
// them, read in line by the accessors below (the maps ask for entries millions of times a run).
namespace object_list_detail {
extern UrObj* entryData;
extern int entryCount;
[[noreturn]] void outOfRange(int index);
} // namespace object_list_detail
inline UrObj& urObj(int index) {
    if (index < 0 || index > object_list_detail::entryCount || !object_list_detail::entryData) [[unlikely]]
        object_list_detail::outOfRange(index);
    return object_list_detail::entryData[index];
}
inline int urObjCount() { return object_list_detail::entryCount; }
bool urObjValid();
int urObjFirstConn();
int urObjLastConn();
// Whether the last loading of the list stopped because the window held more objects than it can.
bool urObjOverflowed();

} // namespace pcb
