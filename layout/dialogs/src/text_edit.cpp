/*
 * Edits the texts currently held, one or several, through a single dialog. The controls are filled
 * from the first held text, and the texts of the location boxes, the mirror state and the type
 * button clicked are remembered, so that OK can tell a change from a value left alone. On OK the
 * held texts are loaded again, changed in memory copies and stored after the last copy has passed
 * its checks. A text's owner number decides how its location is read: negative for a placed part,
 * zero for no owner, positive for a footprint.
 */
#include "pcb/dialogs/text_edit.h"

#include "field_text.h"
#include "held_parts.h"
#include "held_texts.h"
#include "shape_records.h"

#include "pcb/angle_text.h"
#include "pcb/dialogs/component_properties.h"
#include "pcb/dialogs/part_attachment.h"
#include "pcb/dialogs/print_plot.h"
#include "pcb/edit/dimension_tool.h"

#include "boarddb/comp_rec.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include <cstring>
#include <optional>

namespace pcb::dialogs {

using namespace boarddb;

namespace {

using TextBytes = std::vector<uint8_t>;

constexpr int MaxAspect = 1000;
// Stands for layer 0, and is also shown for a number outside the design's layers.
const char* const GlobalLayer = "Global Layer";

// AltLoad takes the view by pointer, so callers pass a view of their own. OnOK keeps that view and
// hands it to AltStore together with the changed record.
TextBytes loadText(int32_t position, AltView& view) {
    TextBytes t(size_t{TextRec::size});
    AltLoad(position, &view, t.data());
    return t;
}

// The length is capped, so a string that fills its field without a terminator is not read past its
// end.
std::string stringOf(const uint8_t* t) {
    const char* s = reinterpret_cast<const char*>(bytesAt(t, TextRec::text));
    return std::string(s, strnlen(s, size_t(TextRec::maxLength)));
}

// Clears the whole field and its terminator first, so a shorter string leaves no tail of the old
// one. A longer string would be cut here without notice, which is why OnOK tests the length
// beforehand.
void setString(uint8_t* t, const std::string& s) {
    char* dst = reinterpret_cast<char*>(bytesAt(t, TextRec::text));
    std::memset(dst, 0, size_t(TextRec::maxLength + 1));
    std::memcpy(dst, s.data(), std::min(s.size(), size_t(TextRec::maxLength)));
}

std::string layerName(int layer) {
    if (layer < 1 || layer > designHeader().layerCount)
        return GlobalLayer;
    uint8_t lev[LevRec::size];
    LevGet(layer, lev);
    return nameOf(getField(lev, LevRec::name));
}

// The layer typed or chosen: a number, a name as typed or in upper case; nothing when unknown.
std::optional<int> layerOf(const std::string& typed) {
    const std::string t = trimmed(typed);
    if (t == GlobalLayer)
        return 0;
    // A number is settled before names are tried: with 4 layers, "4" gives layer 4 and "5" gives
    // nothing, even if some layer is named "5". "0" gives the global layer.
    int n = 0;
    if (wholeNumber(t, n))
        return n >= 0 && n <= designHeader().layerCount ? std::optional<int>(n) : std::nullopt;
    if (t.size() > MaxShapeNameLength)
        return std::nullopt;
    if (const int32_t l = LevFind(t.c_str()); l > 0)
        return l;
    if (const int32_t l = LevFind(upperCased(t).c_str()); l > 0)
        return l;
    return std::nullopt;
}

// The string a type implies; nothing for the types whose string the designer types.
std::optional<std::string> impliedString(uint8_t type) {
    // OnOK writes these strings whatever the string box holds. The footprint type is absent
    // because its string depends on the owner and is worked out by footprintOfOwner.
    switch (type) {
    case TextTypeRefDes:
        return "&Comp";
    case TextTypePackage:
        return "&Pack";
    case TextTypeValue:
        return "&Value";
    default:
        return std::nullopt;
    }
}

// The pin name type has no button in textTypeButtons, so it can come from a text's own record but
// not from a click.
bool typedString(uint8_t type) {
    return type == TextTypeFree || type == TextTypeAttribute || type == TextTypePinName;
}

// The name of the footprint a text's owner is placed with, or of the footprint that owns it;
// "" for a free text (the store shows the footprint's name for such a text of a footprint).
std::string footprintOfOwner(const uint8_t* t) {
    // An owner of -3 gives the name of the footprint that part 3 is placed with, and an owner of 5
    // the name of footprint 5. A negative number beyond the part count gives "".
    const int16_t owner = getField(t, TextRec::owner);
    if (owner < 0 && -owner <= designHeader().compCount)
        return footprintNameOf(getField(heldRecord(int16_t(-owner)).data(), CompRec::footprint));
    return owner > 0 ? footprintNameOf(owner) : "";
}

// The part's record when the text belongs to a placed part.
std::optional<TextBytes> placedOwner(const uint8_t* t) {
    // The range is tested before the record is fetched, so callers get nothing for a free text, a
    // footprint's text or a part number past the count.
    const int16_t owner = getField(t, TextRec::owner);
    if (owner >= 0 || -owner > designHeader().compCount)
        return std::nullopt;
    return heldRecord(int16_t(-owner));
}

} // namespace

const std::vector<TextTypeButton>& textTypeButtons() {
    static const std::vector<TextTypeButton> buttons = {
        {TeFree, TextTypeFree},          {TeRefDes, TextTypeRefDes},      {TeValue, TextTypeValue},
        {TeCustom, TextTypeAttribute},   {TePackage, TextTypePackage},    {TeFootprint, TextTypeFootprint},
    };
    return buttons;
}

CTextEditDlg::CTextEditDlg(LayoutDialogHost& host, const TextEditRequest& request)
    : LayoutDialog(host), request_(request) {}

// A part's text is stored as an offset from its part, so it is first brought to the board and then
// counted from the datum. A free text is just counted from the datum: x 5000 with the datum at
// 1000 shows 4000. A footprint's text is shown as stored.
void CTextEditDlg::showLocation(const TextBytes& t) {
    const DbRec h = designHeader();
    int32_t x = getField(t.data(), TextRec::x), y = getField(t.data(), TextRec::y);
    if (const auto part = placedOwner(t.data())) {
        // Where the part's text stands on the board.
        TextBytes board = t;
        // The turn is made on a copy because the record must keep its offset. An offset of (100,
        // 0) on an unrotated part at (2000, 3000) becomes (2100, 3000).
        TextRotate(board.data(), getField(part->data(), CompRec::x), getField(part->data(), CompRec::y),
                   getField(part->data(), CompRec::rotation));
        x = getField(board.data(), TextRec::x) - h.datumX;
        y = getField(board.data(), TextRec::y) - h.datumY;
    } else if (getField(t.data(), TextRec::owner) == 0) {
        x -= h.datumX;
        y -= h.datumY;
    }
    shownX_ = lengthText(x);
    shownY_ = lengthText(y);
}

// Relies on at least one held text, which RunTextEdit checks before it creates the dialog.
void CTextEditDlg::OnInitDialog() {
    const auto texts = heldTexts();
    AltView v = texts.front().second;
    const TextBytes t = loadText(texts.front().first, v);
    const bool one = texts.size() == 1;
    controls.setText(TeTitle, one ? dialogText(51860) : textWith(51862, std::to_string(texts.size())));

    const bool props = allows(textmask::Properties);
    const uint8_t type = getField(t.data(), TextRec::textType);
    controls.setText(TeString, stringOf(t.data()));
    controls.enable(TeString, props && typedString(type));
    const bool types = allows(textmask::Properties | textmask::Type);
    for (const auto& b : textTypeButtons()) {
        controls.check(b.id, b.type == type);
        controls.enable(b.id, types);
    }

    // "*" stands for a location that is not shown, with several texts or an empty string. OnOK
    // reads it as nothing typed, so the texts stay where they are.
    shownX_ = shownY_ = "*";
    if (one && !stringOf(t.data()).empty())
        showLocation(t);
    // The text of a dimension tells so in its location's label.
    const bool dimension = one && (getField(t.data(), TextRec::flags) & DimTextFlag) != 0;
    controls.setText(TeLocation, dimension ? std::string("Dimension Text Location") : dialogText(51856));
    controls.setText(TeX, shownX_);
    controls.setText(TeY, shownY_);
    controls.enable(TeX, !request_.locationsFixed);
    controls.enable(TeY, !request_.locationsFixed);

    controls.setText(TeLineWidth, lengthText(getField(t.data(), TextRec::strokeWidth)));
    controls.setText(TeHeight, lengthText(getField(t.data(), TextRec::height)));
    controls.setText(TeRadius, lengthText(getField(t.data(), TextRec::radius)));
    controls.setText(TeRotation, FormatRotation(getField(t.data(), TextRec::rotation)));
    controls.setText(TeCharRotation, FormatRotation(getField(t.data(), TextRec::charRotation)));
    controls.setText(TeAspect, std::to_string(getField(t.data(), TextRec::charWidth)));
    // Kept for OnOK, which touches the mirror flag only if the box was changed. Several texts with
    // differing flags therefore keep them when the box is left alone.
    mirrorShown_ = (getField(t.data(), TextRec::flags) & TextFlagMirrored) != 0;
    controls.check(TeMirrored, mirrorShown_);
    for (const int id : {TeLineWidth, TeHeight, TeRadius, TeRotation, TeCharRotation, TeAspect, TeMirrored})
        controls.enable(id, props);

    DialogControl& layers = controls[TeLayer];
    // The global layer comes first, so an item's index equals its layer number.
    layers.items = {GlobalLayer};
    for (int l = 1, n = designHeader().layerCount; l <= n; ++l)
        layers.items.push_back(layerName(l));
    const bool layer = allows(textmask::Properties | textmask::Layer);
    const int current = getField(t.data(), TextRec::layer);
    // A layer number past the list selects nothing. When the layer may not be edited the text is
    // left empty, which OnOK takes as keeping the layer of each text.
    layers.selected = layer && current < int(layers.items.size()) ? current : -1;
    layers.text = layer ? layerName(current) : "";
    controls.enable(TeLayer, layer);
    controls.enable(TeAttach, allows(textmask::Properties | textmask::Attachment));
}

void CTextEditDlg::OnCommand(int id) {
    // No control is refreshed after the attachment dialog. OnOK loads the records again, so it
    // works from their owners at that time.
    if (id == TeAttach) {
        RunPartAttachment(host());
        return;
    }
    for (const auto& b : textTypeButtons()) {
        if (b.id != id)
            continue;
        // OnOK takes a new type from this click and not from the checked button. Without a click,
        // several texts of different types keep their own.
        typeClicked_ = id;
        std::vector<int> group;
        for (const auto& other : textTypeButtons())
            group.push_back(other.id);
        controls.checkRadio(group, id);
        const bool typed = allows(textmask::Properties) && typedString(b.type);
        controls.enable(TeString, typed);
        // Choosing a type replaces what was in the string box. An attribute starts with "&", a
        // free text starts empty, and the footprint type shows nothing because its string is found
        // for each text on OK.
        if (typed)
            controls.setText(TeString, b.type == TextTypeAttribute ? "&" : "");
        else
            controls.setText(TeString, impliedString(b.type).value_or(""));
    }
}

// Returns false so that a failed check can report and leave OnOK in one statement.
bool CTextEditDlg::refuse(int message) {
    host().information(dialogText(message));
    return false;
}

// Works in two passes: the loop changes copies and may refuse at any text, and the stores follow
// when it has finished. If the third text is refused, the first two are not stored either.
bool CTextEditDlg::OnOK() {
    const DbRec h = designHeader();
    std::optional<int> layer;
    if (allows(textmask::Properties | textmask::Layer) && !trimmed(controls.text(TeLayer)).empty()) {
        layer = layerOf(controls.text(TeLayer));
        if (!layer)
            return refuse(51896);
    }
    // TextTypeAny here means that no type was clicked, and the loop then falls back to the type in
    // the record.
    uint8_t chosenType = TextTypeAny;
    for (const auto& b : textTypeButtons())
        if (b.id == typeClicked_)
            chosenType = b.type;

    const auto texts = heldTexts();
    const bool one = texts.size() == 1, props = allows(textmask::Properties);
    // A box read only when it holds something; an empty or "*" box keeps each text's value.
    auto box = [&](int id) -> std::optional<std::string> {
        // A disabled box counts as empty, so a value the user could not edit is not written back.
        if (!controls.enabled(id))
            return std::nullopt;
        const std::string t = trimmed(controls.text(id));
        return t.empty() || t == "*" ? std::nullopt : std::optional<std::string>(t);
    };
    // Compares the written text and not the numbers, so the same location typed in another form
    // counts as moved and is parsed again.
    const bool moved = controls.text(TeX) != shownX_ || controls.text(TeY) != shownY_;

    std::vector<std::pair<AltView, TextBytes>> changed;
    for (const auto& [position, view] : texts) {
        AltView v = view;
        TextBytes t = loadText(position, v);
        const uint8_t type = chosenType != TextTypeAny ? chosenType : getField(t.data(), TextRec::textType);
        const int16_t owner = getField(t.data(), TextRec::owner);

        // The type decides the string: a fixed one if the type implies it, the owner's footprint
        // name for the footprint type, and otherwise the box if it may be edited. With none of
        // these the record's string stays.
        std::string s = stringOf(t.data());
        if (const auto implied = impliedString(type)) {
            s = *implied;
        } else if (type == TextTypeFootprint) {
            s = footprintOfOwner(t.data());
        } else if (props && controls.enabled(TeString)) {
            const std::string typed = controls.text(TeString);
            // Blanks count as empty for this test, but the string is stored with the spaces as
            // typed. An empty box is refused for a single text, while several texts keep their own
            // strings.
            if (!trimmed(typed).empty())
                s = type == TextTypeAttribute ? upperCased(typed) : typed;
            else if (one)
                return refuse(51859);
        }
        if (s.size() > size_t(TextRec::maxLength))
            return refuse(51858);

        if (props) {
            // Ties a box to its message, its smallest allowed value and its record field. Line
            // width and height must be at least 1, while the radius may be 0.
            struct Length {
                int id, message, least;
                RecField<int32_t> field;
            };
            for (const Length& l : {Length{TeLineWidth, 51839, 1, TextRec::strokeWidth},
                                    Length{TeHeight, 51834, 1, TextRec::height},
                                    Length{TeRadius, 51849, 0, TextRec::radius}}) {
                if (const auto typed = box(l.id)) {
                    const auto value = lengthOf(*typed);
                    if (!value || *value < l.least)
                        return refuse(l.message);
                    setField(t.data(), l.field, *value);
                }
            }
            struct Angle {
                int id, message;
                RecField<int16_t> field;
            };
            for (const Angle& a : {Angle{TeRotation, 51841, TextRec::rotation},
                                   Angle{TeCharRotation, 51842, TextRec::charRotation}}) {
                if (const auto typed = box(a.id)) {
                    int16_t minutes = 0;
                    if (ParseRotation(*typed, minutes) != 1)
                        return refuse(a.message);
                    // Brings the angle into 0 to 21599 minutes, a full turn being 21600. The
                    // remainder of a negative number is negative in C++, hence the added turn:
                    // -5400 becomes 16200, so -90 degrees is kept as 270. The result fits the
                    // 16-bit field.
                    setField(t.data(), a.field, int16_t((minutes % 21600 + 21600) % 21600));
                }
            }
            if (const auto typed = box(TeAspect)) {
                int aspect = 0;
                if (!wholeNumber(*typed, aspect) || aspect < 1 || aspect > MaxAspect)
                    return refuse(51844);
                setField(t.data(), TextRec::charWidth, int16_t(aspect));
            }
            if (controls.checked(TeMirrored) != mirrorShown_) {
                const uint8_t flags = getField(t.data(), TextRec::flags);
                setField(t.data(), TextRec::flags,
                         uint8_t(controls.checked(TeMirrored) ? flags | TextFlagMirrored : flags & ~TextFlagMirrored));
            }
        }

        // A location left as shown keeps the exact value it had.
        if (moved) {
            const auto part = placedOwner(t.data());
            const bool footprintText = owner > 0;
            // Mirrors showLocation: a footprint's text is typed in the footprint's own
            // coordinates, others are counted from the datum.
            const int32_t dx = footprintText ? 0 : h.datumX, dy = footprintText ? 0 : h.datumY;
            std::optional<int32_t> x, y;
            // The parsed value is assigned inside the condition. An empty box skips the parsing
            // and leaves x unset, so one coordinate can be changed without the other.
            if (const auto typed = box(TeX); typed && !(x = coordinateOf(*typed, dx)))
                return refuse(51835);
            if (const auto typed = box(TeY); typed && !(y = coordinateOf(*typed, dy)))
                return refuse(51836);
            // Both coordinates are needed even if one was typed, because the turn mixes them. The
            // board location supplies the missing one.
            if (part && (x || y)) {
                // Typed on the board; kept relative to the part, turned back by its rotation.
                TextBytes board = t;
                TextRotate(board.data(), getField(part->data(), CompRec::x), getField(part->data(), CompRec::y),
                           getField(part->data(), CompRec::rotation));
                TextBytes offset = t;
                setField(offset.data(), TextRec::x,
                         x.value_or(getField(board.data(), TextRec::x)) - getField(part->data(), CompRec::x));
                setField(offset.data(), TextRec::y,
                         y.value_or(getField(board.data(), TextRec::y)) - getField(part->data(), CompRec::y));
                // With the part at (2000, 3000) turned by 180 degrees, a text typed at (1900,
                // 3000) is (-100, 0) from the part, and turning back gives the stored offset (100,
                // 0). Just x and y are copied into the record, so nothing else TextRotate does to
                // the copies reaches it.
                TextRotate(offset.data(), 0, 0, -getField(part->data(), CompRec::rotation));
                setField(t.data(), TextRec::x, getField(offset.data(), TextRec::x));
                setField(t.data(), TextRec::y, getField(offset.data(), TextRec::y));
            } else {
                if (x)
                    setField(t.data(), TextRec::x, *x);
                if (y)
                    setField(t.data(), TextRec::y, *y);
            }
        }

        // In the footprint view a text without an owner may have any type, so this check is
        // skipped there.
        if (type != TextTypeFree && owner == 0 && !request_.footprintView) {
            // A part's text needs its part: attach it first, then OK again.
            host().information(dialogText(51843));
            if (allows(textmask::Properties | textmask::Attachment))
                RunPartAttachment(host());
            // Leaving here drops the copies made so far. The next OK starts again from the records
            // and sees an owner attached in the meantime.
            return false;
        }
        setField(t.data(), TextRec::textType, type);
        setString(t.data(), s);
        if (layer)
            setField(t.data(), TextRec::layer, uint8_t(*layer));
        // Must follow the last change to the record, so that it works on the final string, sizes,
        // angles and location.
        TextCalcMinMax(t.data());
        changed.emplace_back(v, std::move(t));
    }
    // Nothing can be refused from here on. Each record goes back with the view it was loaded with.
    for (auto& [view, t] : changed)
        AltStore(&view, t.data());
    return true;
}

// Without an open design or a held text the dialog is not shown and the result is a cancel.
int RunTextEdit(LayoutDialogHost& host, const TextEditRequest& request) {
    if (!designOpen() || heldTexts().empty())
        return ResultCancel;
    CTextEditDlg dialog(host, request);
    return host.runModal(dialog);
}

} // namespace pcb::dialogs
