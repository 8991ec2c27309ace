#pragma once
// What is picked and shown: the object announced to the panes (SendProbe), the highlighted
// object, the Select Next candidate lists with their pick radius, and the component and
// connection picks that fill them until the editing tools bring their own.

#include <array>
#include <cstdint>
#include <vector>

namespace pcb {

struct HighlightRecord {
    int32_t kind = 0; // record kind, 0 none
    int16_t id = 0;
    int16_t index = 0;
    int32_t attr = 0;
    friend bool operator==(const HighlightRecord&, const HighlightRecord&) = default;
};
HighlightRecord& highlightedObject();
// Draws an object highlighted (on 1) or back in its normal colours (on 0). The board drawing
// installs it; without one (batch runs without a view) the highlight is only recorded.
using HighlightPainter = void (*)(const HighlightRecord& object, int on);
void setHighlightPainter(HighlightPainter painter);

// Announces an object to the panes; kind 0 or id 0 announces nothing. Ids and indexes are
// clamped to what exists; returns false when the kind is not one that can be announced.
bool SendProbe(int kind, int id, int index);
void SelectionHighlightSet(int16_t kind, int16_t id, int16_t index);
void SelectionHighlightRedraw();
void SelectionHighlightDrop();

// Rebuilds the status line: the grid of the current tool and the pointer position relative to
// the grid origin, in display units; nothing when no design is open.
void UStatusLineUpdate();

// One candidate of a pick: the object, its distance from the pick point and the kind's data.
struct SelectNextEntry {
    uint16_t id = 0;
    int32_t distance = 2147483647; // 2147483647: a free entry
    std::array<uint8_t, 12> data = {};
};
inline constexpr int SelectNextLists = 5; // components, tracks, texts, error markers, obstacles
inline constexpr int32_t SelectNextFreeDistance = 2147483647;

struct SelectNextList {
    std::vector<SelectNextEntry> entries; // size = capacity
    int16_t last = -1;
    int16_t cursor = 1;
};
std::array<SelectNextList, SelectNextLists>& selectNextLists();
int32_t& pickRadius();

void SelectNextAlloc();
void SelectNextFree();
void SelectNextReset();
int SelectNextAdd(const SelectNextEntry& entry, int list);
int SelectNextLast(int list);
void SelectNextSort();
void SelectNextRadiusUpdate();
// Commands 30724, 44048 and 44050.
int SelectionFilterToggle();
int SelectNextCommand();
int SelectNextKindCommand();
// True when the selection filter holds further candidates of the window tool's kind, and that
// tool takes them (setSelectNextSelector): the program's own Select Next (34442, its menus and
// context menus) then walks them (44048) instead of the tool's next-object step.
bool SelectNextWalks();
// How a tool selects an object of a Select Next list (0 components ... 4 obstacles) as its own
// pick does, installed by the tool's subsystem; without one the object is only announced and
// highlighted.
using SelectNextSelector = void (*)(int id);
void setSelectNextSelector(int list, SelectNextSelector select);

// The component and connection picks at the window's pick point (snapX, snapY): they fill the
// candidate lists (components whose extents hold the point, connections whose segments pass
// within the pick radius, nearest first), announce the nearest and return 1 when there is one.
int PickComponentAt();
int PickConnectionAt();

} // namespace pcb
