/*
 * Carries signal integrity settings between the design document and a siJob. readSiSettings parses
 * the document's section, jobFromSettings turns the result into a job with its file names worked
 * out, storeJob copies a job back into the settings, and writeSiSettings puts them into the
 * document and marks it modified. The path helpers return or accept an empty string to mean no
 * file.
 */
#include "capture/si_dialogs/si_job.h"

#include "capture/design_document.h"
#include "capture/schematic.h"
#include "capture/simulation/si_settings.h"

#include "platform/paths.h"

#include <strings.h>
#include <unistd.h>

#include <filesystem>

namespace capture {

namespace fs = std::filesystem;

// Copies only what describes the setup. Result and error files, the layout netlist and the
// progress fields such as setupDone keep this job's values.
void siJob::assignSetup(const siJob& other) {
    crosstalk = other.crosstalk;
    minLineLength = other.minLineLength;
    boardFile = other.boardFile;
    boardStackFile = other.boardStackFile;
    design = other.design;
    external = other.external;
    byDevicePin = other.byDevicePin;
    selectedSignals = other.selectedSignals;
    selectedPins = other.selectedPins;
}

// Unknown or empty text falls to 2, so a stored "foo" is written back as "all" by
// crosstalkModeText.
int crosstalkModeOf(const std::string& text) {
    if (strcasecmp(text.c_str(), "victim") == 0)
        return 0;
    if (strcasecmp(text.c_str(), "list") == 0)
        return 1;
    return 2;
}

const char* crosstalkModeText(int mode) {
    return mode == 0 ? "victim" : mode == 1 ? "list" : "all";
}

// Swaps only the last extension: a/board.v2.brd with .tln gives a/board.v2.tln. Without the empty
// check, an empty path would become a file named .tln.
std::string withExtension(const std::string& path, const char* extension) {
    if (path.empty())
        return {};
    fs::path p(path);
    p.replace_extension(extension);
    return p.string();
}

std::string companionPath(const schematic& root, const char* extension) {
    const std::string stored = root.companionFileName(extension);
    return stored.empty() ? stored : platform::toNativePath(stored).string();
}

bool isFilledFile(const std::string& path) {
    std::error_code ec;
    // The final !ec matters: when file_size fails it returns the largest value, which would pass
    // the > 0 test.
    return !path.empty() && fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0 && !ec;
}

bool isWritableFilledFile(const std::string& path) {
    return isFilledFile(path) && ::access(path.c_str(), W_OK) == 0;
}

siJob jobFromSettings(schematic& root, const siSettings& s, const std::string& layoutNetlistExt,
                      bool analysisReady) {
    siJob job;
    job.design = &root;
    job.crosstalk.maxConductors = s.maxcond;
    job.crosstalk.maxRadius = s.maxradius;
    job.crosstalk.minParallelLength = s.minparlength;
    job.crosstalk.crosstalkMode = crosstalkModeOf(s.mode);
    job.minLineLength = s.mindelay;
    job.boardStackFile = s.boardstack;
    job.external = s.opmode ? 1 : 0;
    job.byDevicePin = s.sigselmode ? 1 : 0;
    job.autoWith = s.autowith;
    job.autoWithout = s.autowithout;
    job.setupDone = s.kestrsetup;
    job.combinedResults = s.combinedata ? 1 : 0;
    job.selectCoupled = s.coupled;
    job.analysisReady = analysisReady ? 1 : 0;
    // A setup counts as done only with a board file that exists and has content, so losing that
    // file resets setupDone.
    if (isFilledFile(s.pcbfile))
        job.boardFile = s.pcbfile;
    else
        job.setupDone = 0;
    if (!layoutNetlistExt.empty()) {
        const std::string netlist = companionPath(root, layoutNetlistExt.c_str());
        // layoutNetlist is filled in only when the file can be read now; otherwise it stays unset.
        if (!netlist.empty() && ::access(netlist.c_str(), R_OK) == 0)
            job.layoutNetlist = netlist;
    }
    // Results sit beside the board in external mode and beside the schematic otherwise: /w/b.brd
    // gives /w/b.tln and /w/b.err. With no base both names are empty.
    const std::string base = job.external ? job.boardFile : companionPath(root, ".sch");
    job.resultFile = withExtension(base, ".tln");
    job.errorFile = withExtension(base, ".err");
    return job;
}

void storeJob(const siJob& job, const std::vector<std::string>& extractNames, siSettings& s) {
    s.autowith = job.autoWith;
    s.autowithout = job.autoWithout;
    s.combinedata = job.combinedResults;
    s.coupled = job.selectCoupled;
    s.kestrsetup = job.setupDone;
    // Keeps the stored spelling when only the case differs.
    if (strcasecmp(s.mindelay.c_str(), job.minLineLength.c_str()) != 0)
        s.mindelay = job.minLineLength;
    s.boardstack = job.boardStackFile;
    s.mode = crosstalkModeText(job.crosstalk.crosstalkMode);
    s.opmode = job.external;
    s.sigselmode = job.byDevicePin;
    s.maxcond = job.crosstalk.maxConductors;
    s.maxradius = job.crosstalk.maxRadius;
    s.minparlength = job.crosstalk.minParallelLength;
    std::error_code ec;
    // Stored as an absolute path, resolved against the current directory at this moment; an empty
    // name stays empty.
    const std::string full = job.boardFile.empty() ? std::string() : fs::absolute(job.boardFile, ec).string();
    if (full != s.pcbfile)
        s.pcbfile = full;
    // The extract list belongs to external mode only, so extractNames is ignored and the old list
    // dropped in the other mode.
    if (job.external) {
        s.extractSignals = extractNames;
        s.hasExtractList = !extractNames.empty();
    } else {
        s.extractSignals.clear();
        s.hasExtractList = false;
    }
    s.changed = true;
}

// Reads through designDataIf, so a root without a stored section gives default settings.
siSettings readSiSettings(schematic& root) {
    siSettings s;
    if (const designDocumentData* data = designDataIf(root))
        if (data->si)
            s.readLines(data->si->lines());
    return s;
}

// Creates the section on first use, unlike reading.
void writeSiSettings(schematic& root, siSettings& settings) {
    designDocumentData& data = designData(root);
    if (!data.si)
        data.si = std::make_unique<siSection>();
    std::vector<std::string> lines = settings.sectionLines();
    // The section's keyword is written by the section itself.
    if (!lines.empty())
        lines.erase(lines.begin());
    data.si->setLines(std::move(lines));
    root.markIndexModified();
}

} // namespace capture
