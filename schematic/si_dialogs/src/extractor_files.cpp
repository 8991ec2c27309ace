/*
 * Gathers the settings for an external parasitics extractor and builds the texts and the argument
 * list it is started with. extractorConfig::read takes them from profile entries and the
 * translator table, and the builders work from that struct, so the read comes first. The builders
 * return strings and write no file themselves; the caller stores them. Lengths that cannot be read
 * are handed back next to the input text instead of stopping it.
 */
#include "capture/si_dialogs/extractor_files.h"

#include "capture/numbers.h"
#include "capture/profile_access.h"
#include "capture/shell/tool_table.h"
#include "capture/string_table.h"
#include "capture/tool_launch.h"
#include "capture/translator_def.h"

#include <strings.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace capture {

namespace {

const resString siStrings[] = {
    {simsg::invalidName, "Invalid name"},
    {simsg::noSignals, "Please specify one or more signals for which to extract parasitics"},
    {simsg::longFileName, "Kestrin does not support long file names."},
    {simsg::improperNumber, "Improper number"},
    {simsg::lineEnd, "A name or path holds a line end: "},
    {simsg::starting, "Starting Kestrin..."},
    {simsg::noBoardStack, "No boardstack file found"},
    {simsg::noRoutedFile, "No routed PCB file found"},
    {simsg::continueExit, "Continue exiting dialog?"},
    {simsg::netlistLabel, "PCB Layout Netlist: "},
    {simsg::routedLabel, "Routed PCB Layout File: "},
    {simsg::selectSignals, "Select signals"},
    {simsg::simulationInaccurate, "Simulation results may not be accurate. Continue anyway ?"},
    {simsg::layoutUnreadable, "The routed layout file cannot be read: "},
    {simsg::noSignalReader, "The signals of this layout format cannot be read: "},
};

// The metres-to-mils factor the extractor's files have always used.
constexpr double kMilsPerMetre = 39371;

// The buffer keeps its full size after the call, with zero bytes behind the value, so it is cut at
// the first zero. Without the cut, empty() would be false for a missing entry, and the NET loop
// and the radius defaults in read depend on it.
std::string profileValue(const std::string& file, const char* section, const char* key, size_t size) {
    std::string buffer(size, '\0');
    getProfileString(section, key, "", buffer.data(), buffer.size(), file.empty() ? nullptr : file.c_str());
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}

std::string mils(double v) {
    return formatCNumber(v, 'g', 6);
}

// A relative path is resolved against the directory that is current at the call, and "." and ".."
// are folded as text without following links. An empty path stays empty instead of turning into
// the current directory, and on an error the path goes out as it was given.
std::string fullPath(const std::string& path) {
    if (path.empty())
        return path;
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

} // namespace

void registerSiStrings() {
    // The static initialiser runs on the first call only, so repeated calls do not add the table
    // again.
    static const bool done = (addResStrings(siStrings), true);
    (void)done;
}

// False for blank, unreadable or infinite text, and value is then left as it was. buildInputFile
// relies on that: its lengths start at 0 and are written as 0 when this fails.
bool lengthInMils(const std::string& text, double& value) {
    const size_t start = text.find_first_not_of(" \t");
    double metres = 0;
    if (start == std::string::npos || parseEngValue(text.c_str() + start, &metres) != 0 ||
        !std::isfinite(metres))
        return false;
    // "0.0254" gives 0.0254 * 39371 = 1000.0234, which mils() then shortens to six significant
    // digits, 1000.02.
    value = metres * kMilsPerMetre;
    return true;
}

extractorConfig extractorConfig::read(const std::string& layoutFormat, const std::string& file) {
    extractorConfig c;
    c.minCoupledLength = profileValue(file, "KESTRIN", "MIN_COUPLED_LEN", 100);
    // The keys count up from NET1 and the first empty one ends the list, so with NET1, NET2 and
    // NET4 set just the first two are read.
    for (int i = 1;; ++i) {
        const std::string key = "NET" + std::to_string(i);
        std::string net = profileValue(file, "KESTRIN EXCLUDENETS", key.c_str(), 100);
        if (net.empty())
            break;
        c.excludedNets.push_back(std::move(net));
    }
    // An empty entry must not overwrite the radius the struct starts with.
    if (std::string v = profileValue(file, "KESTRIN", "VIA_RADIUS", 100); !v.empty())
        c.viaRadius = v;
    if (std::string v = profileValue(file, "KESTRIN", "PIN_RADIUS", 100); !v.empty())
        c.pinRadius = v;
    c.pdifApn = strcasecmp(profileValue(file, "KESTRIN", "USEPDIFAPN", 100).c_str(), "ON") == 0;
    c.translatorCommand = profileValue(file, "ZUDUZI", "KESTRANCMD", 1024);
    c.extractorCommand = profileValue(file, "ZUDUZI", "KESTRINCMD", 1024);
    toolDescArray* table = toolTable();
    const translatorDef* def = table ? table->find(layoutFormat.c_str()) : nullptr;
    // "IEI" stands in when there is no tool table, no entry for the layout format, or an entry
    // without a value.
    c.parEx = def && def->parEx && !def->parEx->empty() ? *def->parEx : "IEI";
    if (def && def->refPinSep)
        c.refPinSeparator = def->refPinSep;
    return c;
}

// The option sign differs by source: with parEx "IEI" a configured command gets " -IEI -cr -inst",
// while the built-in one gets "/IEI -cr -inst".
std::string translatorLine(const extractorConfig& c) {
    if (!c.translatorCommand.empty())
        return c.translatorCommand + " -" + c.parEx + " -cr -inst";
    // The built-in command has always ended with a line end of its own: an empty line follows.
    return "kestran.exe /" + c.parEx + " -cr -inst\n";
}

inputFileText buildInputFile(const siJob& job, const std::vector<std::string>& names,
                             const extractorConfig& c) {
    inputFileText out;
    std::string& t = out.text;
    const bool listNets = job.external || job.crosstalk.crosstalkMode != 0;
    t += ".ROUTED DATABASE\n" + fullPath(job.boardFile) + "\n";
    t += ".BOARDSTACK\n" + fullPath(job.boardStackFile) + "\n";
    t += ".TRANSLATOR\n" + translatorLine(c) + "\n";
    t += ".OUTPUT_FILE\n" + fullPath(job.resultFile) + "\n";
    t += std::string(".MODE\n") + (listNets ? "LIST_NETS" : "VICTIM") + "\n";
    double parallel = 0, radius = 0;
    if (!lengthInMils(job.crosstalk.minParallelLength, parallel))
        out.badLengths.push_back(job.crosstalk.minParallelLength);
    if (!lengthInMils(job.crosstalk.maxRadius, radius))
        out.badLengths.push_back(job.crosstalk.maxRadius);
    // The setting is a whole percentage of the parallel length: "25" with 400 mils gives 100. atoi
    // drops a fraction and reads text that is no number as 0.
    const double coupled =
        std::atoi(c.minCoupledLength.empty() ? "0" : c.minCoupledLength.c_str()) / 100.0 * parallel;
    t += ".CRITERIA\n" + mils(parallel) + " " + mils(radius) + " " + mils(coupled) + "\n";
    t += ".MAX_CONDS\n" + std::to_string(job.crosstalk.maxConductors) + "\n";
    // Without names the text ends after .MAX_CONDS, and noNames tells the caller that no net or
    // pin section was written.
    if (names.empty()) {
        out.noNames = true;
        return out;
    }
    std::string nets, pins;
    // A name with a colon is a pin, split at the first colon: "U1:3" becomes "U1-3" when the
    // separator is "-". The two kinds are collected apart because each has its own section,
    // whatever order the names come in.
    for (const std::string& n : names) {
        const size_t colon = n.find(':');
        if (colon == std::string::npos)
            nets += n + "\n";
        else
            pins += n.substr(0, colon) + c.refPinSeparator + n.substr(colon + 1) + "\n";
    }
    if (!nets.empty())
        t += ".NET NAME\n" + nets;
    if (!pins.empty())
        t += ".PIN NAME\n" + pins;
    return out;
}

std::string buildParameterFile(const siJob& job, const extractorConfig& c) {
    std::string t = job.external ? ".NOC\n" : ".IGN\n";
    // An empty exclusion list is written as a single "0" line, not left out.
    if (c.excludedNets.empty())
        t += "0\n";
    for (const std::string& net : c.excludedNets)
        t += net + "\n";
    t += ".VIA_RADIUS " + c.viaRadius + "\n";
    t += ".PIN_RADIUS " + c.pinRadius + "\n";
    if (c.pdifApn)
        t += ".PDIF\nUSEAPN\n";
    return t;
}

std::vector<std::string> extractorArgv(const extractorConfig& c, const std::string& inputFile) {
    std::vector<std::string> argv =
        toolCommandArgv(c.extractorCommand.empty() ? "kestrin.exe" : c.extractorCommand, "");
    // toolCommandArgv appends the (empty) file when no "%f" names one.
    if (!argv.empty() && argv.back().empty())
        argv.pop_back();
    // The input file and the two switches follow whatever arguments the configured command brings
    // along.
    argv.insert(argv.end(), {inputFile, "/FT", "/RC"});
    return argv;
}

} // namespace capture
