// The padstacks pane's commands on the engine's side.
#include "pcb/board_edit/padstack_commands.h"

#include "pcb/board_edit/padstack_library.h"

#include "pcb/commands.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/program_ini.h"
#include "pcb/runtime_dialogs.h"
#include "pcb/selection.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/lang.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"
#include "boarddb/units.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace pcb {

using namespace boarddb;

namespace {

// Carries out the commands of the padstacks pane and checks whether a padstack or one of its
// layers may be deleted. The open edit levels double as the selection: a Thru entry names a
// padstack by its id and a pane row by its tag, 0 for the padstack itself and 1 upwards for a
// layer. PadstackPaneCommand passes commands to functions that read this selection and write
// changed records into an edit level. AltPop then closes a level, with 1 to keep its edits and 0
// to discard them.
constexpr int kMostPadstacks = 1000;
constexpr int kNameMax = 255;

DbRec header() {
    DbRec h;
    DbGet(&h);
    return h;
}

using Padstack = std::vector<uint8_t>;

Padstack readPadstack(int id) {
    Padstack t(size_t(ThruRec::size), 0);
    AltGet(DbKind::Thru, id, t.data());
    return t;
}

std::string padstackName(const Padstack& t) {
    return NameStr(NameId(getField(t.data(), ThruRec::name)));
}

// The padstack ids the open levels hold, each once, in id order.
std::vector<int> heldPadstacks() {
    std::vector<int> ids;
    AltView v{};
    // AltGetMax is asked only while a level is open; with none the walk starts at 0 and the list
    // stays empty.
    for (int32_t p = AltGetDepth() > 0 ? AltGetMax() : 0; p > 0; --p)
        if (GetAltView(p, &v) && v.kind == DbKind::Thru && !(v.flags & kAltViewDelete))
            ids.push_back(v.id);
    // One padstack can stand in several entries, and std::unique removes only neighbours, so the
    // ids are sorted first: 7, 3, 7 becomes 3, 7.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

void info(int id) {
    UMessageInfo(padstackMessage(id));
}

} // namespace

// Tries three sources in turn: LangTest, the built-in table, and engineText for an id the table
// lacks.
std::string padstackMessage(int id) {
    char buffer[512];
    if (LangTest(id, int32_t(sizeof buffer), buffer) == 1)
        return buffer;
    static const std::map<int, const char*> own = {
        {30070, "Padstack copied."},
        {56931, "The height of a pad must not be negative."},
        {56933, "The width of a pad must not be negative."},
        {56938, "A round, square, thermal or annular pad has no offset."},
        {56939, "A round, square, thermal or annular pad is as wide as it is high."},
        {56951, "The Y offset must lie inside the pad."},
        {56956, "The X offset must lie inside the pad."},
        {56977, "A pad with a shape needs a width and a height."},
        {64107, "Delete padstack %s?"},
        {64116, "Choose the source layer."},
        {64117, "Choose the target layer."},
        {64118, "Type the oversize."},
        {64119, "The oversize is not a length."},
        {64140, "A via cannot be copied as a whole; select some of its layers."},
        {64145, "A layer of the design cannot be deleted from a padstack."},
        {64148, "A footprint pad uses this padstack: it cannot be deleted."},
        {64149, "A via padstack cannot be deleted."},
    };
    const auto it = own.find(id);
    return it != own.end() ? it->second : engineText(id);
}

// Walks down from the highest position, so with several padstacks selected the last entry wins. On
// false, id and tag keep the values the caller gave them.
bool heldPadstack(int& id, int& tag) {
    AltView v{};
    for (int32_t p = AltGetDepth() > 0 ? AltGetMax() : 0; p > 0; --p)
        if (GetAltView(p, &v) && v.kind == DbKind::Thru && !(v.flags & kAltViewDelete)) {
            id = v.id;
            tag = v.tag;
            return true;
        }
    return false;
}

// Builds the new padstack in a fresh edit level and leaves that level open on success; the caller
// closes it. Every refusal before the AltPop loop leaves the selection as it was.
int PadstackCopyPrepare() {
    const DbRec h = header();
    // The name for a padstack made from defaults is its coming number: with 12 padstacks in the
    // design it is "13".
    std::string name = std::to_string(h.padstackCount + 1);
    int id = 0, tag = 0;
    const bool held = heldPadstack(id, tag);
    if (held) {
        if (tag < -1 || tag > h.layerCount || id < 1 || id > h.padstackCount) {
            UStatusBeepTimed(2, "The padstack selection is not one the pane makes; select the padstack again.");
            return 0;
        }
        name = padstackName(readPadstack(id)).substr(0, kNameMax);
        // Only the whole-padstack row of a via is refused; a via with one of its layer rows
        // selected, tag 1 or higher, passes.
        if (id <= h.viaPadstackCount && tag == 0) {
            UStatusBeepTimed(2, padstackMessage(64140));
            return 0;
        }
    }
    if (h.padstackCount >= kMostPadstacks) {
        UStatusBeepTimed(2, "The design holds 1000 padstacks; no more can be added.");
        return 0;
    }
    // The source record is read before the levels are popped, because the entries it is selected
    // through go away with them.
    Padstack copy(size_t(ThruRec::size), 0);
    if (held)
        copy = readPadstack(id);
    else
        DbDefault(DbKind::Thru, copy.data(), h.padstackCount + 1);
    while (AltGetDepth() > 0)
        AltPop(0);
    AltPush();
    char text[kNameMax + 2] = {};
    name.copy(text, kNameMax);
    // NameIncr changes the text in place until ThruFind no longer knows it. The try limit ends the
    // loop if no free name turns up, and the test after it tells the two outcomes apart.
    for (int tries = 0; tries < 100000 && ThruFind(text) > 0; ++tries)
        NameIncr(text, kNameMax);
    if (ThruFind(text) > 0) {
        AltPop(0);
        UStatusBeepTimed(2, "No free name was found for the copy.");
        return 0;
    }
    // The name is created only once it is known to be free, so the failing path above adds none.
    setField(copy.data(), ThruRec::name, int32_t(NameCreate(text)));
    setField(copy.data(), ThruRec::uid, 0);
    // Refusal marks belong to the padstack copied from, so they are cleared in every layer slot
    // and the other flag bits are kept.
    for (int l = 0; l < ThruRec::layerSlots; ++l) {
        uint8_t* pad = element(copy.data(), ThruRec::pads, l);
        setField(pad, ThruPad::flags, uint8_t(getField(pad, ThruPad::flags) & ~ThruPadRefused));
    }
    AltPut(DbKind::Thru, h.padstackCount + 1, 0, copy.data());
    AltSetFlag(kAltViewNew | 0x4);
    return 1;
}

// Once the preparation succeeds exactly one level is open, and the final AltPop(1) commits it. The
// marks must be cleared before that, while the entry can still be reached through the level.
int PadstackCopy() {
    if (!designOpen() || !PadstackCopyPrepare())
        return 0;
    UStatusShow(padstackMessage(30070));
    PadstackClearMarks();
    AltPop(1);
    return 1;
}

int AddOrCopyPadstack() {
    return PadstackCopy();
}

void PadstackClearMarks() {
    AltView v{};
    for (int32_t p = AltGetDepth() > 0 ? AltGetMax() : 0; p > 0; --p) {
        if (!GetAltView(p, &v) || v.kind != DbKind::Thru || (v.flags & kAltViewDelete))
            continue;
        Padstack t(size_t(ThruRec::size), 0);
        // AltLoad fills the view that AltStore needs to write the record back to the same entry;
        // only records that lost a mark are stored.
        AltView loaded{};
        if (!AltLoad(p, &loaded, t.data()))
            continue;
        bool marked = false;
        for (int l = 0; l < ThruRec::layerSlots; ++l) {
            uint8_t* pad = element(t.data(), ThruRec::pads, l);
            const uint8_t f = getField(pad, ThruPad::flags);
            if (f & ThruPadRefused) {
                setField(pad, ThruPad::flags, uint8_t(f & ~ThruPadRefused));
                marked = true;
            }
        }
        if (marked)
            AltStore(&loaded, t.data());
    }
}

// Answers 1 when the selected padstack may be deleted and deletes nothing itself. The checks run
// from cheap to costly, and the user is asked only after all of them have passed.
int PadstackDeleteCheck() {
    int id = 0, tag = 0;
    const DbRec h = header();
    if (!heldPadstack(id, tag) || tag != 0 || id < 1 || id > h.padstackCount) {
        UStatusBeepTimed(2, "Select a padstack row to delete a padstack.");
        return 0;
    }
    // Via padstacks take the lowest ids: with viaPadstackCount at 5, ids 1 to 5 are refused and 6
    // is the first that may go.
    if (id <= h.viaPadstackCount) {
        UStatusBeepTimed(2, padstackMessage(64149));
        return 0;
    }
    std::vector<uint8_t> f(size_t(SymRec::bufferSize), 0);
    for (int fp = 1; fp <= h.footprintCount; ++fp) {
        AltGet(DbKind::Sym, fp, f.data());
        // The count comes from the record, so it is clamped to the pads the buffer has room for
        // before it is used as an index.
        const int pads = std::clamp<int>(getField(f.data(), SymRec::padCount), 0, SymRec::maxPads);
        for (int p = pads; p >= 1; --p)
            if (getField(element(f.data(), SymRec::pads, p - 1), SymPad::padstack) == id) {
                info(64148);
                SendProbe(DbKind::Thru, id, 0);
                return 0;
            }
    }
    std::string question = padstackMessage(64107);
    const std::string name = padstackName(readPadstack(id));
    // A translated text may lack the %s; it is then shown without the name.
    if (const size_t at = question.find("%s"); at != std::string::npos)
        question.replace(at, 2, name);
    // A batch run has nobody to answer, so the question counts as accepted.
    if (batchRun())
        return 1;
    return UAskOkCancel(question) == 1 ? 1 : 0;
}

int ConfirmDeletePadstack() {
    return PadstackDeleteCheck();
}

int PadstackLayerDeleteCheck() {
    int id = 0, tag = 0;
    if (!heldPadstack(id, tag) || tag < 1) {
        UStatusBeepTimed(2, "Select a layer row to delete a padstack layer.");
        return 0;
    }
    // Layers up to layerCount belong to the design. With 4 layers, tag 3 is refused while tag 5, a
    // row beyond them, may be deleted.
    if (tag > header().layerCount)
        return 1;
    info(64145);
    return 0;
}

int ConfirmDeletePadstackLayer() {
    return PadstackLayerDeleteCheck();
}

// Copies the four extents and the shape from one layer slot to another in each selected padstack,
// leaving the target's other pad fields alone. Returns how many padstacks changed, 0 also for a
// layer outside the design.
int PadstackCopyLayer(int source, int target, int oversize) {
    const DbRec h = header();
    if (source < 1 || source > h.layerCount || target < 1 || target > h.layerCount)
        return 0;
    // Each extent takes half the oversize, so two extents together grow by the whole. Division
    // drops the remainder: 5 gives 2 and -5 gives -2.
    const int64_t half = int64_t(oversize) / 2;
    int changed = 0;
    for (const int id : heldPadstacks()) {
        if (id < 1 || id > h.padstackCount)
            continue;
        Padstack t = readPadstack(id);
        const Padstack before = t;
        const uint8_t* from = element(t.data(), ThruRec::pads, source);
        uint8_t* to = element(t.data(), ThruRec::pads, target);
        int64_t sum = 0;
        int32_t e[4];
        for (int i = 0; i < 4; ++i) {
            // The sum is formed in 64 bits and clamped, so a large oversize cannot wrap and a
            // negative one stops at 0: an extent of 10 with oversize -30 becomes 0, not -5.
            const int64_t v = std::clamp<int64_t>(int64_t(getField(from, ThruPad::extent(i))) + half, 0, INT32_MAX);
            e[i] = int32_t(v);
            sum += v;
        }
        const uint8_t shape = getField(from, ThruPad::shape);
        for (int i = 0; i < 4; ++i)
            setField(to, ThruPad::extent(i), e[i]);
        // A pad shrunk to nothing on all four extents loses its shape as well, since a pad with a
        // shape needs a width and a height.
        setField(to, ThruPad::shape, sum == 0 ? uint8_t(0) : shape);
        if (t != before) {
            AltPut(DbKind::Thru, id, 0, t.data());
            ++changed;
        }
    }
    return changed;
}

namespace {

// Runs the copy from inside the dialog, into the level PadstackCopyLayerRun pushed. Each complaint
// returns 0, which refuses OK and lets the user correct the entry.
int copyLayerDialog(unsigned code) {
    using namespace padstackctl;
    if (code != dlg::Ok)
        return 1;
    const int source = UDlgComboGetData(SourceLayer), target = UDlgComboGetData(TargetLayer);
    if (source == dlg::NoSelection || source < 1) {
        info(64116);
        return 0;
    }
    if (target == dlg::NoSelection || target < 1) {
        info(64117);
        return 0;
    }
    const std::string text = UDlgGetText(Oversize);
    if (text.find_first_not_of(" \t") == std::string::npos) {
        info(64118);
        return 0;
    }
    const int32_t oversize = UiUnitsToBase(text.c_str(), 1);
    if (oversize == DbNoValue) {
        info(64119);
        return 0;
    }
    PadstackCopyLayer(source, target, oversize);
    return 1;
}

} // namespace

int PadstackCopyLayerRun() {
    using namespace padstackctl;
    if (!designOpen() || AltGetDepth() <= 0 || heldPadstacks().empty()) {
        UStatusBeepTimed(2, "Select the padstacks whose layer is copied first.");
        return 0;
    }
    if (UDlgCreate(copyLayerDialog, CopyLayerDialog, "Copy Padstack Layer") != 1)
        return 0;
    UDlgAddCombo(dlg::DropList, SourceLayer, "Source Layer:", 24, 12, 0, 1);
    UDlgAddCombo(dlg::DropList, TargetLayer, "Target Layer:", 24, 12, 0, 1);
    UDlgAddEdit(0, Oversize, 0, 12, "0", 0, 1);
    UDlgSetLabel(Oversize, "Oversize:", Oversize);
    for (int l = 1, n = header().layerCount; l <= n; ++l) {
        uint8_t lev[LevRec::size] = {};
        LevGet(l, lev);
        const std::string name = NameStr(NameId(getField(lev, LevRec::name)));
        UDlgComboAdd(SourceLayer, name, l);
        UDlgComboAdd(TargetLayer, name, l);
    }
    // The layer row selected is the proposed source.
    int held = 0, tag = 0;
    // Items were added in layer order from 1, so layer 3 is item 2; the size test keeps out tags
    // of rows beyond the listed layers.
    if (heldPadstack(held, tag) && tag > 0)
        if (RuntimeDialog* d = currentDialog())
            if (DialogControl* c = DialogFind(*d, SourceLayer + 1); c && size_t(tag) <= c->items.size()) {
                c->selected = tag - 1;
                c->text = c->items[size_t(tag - 1)];
            }
    // The dialog's edits get a level of their own, so cancelling pops just that one and the
    // selection below survives.
    AltPush();
    if (UDlgRun() != 1) {
        AltPop(0);
        return 0;
    }
    // The copy with the selection under it is one undo step; the pane selects again.
    PadstackClearMarks();
    // The depth is taken before the pops and includes the level pushed for the dialog. With one
    // selection level it is 2, so one empty level is pushed again for the pane to select into.
    const int depth = AltGetDepth();
    while (AltGetDepth() > 0)
        AltPop(1);
    for (int i = 1; i < depth; ++i)
        AltPush();
    UNotifyPanes(30050);
    return 1;
}

// Returns 1 when the command is taken here, whatever its outcome, and 0 when it is left to the
// caller. Delete and Properties appear in the context menu yet end in the default branch.
int PadstackPaneCommand(int command) {
    switch (command) {
    case cmd::ContextMenu: {
        int id = 0, tag = 0;
        const std::vector<int> some = {cmd::Properties,
                                       cmd::Add,
                                       cmd::Delete,
                                       cmd::AutoSelect,
                                       cmd::RegenerateAll,
                                       cmd::UnshownPaneItem,
                                       cmd::CopyPadstackLayer,
                                       cmd::SavePadstacksToLibrary};
        const std::vector<int> none = {cmd::Add, cmd::AutoSelect, cmd::RegenerateAll, cmd::UnshownPaneItem};
        for (const int c : heldPadstack(id, tag) ? some : none)
            host().contextMenuAdd(c);
        host().contextMenuAdd(cmd::Undo);
        return 1;
    }
    case cmd::MenuInit:
    case cmd::Finish:
        return 1;
    case cmd::CopyPadstackLayer:
        PadstackCopyLayerRun();
        return 1;
    case cmd::SavePadstacksToLibrary:
        PadstackSaveToLibrary();
        return 1;
    case cmd::Add:
        PadstackCopy();
        return 1;
    default:
        return 0;
    }
}

int PadstackCommand(int command) {
    return PadstackPaneCommand(command);
}

} // namespace pcb
