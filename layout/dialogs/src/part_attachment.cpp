#include "pcb/dialogs/part_attachment.h"

#include "field_text.h"
#include "held_parts.h"
#include "held_texts.h"
#include "shape_records.h"

#include "pcb/commands.h"
#include "pcb/dialogs/print_plot.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include <algorithm>
#include <vector>

namespace pcb::dialogs {

using namespace boarddb;

namespace {

using TextBytes = std::vector<uint8_t>;

// The part a text belongs to: a part's own text names it; a footprint's text, the first part
// placed with that footprint.
int16_t ownerPart(const uint8_t* t) {
    const int16_t owner = getField(t, TextRec::owner);
    const int32_t count = designHeader().compCount;
    if (owner < 0)
        return -owner <= count ? int16_t(-owner) : 0;
    if (owner > 0)
        return int16_t(std::max<int32_t>(0, CompSymNext(0, owner)));
    return 0;
}

// The first part (in id order) whose extents overlap the text's.
int16_t partUnder(const uint8_t* t) {
    DbBox tb = getBox(t, TextRec::extents);
    if (tb == DbBox{}) // no extents computed yet: the text's origin
        tb = {getField(t, TextRec::x), getField(t, TextRec::y), getField(t, TextRec::x), getField(t, TextRec::y)};
    for (int16_t id = 1, n = designHeader().compCount; id <= n; ++id) {
        const auto cb = getBox(heldRecord(id).data(), CompRec::extents);
        if (cb.left <= tb.right && tb.left <= cb.right && cb.bottom <= tb.top && tb.bottom <= cb.top)
            return id;
    }
    return 0;
}

} // namespace

std::vector<std::pair<int32_t, AltView>> heldTexts() {
    std::vector<std::pair<int32_t, AltView>> out;
    if (AltGetDepth() < 1)
        return out;
    for (int32_t p = 1, last = AltGetMax(); p <= last; ++p) {
        AltView v{};
        if (GetAltView(p, &v) != p || v.kind != DbKind::Text)
            continue;
        const auto same = std::find_if(out.begin(), out.end(), [&](const auto& e) { return e.second.id == v.id; });
        if (same != out.end())
            *same = {p, v};
        else
            out.emplace_back(p, v);
    }
    std::erase_if(out, [](const auto& e) { return (e.second.flags & kAltViewDelete) != 0; });
    return out;
}

void CCompAttachmentDlg::OnInitDialog() {
    const auto texts = heldTexts();
    TextBytes t(size_t{TextRec::size});
    AltView v = texts.front().second;
    AltLoad(texts.front().first, &v, t.data());
    const int16_t owner = getField(t.data(), TextRec::owner);
    const int16_t part = owner != 0 ? ownerPart(t.data()) : partUnder(t.data());
    controls.setText(PaRefDes, part > 0 ? nameOf(getField(heldRecord(part).data(), CompRec::name)) : "");
    controls.check(PaNone, owner == 0);
    controls.check(PaAttach, owner < 0);
    enableName();
}

void CCompAttachmentDlg::enableName() {
    controls.enable(PaRefDes, controls.checked(PaAttach));
    controls.enable(PaRefDesLabel, controls.checked(PaAttach));
}

void CCompAttachmentDlg::OnCommand(int id) {
    if (id == PaNone || id == PaAttach)
        enableName();
}

bool CCompAttachmentDlg::OnOK() {
    int16_t part = 0;
    if (controls.checked(PaAttach)) {
        const std::string name = trimmed(controls.text(PaRefDes));
        if (name.empty()) {
            host().information(dialogText(51879));
            return false;
        }
        int32_t found = name.size() <= MaxShapeNameLength ? CompFind(name.c_str()) : 0;
        if (found <= 0 && name.size() <= MaxShapeNameLength)
            found = CompFind(upperCased(name).c_str());
        if (found <= 0) {
            host().information(dialogText(51826));
            return false;
        }
        part = int16_t(found);
    }
    // A footprint's own text (neither button) stays as it is.
    if (!controls.checked(PaAttach) && !controls.checked(PaNone))
        return true;
    const auto texts = heldTexts();
    AltPush();
    for (const auto& [position, view] : texts) {
        TextBytes t(size_t{TextRec::size});
        AltView v = view;
        AltLoad(position, &v, t.data());
        // Where the text stands on the board now.
        if (const int16_t was = ownerPart(t.data()); getField(t.data(), TextRec::owner) != 0 && was > 0)
            TextGetAbs(view.id, was, t.data());
        if (part > 0) {
            const std::vector<uint8_t> c = heldRecord(part);
            setField(t.data(), TextRec::x, getField(t.data(), TextRec::x) - getField(c.data(), CompRec::x));
            setField(t.data(), TextRec::y, getField(t.data(), TextRec::y) - getField(c.data(), CompRec::y));
            TextRotate(t.data(), 0, 0, -getField(c.data(), CompRec::rotation));
        }
        setField(t.data(), TextRec::owner, int16_t(-part));
        TextCalcMinMax(t.data());
        AltPut(DbKind::Text, view.id, 0, t.data());
    }
    AltPop(1);
    return true;
}

int RunPartAttachment(LayoutDialogHost& host) {
    if (!designOpen() || heldTexts().empty())
        return ResultCancel;
    CCompAttachmentDlg dialog(host);
    return host.runModal(dialog);
}

} // namespace pcb::dialogs
