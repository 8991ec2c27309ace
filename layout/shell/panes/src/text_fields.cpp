// The text fields and their edits.
#include "pcb/panes/text_fields.h"

#include "pcb/panes/pane_messages.h"

#include "boarddb/comp_rec.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/layers.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include <algorithm>
#include <cstring>

namespace pcb::panes {

using namespace boarddb;

namespace {

// The component origin a text's stored position is relative to; (0, 0) for other texts.
void ownerOrigin(const uint8_t* t, int32_t& x, int32_t& y) {
    // Clearing both first covers each text without a usable component: owner 0, a positive owner
    // (a footprint) and a negative one past the component count. Owner -12 stands for component
    // 12.
    x = y = 0;
    const int16_t owner = getField(t, TextRec::owner);
    DbRec h;
    DbGet(&h);
    if (owner < 0 && -owner <= h.compCount) {
        uint8_t c[CompRec::size] = {};
        AltGet(DbKind::Comp, -owner, c);
        x = getField(c, CompRec::x);
        y = getField(c, CompRec::y);
    }
}

std::string textOf(const uint8_t* t) {
    // The length is bounded because a text that fills the field need not have a zero byte within
    // it.
    const char* s = reinterpret_cast<const char*>(t + TextRec::text.offset);
    return std::string(s, strnlen(s, size_t(TextRec::maxLength)));
}

void setText(uint8_t* t, const std::string& s) {
    // The whole field is cleared first, so that nothing of a longer earlier text remains behind a
    // shorter new one.
    std::memset(t + TextRec::text.offset, 0, size_t(TextRec::text.size));
    std::memcpy(t + TextRec::text.offset, s.data(), std::min(s.size(), size_t(TextRec::maxLength)));
}

// The value is converted to the field's type before both the comparison and the store, so callers
// check ranges first. The flag is raised on a real difference and never lowered.
template <class T> void replace(uint8_t* t, RecField<T> f, int64_t v, bool& changed) {
    if (getField(t, f) != T(v)) {
        setField(t, f, T(v));
        changed = true;
    }
}

} // namespace

// Finds the name directly for a text owned by a footprint (positive owner) and through the
// component's record for one placed with a component (negative owner). A text with neither keeps
// the placeholder "&FP".
std::string textOwnerFootprintName(const uint8_t* t) {
    const int16_t owner = getField(t, TextRec::owner);
    DbRec h;
    DbGet(&h);
    if (owner >= 1 && owner <= h.footprintCount)
        return footprintName(owner);
    if (owner < 0 && -owner <= h.compCount) {
        uint8_t c[CompRec::size] = {};
        AltGet(DbKind::Comp, -owner, c);
        return footprintName(getField(c, CompRec::footprint));
    }
    return "&FP";
}

void FillTextRow(const uint8_t* t, TextRow& row) {
    DbRec h;
    DbGet(&h);
    int32_t ox = 0, oy = 0;
    ownerOrigin(t, ox, oy);
    row.text = {textOf(t), false};
    row.type = {getField(t, TextRec::textType), false};
    row.layer = {getField(t, TextRec::layer), false};
    // Positions are shown from the design's datum, not as stored. A stored x of 50 on a component
    // at 1000, with the datum at 200, shows as 850. ApplyTextField reverses this sum, so the two
    // must change together.
    row.x = {getField(t, TextRec::x) + ox - h.datumX, false};
    row.y = {getField(t, TextRec::y) + oy - h.datumY, false};
    row.lineWidth = {getField(t, TextRec::strokeWidth), false};
    row.height = {getField(t, TextRec::height), false};
    row.rotation = {getField(t, TextRec::rotation), false};
    row.radius = {getField(t, TextRec::radius), false};
    row.charRotation = {getField(t, TextRec::charRotation), false};
    row.charAspect = {getField(t, TextRec::charWidth), false};
    row.mirrored = {(getField(t, TextRec::flags) & TextFlagMirrored) != 0, false};
}

// Folds the second row into the first. A new TextRow field needs a line both here and in
// FillTextRow.
void MergeTextRow(TextRow& a, const TextRow& b) {
    mergeField(a.text, b.text);
    mergeField(a.type, b.type);
    mergeField(a.layer, b.layer);
    mergeField(a.x, b.x);
    mergeField(a.y, b.y);
    mergeField(a.lineWidth, b.lineWidth);
    mergeField(a.height, b.height);
    mergeField(a.rotation, b.rotation);
    mergeField(a.radius, b.radius);
    mergeField(a.charRotation, b.charRotation);
    mergeField(a.charAspect, b.charAspect);
    mergeField(a.mirrored, b.mirrored);
}

void ApplyTextField(int field, SheetCell& value, uint8_t* t, bool& changed, bool& accepted) {
    switch (field) {
    case textfield::Text: {
        std::string s = value.text;
        // Cutting comes before the comparison, so typing an overlong form of the text already
        // stored is not a change. The cut text goes back to the cell below, which then shows what
        // the record holds.
        if (s.size() > size_t(TextRec::maxLength))
            s.resize(size_t(TextRec::maxLength));
        if (s != textOf(t)) {
            setText(t, s);
            changed = true;
        }
        value.text = s;
        break;
    }
    case textfield::Type: {
        const int type = textTypeFromName(value.text);
        if (type < 0) {
            errorBox("Please choose a text type from the list.");
            accepted = false;
            break;
        }
        // The text is replaced only when the type really changes, so choosing the current type
        // again keeps what the user typed.
        if (type != getField(t, TextRec::textType)) {
            setField(t, TextRec::textType, uint8_t(type));
            changed = true;
            switch (type) {
            case 1:
                setText(t, "&Comp");
                break;
            case 2:
                // Unlike the fixed placeholders, this text depends on the text's owner. Types not
                // listed in the switch keep their present text.
                setText(t, textOwnerFootprintName(t));
                break;
            case 3:
                setText(t, "&Pack");
                break;
            case 5:
                setText(t, "&");
                break;
            case 7:
                setText(t, "&Value");
                break;
            default:
                break;
            }
        }
        break;
    }
    case textfield::Layer: {
        int32_t layer = 0;
        if (layerFromName(value.text, layer, accepted))
            replace(t, TextRec::layer, layer, changed);
        break;
    }
    case textfield::X:
    case textfield::Y: {
        DbRec h;
        DbGet(&h);
        int32_t ox = 0, oy = 0;
        ownerOrigin(t, ox, oy);
        const bool isX = field == textfield::X;
        // The inverse of the sum in FillTextRow: a typed 850 with the datum at 200 and the
        // component at 1000 stores 50. The 64-bit sum cannot overflow, and the limit of 1073741824
        // either way applies to the stored position, not the typed one.
        const int64_t stored = int64_t(value.value) + (isX ? h.datumX : h.datumY) - (isX ? ox : oy);
        if (stored < -(int64_t(1) << 30) || stored > (int64_t(1) << 30)) {
            errorBox("The position lies outside the range of the design.");
            accepted = false;
            break;
        }
        replace(t, isX ? TextRec::x : TextRec::y, stored, changed);
        break;
    }
    case textfield::LineWidth:
    case textfield::Height:
    case textfield::Radius:
        // A height must be at least 1, while line width and radius may be 0.
        if (!valueInRange(value.value, field == textfield::Height ? 1 : 0, LengthLimit,
                          "Please enter a length within the design's range.", accepted))
            break;
        replace(t,
                field == textfield::LineWidth ? TextRec::strokeWidth
                : field == textfield::Height  ? TextRec::height
                                              : TextRec::radius,
                value.value, changed);
        break;
    case textfield::Rotation:
    case textfield::CharRotation:
        // Brings an angle into 0 to 21599. The remainder of a negative number is negative in C++,
        // hence the addition and the second remainder: -5400 becomes 16200, and 21600 becomes 0.
        replace(t, field == textfield::Rotation ? TextRec::rotation : TextRec::charRotation,
                ((value.value % 21600) + 21600) % 21600, changed);
        break;
    case textfield::CharAspect:
        // Character widths are per cent of the height, 1 to 1000.
        if (valueInRange(value.value, 1, 1000, "Please enter a character aspect from 1 to 1000.", accepted))
            replace(t, TextRec::charWidth, value.value, changed);
        break;
    case textfield::Mirrored: {
        const uint8_t f = getField(t, TextRec::flags);
        // Only the mirror bit moves; the other flags in the byte are written back as they were.
        replace(t, TextRec::flags, value.check ? f | TextFlagMirrored : f & ~TextFlagMirrored, changed);
        break;
    }
    default:
        break;
    }
    // The cases leave with break and not return so that they reach this line, which brings the
    // extents up to date with the record. It also runs after a refused or unchanged edit.
    TextCalcMinMax(t);
}

} // namespace pcb::panes
