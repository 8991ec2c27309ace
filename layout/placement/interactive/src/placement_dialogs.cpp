// The circular array and part selection filter dialogs as forms.
#include "pcb/placement/interactive/placement_dialogs.h"

#include "pcb/placement/interactive/circular_array.h"
#include "pcb/placement/interactive/part_filter.h"
#include "place_internal.h"

#include "pcb/angle_text.h"
#include "pcb/colour_rules.h"
#include "pcb/commands.h"
#include "pcb/dialog_items.h"
#include "pcb/edit/edit_context.h"
#include "pcb/footprints/footprint_browser.h"
#include "pcb/messages.h"
#include "pcb/placement/placer_text.h"

#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_copy.h"
#include "boarddb/footprints.h"
#include "boarddb/geometry.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/record_field.h"
#include "boarddb/sym_rec.h"
#include "boarddb/units.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

namespace pcb::place {

using namespace boarddb;

namespace {

using F = EditField;

// Angles are held in minutes of arc, so the factor is 1/60: 5400 gives "90.0000" and a full turn
// of 21600 gives "360.0000". Accepting the form parses this text again, so an angle shown here
// comes back rounded to four decimals.
std::string degrees(double minutes) {
    char s[64];
    std::snprintf(s, sizeof s, "%5.4f", minutes * 0.016666666666667);
    return s;
}

// Takes 64 bits so that callers can pass a difference of two coordinates without overflow. The
// clamp stops one short of each end of the 32-bit range, which keeps INT32_MAX free as
// readLength's mark for "no length".
std::string length(int64_t base) {
    return UiUnitsFromBase(int32_t(std::clamp<int64_t>(base, INT32_MIN + 1, INT32_MAX - 1)));
}

std::string trimmed(std::string s) {
    // For a text of blanks alone find_first_not_of gives npos and everything is erased; the second
    // search then gives npos too, and npos + 1 wraps to 0, a valid position in an empty string.
    s.erase(0, s.find_first_not_of(" \t"));
    s.erase(s.find_last_not_of(" \t") + 1);
    return s;
}

// The open design as the dialogs remember it: its database's name and creation time, so that
// a new design, or the same file opened again, starts from the defaults.
struct DesignKey {
    std::string name;
    uint32_t created = 0;
    bool operator==(const DesignKey&) const = default;
};

// Reads whichever database is active, so it must run while the design is the active one, not
// during the library browsing that switches databases.
DesignKey openDesignKey() {
    char name[1024] = {};
    GetActiveDatabaseName(name);
    return {name, GetActiveDatabaseSysTime()};
}

// The part held as the dialog opened (0 none): the array's first part when it is of the chosen
// footprint.
int32_t selectedPart = 0;
// The name of the footprint Browse last took from a library ("" when it took one of the design).
std::string browsedFromLibrary;

// The texts of the last OK, with the design they belong to.
struct Remembered {
    // Compared with the open design before the fields are used; on a mismatch the form keeps its
    // built-in defaults.
    DesignKey design;
    std::vector<EditField> fields;
};
// Written by CircArrayRun after an accepted dialog and read when the next form is built. It lasts
// for the program run and holds one design at a time.
Remembered remembered;

// The order matters: arrayAccept stores the chosen index plus one as placeBy, so moving an entry
// changes what a choice means.
std::vector<std::string> placeByNames() {
    return {placement::placerText(59473), placement::placerText(59472), placement::placerText(59459),
            placement::placerText(59474)};
}

// The result is false in every case, so a reader can write "return refuse(...)" to set message and
// focus and fail in one step. Without an argument the message text is shown unfilled.
bool refuse(EditForm& f, int id, int focus, const std::string& arg = {}) {
    f.error = arg.empty() ? placement::placerText(id) : edit::fill(placement::placerText(id), {arg});
    f.focus = focus;
    return false;
}

// A whole number in lo..hi, read by the plain dialogs' one rule; empty: `emptyId` (0: no value).
bool readInt(EditForm& f, int field, int lo, int hi, int emptyId, std::optional<int>& out) {
    // Cleared first because the same variable may be read again after a refused OK; an emptied
    // field must not keep the number of the earlier attempt. With emptyId 0 an empty field
    // succeeds and leaves no value, which the filters take as "no limit" and which differs from a
    // typed 0.
    out.reset();
    int v = 0;
    switch (readIntField(f.at(field).text, lo, hi, v)) {
    case IntField::Empty:
        return emptyId ? refuse(f, emptyId, field) : true;
    case IntField::Refused:
        f.error = intRangeMessage(lo, hi);
        f.focus = field;
        return false;
    case IntField::Taken:
        break;
    }
    out = v;
    return true;
}

// Gives the angle in minutes and sets no range; callers that need one, such as arrayAngles, check
// it themselves. The value counts only when true is returned.
bool readAngle(EditForm& f, int field, double& minutes) {
    const std::string t = trimmed(f.at(field).text);
    if (t.empty())
        return refuse(f, 59461, field);
    if (ParseRotationReal(t, minutes) != 1 || !std::isfinite(minutes)) {
        f.error = "\"" + t + "\" is not an angle.";
        f.focus = field;
        return false;
    }
    return true;
}

bool readLength(EditForm& f, int field, int messageId, int32_t& out) {
    const std::string t = trimmed(f.at(field).text);
    // INT32_MAX stands both for an empty field and for a text that yields no length, so one test
    // refuses the two with the caller's message.
    out = t.empty() ? INT32_MAX : UiUnitsToBase(t.c_str(), 1);
    if (out == INT32_MAX)
        return refuse(f, messageId, field);
    return true;
}

// What the form showed as it opened, to tell what the designer changed.
std::map<int, std::string> openedTexts;

// A choice counts as changed whatever its value, and so does a field with no recorded opening
// text; a field that is not in the form counts as unchanged. Callers that care about a choice
// compare its index themselves, as arrayAccept does for the fill mode.
bool changed(const EditForm& f, int field) {
    const F* x = f.field(field);
    const auto it = openedTexts.find(field);
    return x && (it == openedTexts.end() || it->second != x->text || x->kind == F::Choice);
}

// The angles of the count: the angle between from the angle to fill, or the angle to fill from
// the angle between; the increment follows the angle between.
bool arrayAngles(EditForm& f, int count) {
    const bool fill = f.at(arrayctl::FillMode).chosen != 1;
    double minutes = 0;
    if (fill) {
        if (!readAngle(f, arrayctl::Fill, minutes))
            return false;
        // Four parts filling 360 degrees: 21600 / 4 = 5400 minutes, shown as "90.0000". A single
        // part has no neighbour, so the full turn is written whatever angle was to be filled.
        const std::string between = count == 1 ? "360" : degrees(minutes / count);
        f.at(arrayctl::Between).text = between;
        f.at(arrayctl::Increment).text = between;
    } else {
        if (!readAngle(f, arrayctl::Between, minutes))
            return false;
        // Copied as text, so the increment keeps the digits the designer typed instead of a
        // rounded form.
        f.at(arrayctl::Increment).text = f.at(arrayctl::Between).text;
        if (count == 1) {
            f.at(arrayctl::Fill).text = "0";
        } else if (std::abs(count * minutes) > 21600) {
            // Exactly one turn is still allowed: 8 parts at 45 degrees make 8 * 2700 = 21600,
            // while 8 at 46 make 22080 and are refused. The absolute value applies the same limit
            // to negative, opposite-direction angles.
            return refuse(f, 59467, arrayctl::Between);
        } else {
            f.at(arrayctl::Fill).text = degrees(count * minutes);
        }
    }
    return true;
}

// Turns the form's texts into the array, stopping at the first field that fails. A refusal may
// leave `a` partly filled and some derived texts already rewritten, so `a` is to be used only
// after true. It relies on selectedPart, browsedFromLibrary and openedTexts as circularArrayForm
// left them.
bool arrayAccept(EditForm& f, CircularArray& a) {
    const DbRec h = designHeader();
    std::optional<int> count, group;
    if (!readInt(f, arrayctl::Count, 1, 32000, 59466, count))
        return false;
    // openedTexts holds a choice as its index in text form, hence the to_string. changed() would
    // not do here, since it reports each choice as changed.
    const bool modeChanged = openedTexts[arrayctl::FillMode] != std::to_string(f.at(arrayctl::FillMode).chosen);
    // The angles are worked out again only if the count, the mode or one of the two angles differs
    // from the opening state. That recalculation overwrites the increment, so an increment typed
    // by hand is kept only when none of those was touched.
    if ((modeChanged || changed(f, arrayctl::Count) || changed(f, arrayctl::Fill) || changed(f, arrayctl::Between)) &&
        !arrayAngles(f, *count))
        return false;
    // Ref Des, upper case, not in use.
    std::string ref = trimmed(f.at(arrayctl::RefDes).text);
    // The cast to unsigned char is required: toupper is undefined for negative values, which a
    // plain char above 127 can have.
    std::transform(ref.begin(), ref.end(), ref.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    if (ref.empty())
        return refuse(f, 59469, arrayctl::RefDes);
    if (CompFind(ref.c_str()) > 0)
        return refuse(f, 59468, arrayctl::RefDes, ref);
    // Like the count, the group has a message for an empty field, so both optionals are sure to
    // hold a value when they are dereferenced below.
    if (!readInt(f, arrayctl::Group, 0, 100, 59470, group))
        return false;
    // The centre, from the design origin; the start from the radius and start angle when they
    // were changed, else from the start point relative to the centre.
    int32_t cx = 0, cy = 0, sx = 0, sy = 0;
    if (!readLength(f, arrayctl::CentreX, 59462, cx) || !readLength(f, arrayctl::CentreY, 59463, cy))
        return false;
    // The typed centre is relative to the design's datum while the array holds board coordinates.
    // The sum is made in 64 bits and then clamped, because two valid 32-bit values can overflow
    // when added.
    a.centreX = int32_t(std::clamp<int64_t>(int64_t(h.datumX) + cx, INT32_MIN + 1, INT32_MAX - 1));
    a.centreY = int32_t(std::clamp<int64_t>(int64_t(h.datumY) + cy, INT32_MIN + 1, INT32_MAX - 1));
    // When both pairs were edited, radius and start angle win: the start point is computed from
    // them and its two fields are rewritten to match.
    if (changed(f, arrayctl::Radius) || changed(f, arrayctl::StartAngle)) {
        int32_t radius = 0;
        double angle = 0;
        if (!readLength(f, arrayctl::Radius, 59460, radius) || !readAngle(f, arrayctl::StartAngle, angle))
            return false;
        int32_t dx = radius, dy = 0;
        // Starts from the point (radius, 0) and turns it about the centre. fmod brings the angle
        // within one turn so that it fits 16 bits: 725 degrees is 43500 minutes, too large for
        // int16_t, and becomes 300, the same direction as 5 degrees.
        ArcRotate(&dx, &dy, int16_t(RoundToInt(std::fmod(angle, 21600.0))));
        a.startX = int32_t(std::clamp<int64_t>(int64_t(a.centreX) + dx, INT32_MIN + 1, INT32_MAX - 1));
        a.startY = int32_t(std::clamp<int64_t>(int64_t(a.centreY) + dy, INT32_MIN + 1, INT32_MAX - 1));
        f.at(arrayctl::StartX).text = length(int64_t(a.startX) - a.centreX);
        f.at(arrayctl::StartY).text = length(int64_t(a.startY) - a.centreY);
    } else {
        if (!readLength(f, arrayctl::StartX, 59464, sx) || !readLength(f, arrayctl::StartY, 59465, sy))
            return false;
        a.startX = int32_t(std::clamp<int64_t>(int64_t(a.centreX) + sx, INT32_MIN + 1, INT32_MAX - 1));
        a.startY = int32_t(std::clamp<int64_t>(int64_t(a.centreY) + sy, INT32_MIN + 1, INT32_MAX - 1));
    }
    double fill = 0, between = 0, partAngle = 0, increment = 0, added = 0;
    const bool fillMode = f.at(arrayctl::FillMode).chosen != 1;
    // The angle to fill is parsed only in fill mode and only so that a bad text is refused; the
    // array itself is described by the angle between.
    if ((fillMode && !readAngle(f, arrayctl::Fill, fill)) || !readAngle(f, arrayctl::Between, between) ||
        !readAngle(f, arrayctl::PartAngle, partAngle) || !readAngle(f, arrayctl::Increment, increment) ||
        !readAngle(f, arrayctl::Added, added))
        return false;
    const std::string fpName = trimmed(f.at(arrayctl::Footprint).text);
    // An empty name skips the lookup and takes the same refusal as an unknown one, then with no
    // name filled into the message.
    const int32_t fp = fpName.empty() ? 0 : SymFind(fpName.c_str());
    if (fp <= 0)
        return refuse(f, 59471, arrayctl::Footprint, fpName);
    a.refdes = ref;
    a.group = *group;
    a.count = *count;
    a.footprint = fp;
    a.between = between;
    a.increment = increment;
    a.partAngle = int16_t(RoundToInt(partAngle));
    a.addedAngle = int16_t(RoundToInt(added));
    // The list index 0..3 becomes 1..4; an index of -1, nothing chosen, is clamped to 1, the first
    // entry.
    a.placeBy = std::clamp(f.at(arrayctl::PlaceBy).chosen + 1, 1, 4);
    // An otherwise zero component record carrying just the footprint, so that baseFootprint can
    // resolve the chosen footprint the same way as the held part's. Comparing the bases lets a
    // held part match even when it uses its own copy of that footprint.
    CompBuf chosen{};
    setField(chosen.data(), CompRec::footprint, int16_t(fp));
    a.firstPart = selectedPart > 0 && selectedPart <= h.compCount &&
                          baseFootprint(altComp(selectedPart)) == baseFootprint(chosen)
                      ? selectedPart
                      : 0;
    // A footprint browsed from a library while a part was held: the parts of the held part's
    // footprint take the new one too.
    const bool browsed = !browsedFromLibrary.empty() && trimmed(f.at(arrayctl::Footprint).text) == browsedFromLibrary;
    // Set only when the held part could not serve as first part, so firstPart and switchFrom are
    // never both non-zero. Typing another name after browsing also leaves it 0, as the field then
    // no longer equals the browsed name.
    a.switchFrom = browsed && selectedPart > 0 && selectedPart <= h.compCount && a.firstPart == 0
                       ? baseFootprint(altComp(selectedPart))
                       : 0;
    // A circle that cannot hold the parts, a designator in use: said here, the dialog stays.
    if (const std::string why = circularArrayRefusal(a); !why.empty()) {
        f.error = why;
        f.focus = arrayctl::Radius;
        return false;
    }
    return true;
}

// Falls back to "-" for a number outside the design's footprints and for a header whose name
// cannot be resolved, so the field always gets a text.
std::string footprintNameOf(int32_t fp) {
    if (fp <= 0 || fp > designHeader().footprintCount)
        return "-";
    uint8_t head[SymRec::storedHeadSize] = {};
    SymGetHeader(fp, head);
    const char* s = NameStr(getField(head, SymRec::name));
    return s ? s : "-";
}

} // namespace

// Values are laid down in three layers, each overriding the one before: fixed defaults, the texts
// of the last OK on this design, then the held part. Building the form also resets the shared
// state that arrayAccept reads, so a form must be built anew for each dialog, and a second one
// must not be built while the first is open.
EditForm circularArrayForm() {
    EditForm f;
    f.dialogId = 827;
    f.title = "Add Circular Part Array";
    f.note = "New parts of one footprint on a circle, named up from the first Ref Des.";
    const auto text = [&](int id, const char* label, std::string value) {
        f.fields.push_back({F::Text, id, label, std::move(value), 0, {}, -1});
    };
    text(arrayctl::Footprint, "Footprint", "-");
    f.fields.push_back({F::Button, arrayctl::Browse, "Browse...", "", 0, {}, -1});
    // Works on the form it is handed and captures nothing, because the local `f` no longer exists
    // when the button is pressed.
    f.pressed = [](EditForm& form, int id) {
        if (id == arrayctl::Browse)
            circularArrayBrowse(form);
    };
    // Proposes the number after the last part: with 12 parts in the design it shows "13". The
    // restore below leaves this field out, so each opening proposes afresh instead of repeating a
    // name the last array may have used.
    text(arrayctl::RefDes, "Ref Des", std::to_string(designHeader().compCount + 1));
    text(arrayctl::Group, "Group", "0");
    text(arrayctl::CentreX, "Circle Center X", "0");
    text(arrayctl::CentreY, "Circle Center Y", "0");
    text(arrayctl::Radius, "Circle Radius", "0");
    text(arrayctl::StartAngle, "Start Angle", "0");
    text(arrayctl::StartX, "Relative Start X", "0");
    text(arrayctl::StartY, "Relative Start Y", "0");
    f.fields.push_back({F::Choice, arrayctl::PlaceBy, "Place Part By", "", 0, placeByNames(), 0});
    text(arrayctl::Count, "Part Count", "1");
    f.fields.push_back({F::Choice, arrayctl::FillMode, "Angles", "", 0, {"Use Angle to Fill", "Use Angle Between"}, 0});
    text(arrayctl::Fill, "Angle to Fill", "360");
    text(arrayctl::Between, "Angle Between", "0");
    text(arrayctl::PartAngle, "Part Angle", "0");
    text(arrayctl::Increment, "Angle Increment", "0");
    text(arrayctl::Added, "Added Angle", "0");
    // The texts of the last OK on this design.
    if (remembered.design == openDesignKey() && !remembered.fields.empty())
        for (const EditField& r : remembered.fields)
            if (EditField* x = f.field(r.id); x && r.id != arrayctl::RefDes)
                *x = r;
    // A held part gives its footprint (the one its own copy derives from), group, place and turn.
    selectedPart = 0;
    // Cleared with selectedPart so that a footprint browsed in an earlier dialog cannot make this
    // one switch the held part's footprint.
    browsedFromLibrary.clear();
    const std::vector<CompEntry> held = workingComps();
    if (!held.empty()) {
        // With several parts held, the last in the list is the one that fills the form.
        const CompBuf c = altComp(held.back().id);
        const DbRec h = designHeader();
        const int64_t dx = int64_t(getField(c.data(), CompRec::x)) - h.datumX;
        const int64_t dy = int64_t(getField(c.data(), CompRec::y)) - h.datumY;
        selectedPart = held.back().id;
        f.at(arrayctl::Footprint).text = footprintNameOf(baseFootprint(c));
        f.at(arrayctl::Group).text = std::to_string(getField(c.data(), CompRec::group));
        // Centre 0,0 means the datum itself, so the part's offset from the datum is at once the
        // relative start point and the source of the radius and start angle. A part 3000 and 4000
        // base units away gives a radius of 5000. All five fields must be set together, or the
        // circle would not pass through the part.
        f.at(arrayctl::CentreX).text = f.at(arrayctl::CentreY).text = "0";
        f.at(arrayctl::StartX).text = length(dx);
        f.at(arrayctl::StartY).text = length(dy);
        f.at(arrayctl::PartAngle).text = degrees(getField(c.data(), CompRec::rotation));
        f.at(arrayctl::Radius).text = length(int64_t(std::hypot(double(dx), double(dy))));
        f.at(arrayctl::StartAngle).text =
            degrees(DbCalcAngle(int32_t(std::clamp<int64_t>(dx, INT32_MIN, INT32_MAX)),
                                int32_t(std::clamp<int64_t>(dy, INT32_MIN, INT32_MAX))));
    }
    // Recorded last, after all three layers, so that values filled in by the program count as
    // unchanged and only the designer's edits trigger the recalculations in arrayAccept.
    openedTexts.clear();
    for (const EditField& x : f.fields)
        openedTexts[x.id] = x.kind == F::Choice ? std::to_string(x.chosen) : x.text;
    return f;
}

// The browser works with its own database active, so the design's number is noted first and made
// active again at the end whether or not something was picked. Only a result of 1 changes the
// field and browsedFromLibrary.
void circularArrayBrowse(EditForm& f) {
    std::string preset = trimmed(f.at(arrayctl::Footprint).text);
    const uint8_t design = GetActiveDatabase();
    std::string fromLibrary;
    bool local = false;
    const int ok = fp::USelectFootprint(preset, [&](uint8_t database, bool fromDesign) {
        local = fromDesign;
        if (fromDesign)
            return true; // the preset names it once the browser closed
        uint8_t head[SymRec::storedHeadSize] = {};
        // Footprint 1 of the browser's database is the picked one; the copy below takes the same
        // number.
        SymGetHeader(1, head); // the browser's database is the active one here
        const char* n = NameStr(getField(head, SymRec::name));
        const std::string name = n ? n : "";
        // The search must run in the design: a footprint of the same name already there is reused,
        // and a copy is made only when none is found.
        SetActiveDatabase(design);
        int32_t id = name.empty() ? 0 : SymFind(name.c_str());
        if (id <= 0)
            id = DbCopyFootprint(database, 1, design, 0);
        // The browser gets its own database back before it continues, also when the copy failed;
        // returning false then tells it that the footprint was not taken.
        SetActiveDatabase(database);
        if (id > 0)
            fromLibrary = name;
        return id > 0;
    });
    SetActiveDatabase(design);
    if (ok == 1) {
        f.at(arrayctl::Footprint).text = local ? preset : fromLibrary;
        // Emptied for a footprint of the design itself, so arrayAccept switches existing parts
        // only for one taken from a library.
        browsedFromLibrary = local ? std::string() : fromLibrary;
    }
}

int CircArrayRun() {
    if (!designOpen())
        return 0;
    EditForm f = circularArrayForm();
    CircularArray a;
    // Captures `a` by reference, which holds because the dialog runs and ends within this
    // function. It is filled by the OK that is accepted.
    f.accept = [&a](EditForm& form) { return arrayAccept(form, a); };
    if (!editDialogHost().run(f)) {
        // A dialog left without an accepted OK can still carry the text of its last refusal, which
        // is then told in a message; a plain cancel has no text and stays silent.
        if (!f.error.empty())
            UMessageInfo(f.error);
        return 0;
    }
    // Kept before the array is applied, so the texts return in the next dialog even if applying
    // does not succeed.
    remembered = {openDesignKey(), f.fields};
    return circularArrayApply(a) == 1 ? 1 : 0;
}

EditForm partFilterForm() {
    EditForm f;
    f.dialogId = 826;
    f.title = "Part Selection Filter";
    f.note = "Patterns take * and ?; an empty field sets no limit.";
    const auto text = [&](int id, const char* label) { f.fields.push_back({F::Text, id, label, "", 0, {}, -1}); };
    const auto check = [&](int id, const char* label, int on) {
        f.fields.push_back({F::Check, id, label, "", on, {}, -1});
    };
    text(filterctl::RefDes, "Ref Des");
    text(filterctl::Footprint, "Footprint Name");
    text(filterctl::Group, "Group No");
    text(filterctl::MinPins, "Minimum Pins");
    text(filterctl::MaxPins, "Maximum Pins");
    // The four mounting and side checks start on, so an untouched form leaves no side or mounting
    // type out, while fixed and locked parts are excluded and placed ones are not. Unlike the via
    // form, nothing here is remembered between runs.
    check(filterctl::SmtTop, "Surface Mount Top", 1);
    check(filterctl::SmtBottom, "Surface Mount Bottom", 1);
    check(filterctl::ThTop, "Thruhole Top", 1);
    check(filterctl::ThBottom, "Thruhole Bottom", 1);
    check(filterctl::ExcludeFixed, "Exclude Fixed", 1);
    check(filterctl::ExcludeLocked, "Exclude Locked", 1);
    check(filterctl::ExcludePlaced, "Exclude Placed", 0);
    return f;
}

namespace {
bool viaExcludeLocked = false; // "Exclude Locked" as last chosen
// Both values outlive the dialog and are not tied to a design, so they carry over when another one
// is opened. The net and group start empty each time.
std::string viaNamePattern;    // the name as last given
} // namespace

EditForm viaCriteriaForm(int kinds) {
    EditForm f;
    f.dialogId = 1067;
    // The kinds are bits: 1 for free vias, 2 for test points, so 3 is both and takes the last
    // title.
    f.title = kinds == 2 ? "Select Test Points" : kinds == 1 ? "Select Free Vias" : "Select Free Vias and Test Points";
    f.note = "The footprint name takes * and ?; an empty field (or \"-\" for the net) sets no limit.";
    // The name offers the via padstacks of the kinds that have a pad somewhere; a pattern may
    // still be typed.
    std::vector<std::string> vias;
    // Must be set before the list is filled: DlgFillPadstackCombo takes no arguments, so the
    // wanted kinds reach it through this shared variable. The value stays set afterwards.
    padstackKindFilter = int16_t(kinds & 3);
    // Padstack numbers up to this count belong to vias; higher ones in the list are left out of
    // the offered names.
    const int32_t viaCount = designHeader().viaPadstackCount;
    for (const auto& [name, padstack] : DlgFillPadstackCombo())
        if (padstack <= viaCount)
            vias.push_back(name);
    f.fields.push_back({F::Text, viactl::Footprint, "Name:", viaNamePattern, 0, std::move(vias), -1});
    f.fields.push_back({F::Text, viactl::Net, "Net Name:", "", 0, {}, -1});
    f.fields.push_back({F::Text, viactl::Group, "Group Number:", "", 0, {}, -1});
    f.fields.push_back({F::Check, viactl::ExcludeLocked, "Exclude Locked", "", viaExcludeLocked ? 1 : 0, {}, -1});
    return f;
}

int FrViaSelectRun(int kinds, bool markMode) {
    if (!designOpen())
        return 0;
    EditForm f = viaCriteriaForm(kinds);
    ViaFilter filter;
    filter.kinds = kinds;
    f.accept = [&filter](EditForm& form) {
        filter.footprint = trimmed(form.at(viactl::Footprint).text);
        if (filter.footprint.size() > 255) {
            form.error = "A pattern holds at most 255 characters.";
            form.focus = viactl::Footprint;
            return false;
        }
        filter.net = trimmed(form.at(viactl::Net).text);
        // An empty net or "-" skips the lookup. Other names are tried as typed and then in upper
        // case, so "gnd" passes when only "GND" exists; the filter keeps the typed spelling.
        if (!filter.net.empty() && filter.net != "-" && NetFind(filter.net.c_str()) <= 0) {
            std::string upper = filter.net;
            std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
            if (NetFind(upper.c_str()) <= 0) {
                form.error = "Cannot find net \"" + filter.net + "\"";
                form.focus = viactl::Net;
                return false;
            }
        }
        if (!readInt(form, viactl::Group, 0, 100, 0, filter.group))
            return false;
        filter.excludeLocked = form.at(viactl::ExcludeLocked).checked != 0;
        return true;
    };
    if (!editDialogHost().run(f)) {
        if (!f.error.empty())
            UMessageInfo(f.error);
        return 0;
    }
    // Stored only after an accepted OK, so cancelling keeps the earlier choices, and before the
    // selection, so a search that finds nothing still keeps them.
    viaExcludeLocked = filter.excludeLocked;
    viaNamePattern = filter.footprint;
    return FrViaSelectApply(filter, markMode) > 0 ? 1 : 0;
}

// Returns 1 only when something was selected; a cancel, an empty result and no open design all
// give 0. UpPickNext depends on this to decide whether to read the queue again.
int CompFilterRun(bool markMode) {
    if (!designOpen())
        return 0;
    // The low two bits of the window's select filter ask for vias or test points, which have their
    // own form; those same bits are passed on as the kinds. Bit 4 stays with components and limits
    // nothing here but sets the jumpers flag below.
    if (const EngineWindow* w = win(); w && (w->selectFilter & 3))
        return FrViaSelectRun(w->selectFilter & 3, markMode);
    EditForm f = partFilterForm();
    PartFilter filter;
    if (const EngineWindow* w = win())
        filter.jumpers = (w->selectFilter & 4) != 0;
    f.accept = [&filter](EditForm& form) {
        const auto limited = [&](int id, std::string& out) {
            // The text is stored before its length is checked, so the filter counts only once the
            // whole form is accepted; 255 characters pass and 256 are refused.
            out = trimmed(form.at(id).text);
            if (out.size() <= 255)
                return true;
            form.error = "A pattern holds at most 255 characters.";
            form.focus = id;
            return false;
        };
        // The chain stops at the first field that fails, so the error and focus left in the form
        // belong to that field and are not overwritten by a later one.
        if (!limited(filterctl::RefDes, filter.refdes) || !limited(filterctl::Footprint, filter.footprint) ||
            !readInt(form, filterctl::Group, 0, 100, 0, filter.group) ||
            !readInt(form, filterctl::MinPins, 0, 3201, 0, filter.minPins) ||
            !readInt(form, filterctl::MaxPins, 0, 3201, 0, filter.maxPins))
            return false;
        filter.smtTop = form.at(filterctl::SmtTop).checked != 0;
        filter.smtBottom = form.at(filterctl::SmtBottom).checked != 0;
        filter.thTop = form.at(filterctl::ThTop).checked != 0;
        filter.thBottom = form.at(filterctl::ThBottom).checked != 0;
        filter.excludeFixed = form.at(filterctl::ExcludeFixed).checked != 0;
        filter.excludeLocked = form.at(filterctl::ExcludeLocked).checked != 0;
        filter.excludePlaced = form.at(filterctl::ExcludePlaced).checked != 0;
        return true;
    };
    if (!editDialogHost().run(f)) {
        if (!f.error.empty())
            UMessageInfo(f.error);
        return 0;
    }
    return CompFilterApply(filter, markMode) > 0 ? 1 : 0;
}

EditForm oneChoiceForm(const std::string& title, const std::string& note, const OneChoice& choice,
                       const std::string& refusal) {
    EditForm form;
    form.title = title;
    form.note = note;
    EditField f;
    f.kind = EditField::Choice;
    f.id = choice.id;
    f.label = choice.label;
    f.choices = choice.items;
    // An index outside the list becomes -1, so nothing is preselected and OK is refused until an
    // item is picked. An empty list can therefore never be accepted.
    f.chosen = choice.chosen >= 0 && size_t(choice.chosen) < choice.items.size() ? choice.chosen : -1;
    form.fields.push_back(f);
    const int id = choice.id;
    // The id and the refusal text are captured by value because the form is returned and outlives
    // both parameters. The choice is read from the form passed in, not from the local field. Items
    // keep the caller's order, so UpPickNext can use the chosen index directly in its queue.
    form.accept = [id, refusal](EditForm& fm) {
        const EditField& c = fm.at(id);
        if (c.chosen >= 0 && size_t(c.chosen) < c.choices.size())
            return true;
        fm.error = refusal;
        fm.focus = id;
        return false;
    };
    return form;
}

} // namespace pcb::place
