// The editing tools' dialogs as forms, and the scripted host that runs them without a display.
#include "pcb/edit/edit_dialogs.h"

#include "pcb/edit/dimension_tool.h"
#include "pcb/edit/edit_context.h"

#include "pcb/angle_text.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"

#include "boarddb/database.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/units.h"

#include <cstring>
#include <optional>

namespace pcb {

using namespace boarddb;
using namespace edit;

// Returns a pointer into the form's own list, or null for an unknown id. If two fields share an id
// the first one wins. The pointer goes stale as soon as fields is reassigned or grows.
EditField* EditForm::field(int id) {
    for (EditField& f : fields)
        if (f.id == id)
            return &f;
    return nullptr;
}

const EditField* EditForm::field(int id) const {
    for (const EditField& f : fields)
        if (f.id == id)
            return &f;
    return nullptr;
}

// Lets scripts and accept handlers use a control without a null test. An id the form lacks yields
// a blank scratch field, reset at each miss, so text written to it is lost and two missing
// controls share the same object.
EditField& EditForm::at(int id) {
    if (EditField* f = field(id))
        return *f;
    static EditField missing;
    missing = EditField{};
    return missing;
}

// Stands in for a user: the first queued script fills the form, then accept judges it, and each
// refusal consumes one more script as the next attempt. With no script queued the form is accepted
// or refused with its initial values. For example, a script with a bad width followed by one with
// a good width leaves one line in refusals and returns true.
bool ScriptedEditDialogHost::run(EditForm& form) {
    shown.push_back(form.title);
    if (cancelAll)
        return false;
    if (!scripts.empty()) {
        // The script is copied out and popped before it runs, so the call does not depend on the
        // queue's storage and may itself queue further scripts.
        const auto script = scripts.front();
        scripts.pop_front();
        script(form);
    }
    // Eight refusals end the run, which bounds a form that never becomes acceptable. The last
    // refusal text stays in form.error, and callers such as textEditDialog show it.
    for (int tries = 0; tries < 8; ++tries) {
        form.error.clear();
        if (!form.accept || form.accept(form))
            return true;
        refusals.push_back(form.error);
        if (scripts.empty())
            return false;
        const auto script = scripts.front();
        scripts.pop_front();
        script(form);
    }
    return false;
}

namespace editdialogs {

EditDialogHost* installedDialogHost = nullptr;

// Strips spaces only; tabs stay. Text of nothing but spaces gives an empty string, a case tested
// first because both searches then return npos.
std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// A length typed by the user: nullopt when the text is not one.
std::optional<int32_t> lengthOf(const std::string& text) {
    const std::string t = trimmed(text);
    if (t.empty())
        return std::nullopt;
    const int32_t v = UiUnitsToBase(t.c_str(), 0);
    // DbNoValue is the converter's mark for unreadable text. It must be caught here, or it would
    // pass on as a real length.
    if (v == DbNoValue)
        return std::nullopt;
    return v;
}

// A layer typed as a number, a name or a short name; -1 unknown, -2 out of range.
int layerOf(const std::string& text, int current) {
    // Blank text or a lone dash means no change and returns the current layer unchecked, so a
    // caller can still receive a number outside the layer count.
    const std::string t = trimmed(text);
    if (t.empty() || t == "-")
        return current;
    const DbRec h = header();
    // Text made only of digits and minus signs is taken as a number and never looked up as a name.
    // With 4 layers, "3" gives 3, while "9" and "-1" give -2. Zero is accepted, and "3a" goes on
    // to the name lookups.
    if (t.find_first_not_of("-0123456789") == std::string::npos) {
        const int n = std::atoi(t.c_str());
        return n < 0 || n > h.layerCount ? -2 : n;
    }
    if (const int l = LevFind(t.c_str()))
        return l;
    if (const int l = LevNickFind(t.c_str()))
        return l;
    return -1;
}

// Gives text that layerOf can read back: a number outside 1 to layerCount is written as digits, so
// layer 0 shows as "0" and returns as 0.
std::string layerName(int layer) {
    if (layer < 1 || layer > header().layerCount)
        return std::to_string(layer);
    uint8_t lev[LevRec::size];
    LevGet(layer, lev);
    return NameStr(getField(lev, LevRec::name));
}

// Returns false so that an accept handler can refuse in one statement, leaving both the message
// and the control to focus in the form.
bool refuseField(EditForm& form, int control, const std::string& message) {
    form.error = message;
    form.focus = control;
    return false;
}

// Collects copies of the held entries of one kind, skipping those already marked for deletion.
// Callers loop over the copies while they store records back, so their loop does not depend on the
// live entry list.
std::vector<Entry> selectedOf(int kind) {
    std::vector<Entry> out;
    for (const Entry& e : entries())
        if (e.view.kind == kind && (e.view.flags & EntrySelected) && !(e.view.flags & kAltViewDelete))
            out.push_back(e);
    return out;
}

} // namespace editdialogs

using namespace editdialogs;

// Never fails: while no host is installed, forms go to the scripted one and no display is needed.
EditDialogHost& editDialogHost() {
    return installedDialogHost ? *installedDialogHost : scriptedEditDialogHost();
}

// The host is not owned here. It must outlive its installation, and passing null returns to the
// scripted host.
void setEditDialogHost(EditDialogHost* host) {
    installedDialogHost = host;
}

ScriptedEditDialogHost& scriptedEditDialogHost() {
    static ScriptedEditDialogHost host;
    return host;
}

namespace {
TextDialogRunner textDialogRunner = nullptr;
}

// An installed runner replaces the whole form in textEditDialog, apart from the test for an empty
// selection. Null brings the form back.
void setTextDialogRunner(TextDialogRunner run) {
    textDialogRunner = run;
}

// The form starts with the values of the first selected text, but accepting it writes all five
// values to every selected text. Returns 1 when the texts were stored and 0 when nothing was
// selected or the form was not accepted; an installed runner supplies its own result.
int textEditDialog() {
    const std::vector<Entry> sel = selectedOf(DbKind::Text);
    if (sel.empty())
        return 0;
    if (textDialogRunner)
        return textDialogRunner({follow() != 0, footprintEditor()});
    const std::vector<uint8_t> first = load(sel[0].position);
    const char* s = reinterpret_cast<const char*>(bytesAt(first.data(), TextRec::text));
    EditForm form;
    form.dialogId = 0;
    form.title = "Text Edit";
    // strnlen bounds the read, so a stored string that fills its field without a terminator is not
    // read past maxLength.
    form.fields = {
        {EditField::Text, editctl::TextString,
         "Text String:", std::string(s, strnlen(s, TextRec::maxLength))},
        {EditField::Text, editctl::TextHeight,
         "Line Height:", UiUnitsFromBase(getField(first.data(), TextRec::height))},
        {EditField::Text, editctl::TextWidth,
         "Line Width:", UiUnitsFromBase(getField(first.data(), TextRec::strokeWidth))},
        {EditField::Text, editctl::TextRotation,
         "Rotation:", FormatRotation(getField(first.data(), TextRec::rotation))},
        {EditField::Text, editctl::TextLayer, "Layer:", layerName(getField(first.data(), TextRec::layer))},
    };
    struct Values {
        std::string text;
        int32_t height = 0, width = 0;
        int16_t rotation = 0;
        int layer = 0;
    } values;
    const int currentLayer = getField(first.data(), TextRec::layer);
    // Checks one control at a time and stops at the first refusal. The results reach values only
    // after the last check, so a refused attempt leaves nothing half set. The handler refers to
    // locals of this function and must not be kept beyond it.
    form.accept = [&](EditForm& f) {
        const std::string t = f.at(editctl::TextString).text;
        // Only the test uses the trimmed text; the stored text keeps its leading and trailing
        // spaces.
        if (trimmed(t).empty())
            return refuseField(f, editctl::TextString, "A text cannot be empty.");
        if (t.size() > size_t(TextRec::maxLength))
            return refuseField(f, editctl::TextString,
                               format("A text holds at most %d characters.", int(TextRec::maxLength)));
        const auto height = lengthOf(f.at(editctl::TextHeight).text);
        if (!height || *height < 1)
            return refuseField(f, editctl::TextHeight, "The line height must be a length above 0.");
        const auto width = lengthOf(f.at(editctl::TextWidth).text);
        if (!width || *width < 0)
            return refuseField(f, editctl::TextWidth, "The line width must be a length.");
        int16_t rotation = 0;
        if (ParseRotation(f.at(editctl::TextRotation).text, rotation) != 1)
            return refuseField(f, editctl::TextRotation, "The rotation is not an angle.");
        const int layer = layerOf(f.at(editctl::TextLayer).text, currentLayer);
        if (layer == -1)
            return refuseField(f, editctl::TextLayer, text(62066));
        if (layer == -2)
            return refuseField(f, editctl::TextLayer, text(63246));
        // Brings the rotation into 0 to 21599. The inner remainder can be negative in C++, hence
        // the added turn: -5400 becomes 16200, and 21600 becomes 0.
        values = {t, *height, *width, int16_t(((rotation % 21600) + 21600) % 21600), layer};
        return true;
    };
    if (!editDialogHost().run(form)) {
        if (!form.error.empty())
            UMessageInfo(form.error);
        return 0;
    }
    for (const Entry& e : sel) {
        AltView v{};
        std::vector<uint8_t> t = load(e.position, &v);
        char* dst = reinterpret_cast<char*>(bytesAt(t.data(), TextRec::text));
        // Clears the whole field including its terminator byte. The accept handler limits the text
        // to maxLength bytes, so the copy below always leaves a zero at the end and no remains of
        // a longer old text.
        std::memset(dst, 0, size_t(TextRec::maxLength + 1));
        std::memcpy(dst, values.text.data(), values.text.size());
        setField(t.data(), TextRec::height, values.height);
        setField(t.data(), TextRec::strokeWidth, values.width);
        setField(t.data(), TextRec::rotation, values.rotation);
        setField(t.data(), TextRec::layer, uint8_t(values.layer));
        // Height, width, rotation and text all affect the extent, so it is recomputed before the
        // record is stored back through the view that load filled in.
        TextCalcMinMax(t.data());
        AltStore(&v, t.data());
    }
    return 1;
}

// Edits a copy of the dimension settings and commits it only when the form is accepted. The commit
// updates the live settings, the current layer, the preferences in memory and the program's
// profile.
int dimSettingsDialog() {
    DimSettings& s = dimSettings();
    EditForm form;
    form.title = "Dimension Settings";
    const int current = window() ? window()->layer : 1;
    EditField type{EditField::Choice, editctl::DimType, "Dimension Type:"};
    // The handler maps choices by index, so their order matters: 0 is absolute, or the open arrow,
    // and 1 is relative, or the solid arrow.
    type.choices = {"Absolute Dimension", "Relative Dimension"};
    type.chosen = s.type == DimAbsolute ? 0 : 1;
    EditField arrow{EditField::Choice, editctl::DimArrow, "Arrow Style:"};
    arrow.choices = {"Open Arrow", "Solid Arrow"};
    arrow.chosen = s.arrow == DimOpenArrow ? 0 : 1;
    EditField units{EditField::Check, editctl::DimUnits, "Include units in text"};
    units.checked = s.includeUnits;
    form.fields = {type,
                   arrow,
                   units,
                   {EditField::Text, editctl::DimLayer, "Layer:", layerName(current)},
                   {EditField::Text, editctl::DimLineWidth, "Line Width:", UiUnitsFromBase(s.lineWidth)},
                   {EditField::Text, editctl::DimTextHeight, "Text Height:", UiUnitsFromBase(s.textHeight)}};
    DimSettings next = s;
    int layer = current;
    form.accept = [&](EditForm& f) {
        next.type = f.at(editctl::DimType).chosen == 0 ? DimAbsolute : DimRelative;
        next.arrow = f.at(editctl::DimArrow).chosen == 1 ? DimSolidArrow : DimOpenArrow;
        next.includeUnits = f.at(editctl::DimUnits).checked ? 1 : 0;
        layer = layerOf(f.at(editctl::DimLayer).text, current);
        if (layer == -1)
            return refuseField(f, editctl::DimLayer, text(62066));
        if (layer == -2)
            return refuseField(f, editctl::DimLayer, text(63246));
        // A blank width or height is no error and leaves the value in next alone. A line width may
        // be 0, but a text height must be at least 1.
        const std::string lw = trimmed(f.at(editctl::DimLineWidth).text);
        if (!lw.empty()) {
            const auto v = lengthOf(lw);
            if (!v || *v < 0)
                return refuseField(f, editctl::DimLineWidth, text(62039));
            next.lineWidth = *v;
        }
        const std::string th = trimmed(f.at(editctl::DimTextHeight).text);
        if (!th.empty()) {
            const auto v = lengthOf(th);
            if (!v || *v < 1)
                return refuseField(f, editctl::DimTextHeight, text(62034));
            next.textHeight = *v;
        }
        return true;
    };
    if (!editDialogHost().run(form))
        return 0;
    s = next;
    // The range is tested again because layerOf hands back the current layer without checking it
    // when the field is blank.
    if (layer >= 0 && layer <= header().layerCount)
        SetCurrentLayer(layer);
    Preferences& p = preferences();
    // The settings hold base units while these two preferences hold inches. At 0.00001 inch per
    // base unit, for instance, a width of 1000 is saved as 0.01.
    const double ipb = header().inchesPerBase;
    p.LINE_WIDTH_DIMENSION = s.lineWidth * ipb;
    p.TEXT_HEIGHT_DIMENSION = s.textHeight * ipb;
    p.OPEN_ARROW_DIMENSION = s.arrow == DimOpenArrow;
    p.RELATIVE_DIMENSION = s.type == DimRelative;
    p.ABSOLUTE_DIMENSION = s.type == DimAbsolute;
    p.INCLUDE_UNITS_DIMENSION = s.includeUnits;
    UWriteProfileKeys("PREFERENCES",
                      {{"LINE_WIDTH_DIMENSION", profileDoubleText(p.LINE_WIDTH_DIMENSION)},
                       {"TEXT_HEIGHT_DIMENSION", profileDoubleText(p.TEXT_HEIGHT_DIMENSION)},
                       {"OPEN_ARROW_DIMENSION", std::to_string(p.OPEN_ARROW_DIMENSION)},
                       {"RELATIVE_DIMENSION", std::to_string(p.RELATIVE_DIMENSION)},
                       {"ABSOLUTE_DIMENSION", std::to_string(p.ABSOLUTE_DIMENSION)},
                       {"INCLUDE_UNITS_DIMENSION", std::to_string(p.INCLUDE_UNITS_DIMENSION)}});
    return 1;
}

namespace {
ShapeSheetRunner shapeSheetRunner = nullptr;
}

void setShapeSheetRunner(ShapeSheetRunner run) {
    shapeSheetRunner = run;
}

// An installed runner receives every use of the sheet. The plain form below covers width and layer
// only, so without a runner the net of a new pour has nothing to ask and returns 0. The form
// starts from the first selected obstacle and its values go to all of them.
int obstaclePropertiesDialog(ShapeSheetUse use) {
    const std::vector<Entry> sel = selectedOf(DbKind::Obs);
    if (sel.empty())
        return 0;
    if (shapeSheetRunner)
        return shapeSheetRunner(use);
    if (use == ShapeSheetUse::NetOfNewPour)
        return 0;
    const std::vector<uint8_t> first = load(sel[0].position);
    EditForm form;
    form.title = "Edit Obstacle";
    form.fields = {
        {EditField::Text, editctl::ObsWidth,
         "Width:", UiUnitsFromBase(getField(first.data(), ObsRec::width))},
        {EditField::Text, editctl::ObsLayer, "Layer:", layerName(getField(first.data(), ObsRec::layer))}};
    int32_t width = 0;
    int layer = 0;
    const int current = getField(first.data(), ObsRec::layer);
    // A width of 0 is accepted. The layer may already be set when a check refuses, which does no
    // harm because both locals are read only after run returns true.
    form.accept = [&](EditForm& f) {
        const auto w = lengthOf(f.at(editctl::ObsWidth).text);
        if (!w || *w < 0)
            return refuseField(f, editctl::ObsWidth, "The width must be a length.");
        layer = layerOf(f.at(editctl::ObsLayer).text, current);
        if (layer == -1)
            return refuseField(f, editctl::ObsLayer, text(62066));
        if (layer == -2)
            return refuseField(f, editctl::ObsLayer, text(63246));
        width = *w;
        return true;
    };
    if (!editDialogHost().run(form))
        return 0;
    for (const Entry& e : sel) {
        AltView v{};
        std::vector<uint8_t> o = load(e.position, &v);
        setField(o.data(), ObsRec::width, width);
        setField(o.data(), ObsRec::layer, uint8_t(layer));
        // The new width alters the obstacle's extent, so the bounds are recomputed before the
        // record is stored.
        ObsCalcMinMax(o.data());
        AltStore(&v, o.data());
    }
    return 1;
}

} // namespace pcb
