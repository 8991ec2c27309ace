// The outcome of a run in the design's message log, and the revision records of runs.

#include "capture/netlist_driver/netlist_driver.h"

#include "capture/error_reporter.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_status.h"
#include "capture/rev_record.h"
#include "capture/schematic.h"
#include "capture/translator_def.h"

#include "platform/text.h"

#include <ctime>

namespace capture {

namespace {

void postPlainNetlistMessage(schematic& design, const std::string& text) {
    logRecord record;
    record.text = text;
    design.getMessageLog()->add(std::move(record));
}

// Whether the revision record of the kind carries the format's name.
bool revisionNamed(char letter) { return letter != 'p' && letter != 'n'; }

} // namespace

int64_t netlistClock() { return static_cast<int64_t>(std::time(nullptr)); }

// Several kinds share a letter. Both simulator kinds map to 'n' and so share one record, while the
// three 'i' kinds and whatever falls to 'u' are told apart by the format's name. Changing a letter
// here means records already stored under the old one are no longer found.
char netlistRevisionLetter(int kind) {
    switch (kind) {
    case nlkind::packaging:
        return 'p';
    case nlkind::simulator:
    case nlkind::simulatorBlock:
        return 'n';
    case nlkind::signalIntegrity:
    case nlkind::layout:
    case nlkind::logic:
        return 'i';
    default:
        return 'u';
    }
}

// A result of 0 is not enough for the completed message: with result 0 and the log's warned flag
// set, the last branch runs and the user gets the warning box. An aborted run leaves only a log
// line, with no box.
void reportNetlistOutcome(schematic& design, int result, int kind) {
    bool warned = netlistLog::instance().warned;
    if (result == nlcode::aborted) {
        postPlainNetlistMessage(design, drvtext::aborted);
    } else if (result != 0 && result != nlcode::warnings) {
        postPlainNetlistMessage(design, drvtext::failed);
        errorReporter::showError(nlcode::ercError, 0, drvtext::failed);
    } else if (result == 0 && !warned) {
        postPlainNetlistMessage(design, kind == nlkind::packaging ? drvtext::packagingComplete : drvtext::completed);
    } else {
        postPlainNetlistMessage(design, drvtext::warned);
        errorReporter::showError(nlcode::warnings, 0, drvtext::warned);
    }
}

// Called before the run, so a record that is found carries the new time even if the run then
// fails. Null tells recordNetlistRevision to add a record afterwards.
revRecord* schematic::findNetlistRevision(const translatorDef& def, char* letter, int64_t time) {
    char kindLetter = netlistRevisionLetter(def.kind);
    if (letter)
        *letter = kindLetter;
    std::string name = def.name.value_or("");
    revRecord* record = root()->revisions.find(kindLetter, revisionNamed(kindLetter) ? name.c_str() : nullptr);
    if (record)
        record->setTime(time);
    return record;
}

void schematic::recordNetlistRevision(const translatorDef& def, revRecord* record, char letter, int64_t time,
                                      int result, const std::vector<std::string>* pldList) {
    schematic* top = root();
    if (record) {
        // The time was already set by findNetlistRevision; only the result is still open.
        record->number = result;
    } else {
        bool named = def.kind != nlkind::packaging && def.kind != nlkind::simulator &&
                     def.kind != nlkind::simulatorBlock && def.name;
        top->revisions.add(
            std::make_unique<revRecord>(time, nullptr, letter, result, named ? def.name->c_str() : nullptr, 0));
    }
    // A clean simulator netlist makes the design current again, as reading its 'n' record does.
    if (letter == 'n' && result == 0)
        top->setModifiedSinceNetlist(0);
    // This record is added once per design, with result 0 whatever the run returned, and later
    // runs leave its time alone.
    if (pldList && !pldList->empty() && !top->revisions.find('i', "XILINX"))
        top->revisions.add(std::make_unique<revRecord>(time, nullptr, 'i', 0, "XILINX", 0));
    // Set after failed runs too, since their result is also recorded.
    top->headerModified = 1;
}

} // namespace capture
