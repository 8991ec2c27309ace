#pragma once
// What every artwork tool reads and changes besides its own state: the pointer as it stands and
// as snapped, the drag box, the follow flag (the held selection moves with the pointer), the
// design header, the edit levels of the working set, the cursor, refusals and the engine's
// tool call-back. Without a view (batch runs) the pointer is the window's snapped pick point
// and there is no drag box.

#include "pcb/engine_state.h"

#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace pcb::edit {

struct Point {
    int32_t x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

EngineWindow* window();
// The pointer as it stands (pick distances) and on the snap grid (placing points).
Point pointerRaw();
Point pointerSnapped();
// Moves the pointer of the view (and the window's pick point) to a board point.
void pointerSet(Point p);

// The drag box of the last box gesture (lowest corner first) and whether one exists: from the
// completed drag, drawn or not, until the next press, a cancel or dragBoxErase.
struct Box {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
Box dragBox();
bool dragBoxExists();
// Erases the drag box if shown; no box exists after it.
void dragBoxErase();

// The follow flag: 1 while the held objects move with the pointer.
int follow();
void setFollow(int on);
// Window flag 0x200: the next drag draws a rubber-band box (an operation is in progress).
void setBoxMode(bool on);

DbRec header();
// The visible window's width / 100 (the tools' pick tolerance).
int32_t pickTolerance();
// A length in inches as base units of the open design (truncated after adding 0.4999).
int32_t inchesToBase(double inches);

// Edit levels.
int depth();
// Closes every open level, keeping (1) or discarding (0) each.
void popAll(int keep);
// Keeps or discards the levels above the first.
void popAbove1(int keep);
// The entries of the working set in order (position 1 first).
struct Entry {
    int32_t position = 0;
    AltView view{};
};
std::vector<Entry> entries();
// Loads an entry's record (a buffer of the largest record size).
std::vector<uint8_t> load(int32_t position, AltView* view = nullptr);
void setEntryFlags(int32_t position, uint16_t set, uint16_t clear);
// A copy of a held object takes its place in the selection: `record` goes in as the new object
// `id` of `kind`, new and selected, with the original's view value; the original (`original`,
// loaded from `originalPosition`) stays as it is and is no longer selected.
void holdCopyInPlaceOf(int32_t kind, int32_t id, int32_t tag, const std::vector<uint8_t>& record,
                       AltView& original, int32_t originalPosition);
// Entry flags the tools keep on their entries (the store leaves them as they are set).
inline constexpr uint16_t EntrySelected = 0x4;
inline constexpr uint16_t EntrySegmentPicked = 0x8;
// The picked corner of an obstacle entry (the store's own key words stay untouched); forgotten
// with the working set.
int16_t& pickedCorner(int32_t position);

// Before a new selection with nothing held: the object a Highlight command left lit is drawn
// normally again and forgotten.
void endObjectHighlight();
// Draws a polyline of board points in XOR (drawing it twice takes it away); nothing without a view.
void xorPolyline(const std::vector<Point>& points);
// Whether the footprint editor is open.
bool footprintEditor();

// The tool call-back.
void installCallback(ToolCallback callback);
void removeCallback();
bool callbackIs(ToolCallback callback);
// The start of a select tool's command: the running tool's call-back, when it is not the
// tool's own, gets the command first. True when it took it.
bool otherToolTook(int command, ToolCallback own);
// The window snaps to the design's shape grid.
void useShapeGrid(EngineWindow& w);

// Cursor states: 1 wait, 2 arrow, 3 the tool's cursor.
void cursor(int state);
// A refusal: a beep and the text in the status line for `seconds`.
void refuse(std::string_view text, unsigned seconds = 2);
// The most obstacles, or texts, a design holds (BoardDb's tables end there).
inline constexpr int kMostOfAKind = 32000;
// Whether the design has room for `more` new obstacles or texts (kind DbKind::Obs or Text)
// besides those the working set creates already; when not, the edit is refused with a message.
bool roomFor(int kind, int more);
// The text of the last refusal (empty when none since it was cleared).
std::string& lastRefusal();
void status(std::string_view text);
void prompt(std::string_view text);
bool batch();
// The catalogue text of the editing tools (the suite's own wording where the catalogue lacks it).
std::string text(int id);
// printf into a string (the C locale's formatting of numbers).
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// A catalogue pattern with each "%s" replaced by the next argument (texts that are not literals).
std::string fill(std::string pattern, std::initializer_list<std::string> args);

// A name made unique by incrementing its trailing number until `taken` says no.
std::string uniqueName(std::string name, bool (*taken)(const char* name));

} // namespace pcb::edit
