// Find and go to: the parse of the dialog's text and the move of the pointer.
#include "pcb/edit/find_goto.h"

#include "pcb/edit/edit_dialogs.h"

#include "pcb/commands.h"
#include "pcb/draw/view_paint.h"
#include "pcb/draw/zoom.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/errors.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/strings.h"
#include "boarddb/sym_rec.h"
#include "boarddb/units.h"

#include <cctype>
#include <cstdio>

namespace pcb {

using namespace boarddb;
using namespace edit;

namespace findgoto {

// Carries the point found by the dialog's accept handler to FindGotoRun. It is written only when a
// search succeeds.
Point target;

std::string upper(const std::string& s) {
    std::string u = s;
    // The cast matters because toupper is undefined for negative values, which a plain char can
    // hold.
    for (char& c : u)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Tries the name as typed and then in capitals, so "u1" finds "U1" while a component really named
// "u1" is still preferred. Returns 0 when there is none; empty names and names above 255
// characters are not looked up.
int componentNamed(const std::string& name) {
    if (name.empty() || name.size() > 255)
        return 0;
    if (const int c = CompFind(name.c_str()))
        return c;
    return CompFind(upper(name).c_str());
}

// A component whose footprint number is out of range counts as having no pads, so callers fall
// back to its origin instead of reading a footprint that does not exist.
int padCount(const uint8_t* comp) {
    const int fp = getField(comp, CompRec::footprint);
    return fp >= 1 && fp <= header().footprintCount ? SymPads(fp) : 0;
}

Point padAt(const uint8_t* comp, int pad) {
    uint8_t p[SymPad::size];
    SymGetPad(comp, pad, p);
    return {getField(p, SymPad::x), getField(p, SymPad::y)};
}

// Pad 1 of the component, or its origin when it has no pads.
Point componentPoint(int id) {
    uint8_t c[CompRec::size];
    CompGet(id, c);
    if (padCount(c) == 0)
        return {getField(c, CompRec::x), getField(c, CompRec::y)};
    return padAt(c, 1);
}

std::optional<Point> pinOf(const std::string& ref, const std::string& pin) {
    const int id = componentNamed(ref);
    if (!id)
        return std::nullopt;
    uint8_t c[CompRec::size];
    CompGet(id, c);
    const int fp = getField(c, CompRec::footprint);
    // Pads are searched from the last to the first, so with duplicate pin names the highest pad
    // number wins. The comparison is exact, including case.
    for (int p = padCount(c); p >= 1; --p) {
        uint8_t pad[SymPad::size];
        SymGetPad(c, p, pad);
        (void)fp;
        if (pin == NameStr(getField(pad, SymPad::pinName)))
            return Point{getField(pad, SymPad::x), getField(pad, SymPad::y)};
    }
    return std::nullopt;
}

} // namespace findgoto

using namespace findgoto;

// Tries the readings from the most specific to the loosest: pin, coordinates, component, pattern.
// A reading that fails falls through to the next. Thus "1.5, 2" is first tried as pin "5," of
// component "1" and, if no such pin exists, is read as coordinates. Blank input, or input matching
// nothing, returns a result without a target.
FindResult FindGotoParse(const std::string& input) {
    FindResult r;
    const std::string text = input.substr(0, 255);
    if (text.find_first_not_of(' ') == std::string::npos)
        return r;
    // A reference designator and a pin.
    const size_t dot = text.find('.');
    if (dot != std::string::npos && dot > 0 && dot + 1 < text.size()) {
        const std::string ref = text.substr(0, dot);
        std::string pin = text.substr(dot + 1);
        pin = pin.substr(0, pin.find_first_of(" \t"));
        if (DebugMode)
            std::fprintf(stderr, "Finding %s.%s\n", ref.c_str(), pin.c_str());
        if (auto p = pinOf(ref, pin)) {
            r.target = p;
            return r;
        }
    }
    // A coordinate pair from the datum.
    if (text.find(',') != std::string::npos) {
        int32_t x = DbNoValue, y = DbNoValue;
        UiUnitPairToBase(text.c_str(), &x, &y);
        if (x != DbNoValue && y != DbNoValue) {
            const DbRec h = header();
            // The sum is formed in 64 bits because a typed value plus the datum can exceed 32
            // bits. Out of range sums are treated as no coordinate.
            const int64_t tx = int64_t(x) + h.datumX, ty = int64_t(y) + h.datumY;
            if (tx > INT32_MIN && tx < INT32_MAX && ty > INT32_MIN && ty < INT32_MAX) {
                r.target = Point{int32_t(tx), int32_t(ty)};
                return r;
            }
        }
    }
    // A reference designator.
    if (const int id = componentNamed(text.substr(0, dot))) {
        r.target = componentPoint(id);
        return r;
    }
    // The first component whose name the text matches as a pattern.
    const DbRec h = header();
    uint8_t c[CompRec::size];
    // The lowest numbered match wins, and wildCard tells the dialog to say that the hit was a
    // pattern match.
    for (int id = 1; id <= h.compCount; ++id) {
        CompGet(id, c);
        if (LstrWildMatch(NameStr(getField(c, CompRec::name)), text.c_str())) {
            r.target = componentPoint(id);
            r.wildCard = true;
            return r;
        }
    }
    return r;
}

int findGotoDialog() {
    EditForm form;
    form.dialogId = 10119;
    form.title = "Find Coordinate or Reference Designator";
    form.note = "U1.1 or 1200, 4300";
    form.fields = {{EditField::Text, editctl::FindItem, "Item Name:", ""}};
    // The search runs as part of accepting the form, so a failed search counts as a refusal and
    // the user can correct the text without losing the dialog.
    form.accept = [](EditForm& f) {
        const FindResult r = FindGotoParse(f.at(editctl::FindItem).text);
        if (!r.target) {
            f.error = text(57765);
            f.focus = editctl::FindItem;
            return false;
        }
        if (r.wildCard)
            UMessageInfo("Found a wild card match");
        target = *r.target;
        return true;
    };
    if (editDialogHost().run(form))
        return 1;
    if (!form.error.empty())
        UMessageInfo(form.error);
    return 0;
}

int FindGotoRun() {
    EngineWindow* w = window();
    if (!w || !designOpen())
        return 0;
    if (findGotoDialog() != 1)
        return 0;
    DbRec h = header();
    constexpr int64_t Near = 30000;
    // A target closer than 30000 base units to an edge of the view, or outside it, causes a zoom
    // to that point at the present view size. With visMinX at 0, x = 20000 does and x = 40000 does
    // not, if the other edges are far enough.
    const bool nearBorder = target.x < h.visMinX + Near || target.x > h.visMaxX - Near ||
                            target.y < h.visMinY + Near || target.y > h.visMaxY - Near;
    if (nearBorder) {
        // Temporary drawing is taken off before the view changes and put back afterwards, so that
        // it is erased under the same view in which it was drawn.
        uigraph_sendCommand(cmd::EraseTemp);
        const ViewRequest v = viewRequest();
        ZoomTo(target.x, target.y, v.width, v.height);
        uigraph_sendCommand(cmd::RedrawTemp);
    }
    // For the move the pointer is not snapped: the grids are the finest for a moment.
    const DbRec saved = header();
    Preferences& p = preferences();
    const int32_t anyAngle = p.ANYANGLEROUTING;
    w->flags |= 0x100;
    p.ANYANGLEROUTING = 1;
    h.displayGrid[0] = h.displayGrid[1] = h.placeGrid[0] = h.placeGrid[1] = h.resolution;
    DbPut(&h);
    pointerSet(target);
    uigraph_sendCommand(cmd::PointerMoved);
    // Set a second time because handling the move command may have changed the pointer.
    pointerSet(target);
    UMoveCursorTo(target.x, target.y);
    // A tool in the middle of an operation receives the found point as a pick; otherwise only the
    // pointer moves.
    if (engine().toolCallback)
        uigraph_sendCommand(cmd::Pick);
    // The header is read afresh and only the four grid values are put back, so whatever the pick
    // changed in the header survives.
    DbRec now = header();
    now.displayGrid[0] = saved.displayGrid[0];
    now.displayGrid[1] = saved.displayGrid[1];
    now.placeGrid[0] = saved.placeGrid[0];
    now.placeGrid[1] = saved.placeGrid[1];
    DbPut(&now);
    p.ANYANGLEROUTING = anyAngle;
    // The window is asked for again, since the commands sent above may have changed or closed it.
    if (window())
        window()->flags &= ~0x100;
    return 1;
}

} // namespace pcb
