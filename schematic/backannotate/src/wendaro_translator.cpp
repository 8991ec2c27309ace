// The backward ECO translator: preview, apply, report and the board-link record.
#include "capture/backannotate/back_annotation.h"
#include "capture/backannotate/backward_eco_translator.h"
#include "capture/eco/eco_dialogs.h"
#include "capture/eco/eco_kinds.h"
#include "capture/rev_record.h"
#include "capture/schematic.h"
#include "capture/string_table.h"

#include <ctime>

namespace capture {
namespace {

// The one preview function of the program, made on first use. While it is empty, translate applies
// the changes without asking.
ecoPreviewFn& previewSlot() {
    static ecoPreviewFn preview;
    return preview;
}

constexpr const char* boardLinkName = "WENDARO";
constexpr char boardLinkKind = 'b';

// Null and empty text both count as a missing field.
bool hasText(const char* s) {
    return s && *s;
}

} // namespace

// Replaces the preview for later runs; an empty function takes it away again.
void setEcoPreview(ecoPreviewFn preview) {
    previewSlot() = std::move(preview);
}

void useEcoPreviewDialog() {
    setEcoPreview([](frsimECOReader& reader, std::vector<ecoObj*>& unselected) {
        // Read before the list is built and captured by value, since the inner function is given
        // the list but not the reader.
        const int warning = reader.listOption();
        return previewWithList([warning](ecoPreviewList& list) {
            mgrECOLst preview(list, ecodlg::previewTitle, warning, 4237, 0);
            return preview.run();
        })(reader, unselected);
    });
}

// Adapts a function that works on a preview list to the form translate calls. The returned
// function owns `user` and builds a new list over the reader at each call. `unselected` is filled
// only when the answer is apply.
ecoPreviewFn previewWithList(std::function<int(ecoPreviewList&)> user) {
    return [user = std::move(user)](frsimECOReader& reader, std::vector<ecoObj*>& unselected) {
        ecoPreviewList list(reader);
        const auto answer = list.finish(user(list));
        if (answer == ecoPreviewList::cancelled)
            return ecoPreviewAnswer::cancelled;
        if (answer == ecoPreviewList::discardAll)
            return ecoPreviewAnswer::discardAll;
        unselected = list.unselectedObjects();
        return ecoPreviewAnswer::apply;
    };
}

// The reader is optional and stays the caller's. When one is given, translate takes it as already
// read and does not touch the change file.
WendaroEcoTranslator::WendaroEcoTranslator(schematic& target, zfile* changeFile, std::string formatName,
                                           frsimECOReader* reader)
    : namedEcoTranslator(target, changeFile, std::move(formatName)), reader_(reader) {}

// Carries out one change and files it in the automatic or manual list. Answers 0 when it was done
// or simply left for manual work, 1 when a needed field is missing (the change then enters neither
// list), and otherwise the number of what failed.
int WendaroEcoTranslator::carryOut(ecoObj& e, frsimECO& set) {
    // Leaving a change for manual work is no failure, so this answers 0 and sets no status.
    auto manual = [&] {
        set.manualList().push_back(&e);
        return 0;
    };
    // A schematic operation: automatic when it answers 0, else manual with its number.
    auto operation = [&](int answer) {
        if (answer == 0) {
            set.automaticList().push_back(&e);
            return 0;
        }
        e.setStatus(answer);
        set.manualList().push_back(&e);
        return answer;
    };
    const char *ref = e.ref(), *ref2 = e.ref2(), *pin = e.pin(), *pin2 = e.pin2();
    switch (e.kind()) {
    case ecokind::none:
        return ecomsg::syntaxError;
    case ecokind::groupHeader:
    case ecokind::synchronized:
        return e.status();
    case ecokind::refRename:
        if (!hasText(ref) || !hasText(ref2))
            return 1;
        // The new name is the value and the old one finds the part: with ref R1 and ref2 R7, the
        // part R1 gets PKGREF R7.
        return operation(target_.backAnnotateAttribute("PKGREF", ref2, ref, "", false));
    case ecokind::changeCompAttrVal:
    case ecokind::addAttrToComp: {
        if (!hasText(ref) || !hasText(e.attrName()) || !hasText(e.attrValue()))
            return 1;
        // The change is filed in a list here for both kinds, with its status if it failed; only
        // the number handed back differs below.
        int answer = operation(target_.backAnnotateAttribute(e.attrName(), e.attrValue(), ref, "", false));
        // An attribute the schematic cannot add is listed for manual work without a message.
        return e.kind() == ecokind::addAttrToComp ? 0 : answer;
    }
    case ecokind::footprintChange:
        if (!hasText(ref) || !hasText(e.footprint()))
            return 1;
        return operation(target_.backAnnotateAttribute("PKGTYPE", e.footprint(), ref, "", false));
    case ecokind::pinSwap:
        if (!hasText(ref) || !hasText(pin) || !hasText(ref2) || !hasText(pin2))
            return 1;
        // recordPinSwap takes a single designator, so an exchange between pins of two parts cannot
        // be recorded and goes to the manual list.
        if (ecoNameCompare(ref, ref2) != 0)
            return manual();
        return operation(target_.recordPinSwap(pin, pin2, ref, "", false));
    case ecokind::gateSwap:
        if (!hasText(ref) || !hasText(pin) || !hasText(ref2) || !hasText(pin2))
            return 1;
        return operation(target_.swapGatesBetweenParts(ref, pin, ref2, pin2));
    default: {
        // Deletions, additions, net changes and component changes are made by hand; a change
        // without the fields of its kind is dropped.
        const ecoKindInfo* info = ecoKindInfoOf(e.kind());
        if (!info)
            return 1;
        // The table of kinds names the fields each kind needs, and the first one without text
        // drops the change.
        for (const auto& t : info->tokens)
            if (!hasText(e.fieldOf(t.field)))
                return 1;
        return manual();
    }
    }
}

// Reads the changes unless a reader was given, asks the preview, carries out what is left, then
// writes the report and the link record. The order matters: the early returns come before the link
// record is changed, so its stored time stays as it was.
int WendaroEcoTranslator::translate(int* regenerateNetlist) {
    // Cleared first, so that each early return leaves the caller with no request for a new
    // netlist.
    if (regenerateNetlist)
        *regenerateNetlist = 0;
    int result = 0;
    revRecord* link = target_.revisions.find(boardLinkKind, boardLinkName);
    frsimECOReader own;
    frsimECOReader& reader = reader_ ? *reader_ : own;
    if (!reader_) {
        reader.shareFile(changeFile_);
        // The link record holds the time of the previous run, which is handed to the reader;
        // without a record it is 0.
        const int read = reader.read("backwardECO", link ? static_cast<uint32_t>(link->time) : 0);
        reader.closeFile();
        // Messages are reported before the answer is looked at, so they also appear when the read
        // failed.
        for (const auto& m : reader.messages())
            reportEco(target_, ecomsg::syntaxError, m.text + " " + ecoMessageText(m.number));
        if (read == 1) {
            reportEco(target_, ecomsg::syntaxError, "not a backward ECO file");
            return ecomsg::syntaxError;
        }
        if (read)
            return read;
    }
    reader.prepare();

    std::vector<ecoObj*> unselected;
    const ecoPreviewAnswer answer =
        previewSlot() ? previewSlot()(reader, unselected) : ecoPreviewAnswer::apply;
    if (answer == ecoPreviewAnswer::cancelled)
        return ecomsg::nothingFound;
    if (answer == ecoPreviewAnswer::apply) {
        reader.discardItems(unselected);
        const ecoObj* previous = nullptr;
        for (const auto& owned : reader.ecoList()) {
            ecoObj& e = *owned;
            // Between two groups of different time stamps the cross-reference is written and
            // loaded again, so that the next group starts from what the previous one left. With
            // stamps 100, 100, 200 this happens once, before the third change; the first change
            // has no predecessor and skips it.
            if (previous && previous->timeStamp() != e.timeStamp() &&
                (target_.writeXref() != 0 || target_.loadXref() != 0)) {
                reportEco(target_, ecomsg::cannotUpdate, "(end)");
                return ecomsg::cannotUpdate;
            }
            previous = &e;
            // An inactive change is not tried, but it still counts as the previous one for the
            // time stamp check.
            if (!e.active()) {
                reader.manualList().push_back(&e);
                continue;
            }
            const int r = carryOut(e, reader);
            // The first nonzero answer becomes the result of the run; later changes are still
            // carried out.
            if (r && !result)
                result = r;
            // Answers 1 and 2 count in the result but get no message here.
            if (r > 2)
                reportEco(target_, ecomsg::annotationError, resText(r));
        }
    } else {
        reader.discardUpTo(static_cast<uint32_t>(reader.lastTimeStamp()));
    }
    // Taken once, so the report and the link record carry the same time.
    const std::time_t now = std::time(nullptr);
    // With all three lists empty there is nothing to report. Discarding everything is a decision
    // of the user and is reported even then.
    if (reader.automaticList().empty() && reader.manualList().empty() && reader.discardedList().empty() &&
        answer != ecoPreviewAnswer::discardAll) {
        // An earlier number is kept: if the only change lacked a field, the run answers 1 and not
        // nothingFound.
        if (result == 0)
            result = ecomsg::nothingFound;
    } else {
        reader.writeReport(target_.companionFileName(".blg"), ecotext::backwardHeader,
                           ecotext::backwardIncorporated, ecotext::backwardNote, now);
    }
    // An existing record is updated in place, so repeated runs do not add further ones under this
    // name.
    if (link) {
        link->setTime(now);
        link->secondTime = reader.lastTimeStamp();
        link->number = result;
    } else {
        target_.revisions.add(std::make_unique<revRecord>(now, nullptr, boardLinkKind, result, boardLinkName,
                                                          reader.lastTimeStamp()));
    }
    // Needed even when no change was applied, because the link record itself has changed.
    target_.markModified(1);
    // A new netlist is asked for only when no manual work is left and nothing failed.
    if (reader.manualList().empty() && result == 0 && regenerateNetlist)
        *regenerateNetlist = 1;
    return result;
}

} // namespace capture
