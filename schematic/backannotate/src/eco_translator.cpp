/*
 * Picks a translator for a change file by format name and runs it against a schematic. The
 * holder's constructor makes the choice; run() then calls the translator, loading the cross
 * reference before it and writing it back after it when the translator uses one. Results are
 * message numbers, with 0 for success, and their texts come from a string table registered during
 * construction. Reports go to the message log of the schematic being changed.
 */
#include "capture/backannotate/eco_translator.h"
#include "capture/backannotate/backward_eco_translator.h"
#include "capture/backannotate/outside_translators.h"

#include "capture/document_strings.h"
#include "capture/error_reporter.h"
#include "capture/message_log.h"
#include "capture/schematic.h"
#include "capture/string_table.h"

#include "translator_text.h"

namespace capture {

namespace {

// The placeholders must keep the order in which callers pass their arguments. For pinsNotSwapped
// the PADS reader passes pin, pin, part, so pins 1 and 2 of U3 give "Pins 1 and 2 on part U3 not
// swapped". In the texts with %d, that reader puts the line on which the current word began.
const resString ecoStrings[] = {
    {ecomsg::unsupported, "Unsupported Back Annotation function: "},
    {ecomsg::syntaxError, "ECO File Syntax Error: "},
    {ecomsg::cannotUpdate, "Unable to make ECO updates"},
    {ecomsg::cannotStart, "Could not start back annotation, check cross reference file"},
    {ecomsg::annotationError, "Back Annotation Error: "},
    {pldmsg::cannotMakePage, "Unable to create page for adding parts"},
    {ecomsg::notDone, "Back annotation not done."},
    {pldmsg::cannotDeletePage, "Unable to delete page "},
    {ecomsg::undefinedFormat, "Undefined layout format chosen: "},
    {ecomsg::notOpen, "The schematic is not open: "},
    {ecomsg::declined, "Back annotation cancelled: the schematic was not saved."},
    {ecomsg::saveFirst, "All changes will be saved.  Continue?"},
    {ecomsg::renaming, "Renaming part %s to %s"},
    {ecomsg::swappingGate, "Swapping gate on part %s with pin# %s with gate on part %s with pin# %s"},
    {ecomsg::pinsNotSwapped, "Pins %s and %s on part %s not swapped"},
    {ecomsg::addPin, "Add pin %s to net %s"},
    {ecomsg::shortNets, "Short nets %s and %s"},
    {ecomsg::splittingNet, "Splitting net %s: "},
    {ecomsg::renameNet, "Rename net %s to %s"},
    {ecomsg::addPart, "Add part type %s reference designator %s"},
    {ecomsg::deletePart, "Delete part %s"},
    {ecomsg::changePart, "Change part %s from type %s to type %s"},
    {ecomsg::signalHeader, "line %d, A *SIGNAL* header line follows a *NET* statment"},
    {ecomsg::keywordNotName, "line %d: Encountered keyword, expecting identifier"},
    {ecomsg::tooManySignals, "line %d: Too many *SIGNAL* statements in *SPLITNET*"},
    {ecomsg::deletePin, "Delete pin %s from net %s"},
    {ecomsg::nothingFound, "No unprocessed back annotation were found."},
    {ecomsg::crossReferenceGone,
     "Could not preview/start back annotation. \r\nThe cross reference file may be "
     "unavailable. \r\nRegenerate the layout netlist and try again."},
};

} // namespace

using ecotext::sameName;

// Runs from the holder's constructor and again from namedEcoTranslator's, so registering the same
// tables repeatedly has to stay harmless.
void registerEcoStrings() {
    registerDocumentStrings(); // the schematic's back-annotation operations answer its numbers
    addResStrings(ecoStrings);
}

// Only reports: callers must still return the code themselves. The extra text may be empty, and it
// is passed as a C string, so a zero byte inside it would end it early.
void reportEco(schematic& target, int code, const std::string& extra) {
    logErrHandler::report(code, extra.c_str(), nullptr, -1, 0, 0, target.getMessageLog(), false);
}

// The change file may be null; the line-by-line and PADS translators then return 0 without
// changing anything.
namedEcoTranslator::namedEcoTranslator(schematic& target, zfile* changeFile, std::string formatName)
    : target_(target), changeFile_(changeFile), formatName_(std::move(formatName)) {
    registerEcoStrings();
}

// The format name is recognised, but each run fails without reading the change file or touching
// the schematic.
int PcadEcoTranslator::translate(int* /*regenerateNetlist*/) {
    reportEco(target_, ecomsg::undefinedFormat, "P-CAD: no ECO available");
    return ecomsg::undefinedFormat;
}

int unknownEcoTranslator::translate(int* /*regenerateNetlist*/) {
    reportEco(target_, ecomsg::undefinedFormat, "Unknown format");
    return ecomsg::undefinedFormat;
}

// The last branch catches every unmatched name, so translator_ is never null and run() needs no
// check. A wrong name therefore shows up as undefinedFormat from run(), not here.
ecoTranslatorHolder::ecoTranslatorHolder(schematic& target, zfile* changeFile, const std::string& formatName,
                                         frsimECOReader* reader)
    : target_(target) {
    registerEcoStrings();
    if (sameName(formatName, "TORVY"))
        translator_ = std::make_unique<TorvyEcoTranslator>(target, changeFile, formatName);
    else if (sameName(formatName, "PCAD"))
        translator_ = std::make_unique<PcadEcoTranslator>(target, changeFile, formatName);
    else if (sameName(formatName, "ZELVO"))
        translator_ = std::make_unique<DideEcoTranslator>(target, changeFile, formatName);
    else if (sameName(formatName, "WENDARO"))
        translator_ = std::make_unique<WendaroEcoTranslator>(target, changeFile, formatName, reader);
    else if (sameName(formatName, "PADS"))
        translator_ = std::make_unique<PadsEcoTranslator>(target, changeFile, formatName);
    else if (sameName(formatName, "CADSTAR"))
        translator_ = std::make_unique<CadstarEcoTranslator>(target, changeFile, formatName);
    else if (sameName(formatName, "TANGO") || sameName(formatName, "PROTEL"))
        translator_ = std::make_unique<TangoEcoTranslator>(target, changeFile, formatName);
    else if (sameName(formatName, "SCICARDS"))
        translator_ = std::make_unique<ScicardsEcoTranslator>(target, changeFile, formatName);
    else
        translator_ = std::make_unique<unknownEcoTranslator>(target, changeFile, formatName);
}

ecoTranslatorHolder::~ecoTranslatorHolder() = default;

int ecoTranslatorHolder::run(int* regenerateNetlist) {
    if (!translator_->usesCrossReference())
        return translator_->translate(regenerateNetlist);
    // Must precede translate(): if loading fails, the translator never runs and the schematic gets
    // no changes from it.
    if (target_.loadXref() != 0) {
        reportEco(target_, ecomsg::cannotStart, "(start)");
        showInfoText(resText(ecomsg::crossReferenceGone), 0);
        // The pointer is optional; 0 tells the caller that no new netlist is called for, since
        // nothing was applied.
        if (regenerateNetlist)
            *regenerateNetlist = 0;
        return ecomsg::cannotStart;
    }
    // Kept rather than returned at once, because readers go on after a failed record and may have
    // applied others, so the cross reference is written even after an error.
    const int result = translator_->translate(regenerateNetlist);
    // A failed write outranks the translator's own result: annotationError followed by a failed
    // write returns cannotUpdate.
    if (target_.writeXref() != 0) {
        reportEco(target_, ecomsg::cannotUpdate, "(end)");
        return ecomsg::cannotUpdate;
    }
    return result;
}

} // namespace capture
