// The files a design exchanges with the outside simulator: its output file and the bias
// solution in it, the bias-point results, the digital stimulus file, the subcircuit and netlist
// names, and the list of design files; and the simulator's probe names of its nets.
#include "capture/attr_list.h"
#include "capture/bias_point_cache.h"
#include "capture/block.h"
#include "capture/cfg_keys.h"
#include "capture/design_document.h"
#include "capture/hier_tree.h"
#include "capture/message_log.h"
#include "capture/name_checks.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/page_simulation.h"
#include "capture/page_strings.h"
#include "capture/port.h"
#include "capture/rev_record.h"
#include "capture/schematic.h"
#include "capture/schematic_list.h"
#include "capture/sim_library_search.h"
#include "capture/string_table.h"
#include "capture/symdef.h"
#include "capture/translator_def.h"
#include "capture/zpath.h"

#include "platform/atomic_file.h"
#include "platform/temp_file.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <strings.h>

namespace capture {

namespace {

// Both numbers are stored in the root's 's' revision record: markBiasResults writes this one,
// findBiasSolution and setBiasResultState write the failed one, and 0 replaces either when the
// results are in order.
constexpr int kBiasResultsPresent = 2832;
constexpr int kBiasResultsFailed = 2833;
constexpr int kNoStimulusOnPort = 2931; // "There is no stimulus on Interface port '%s', schematic "

// The whole content of a file; empty when it cannot be read.
std::string wholeFile(const std::filesystem::path& path) {
    std::string out;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[8192];
        size_t n;
        // Only the n bytes just read are appended, since the last block is usually short: a file
        // of 10000 bytes comes in as 8192 and then 1808.
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            out.append(buffer, n);
        std::fclose(f);
    }
    return out;
}

std::filesystem::path nativeOf(const std::string& stored) {
    zpath p;
    p.constructFromString(stored);
    return p.nativePath();
}

// The digital stimulus names a stimulus file defines (its ".STIMULUS name STIM ..." lines).
std::vector<std::string> definedStimuli(const std::string& storedPath) {
    // The names arrive as separate char arrays owned by this function; each is copied into the
    // vector and then freed.
    list2p found;
    collectStimulusNames(storedPath.c_str(), "digital", "*", &found);
    std::vector<std::string> names;
    for (list2pNode* n = found.head; n; n = n->next) {
        char* name = static_cast<char*>(n->item);
        names.emplace_back(name);
        delete[] name;
    }
    return names;
}

// Names the stimulus file among the stimulus libraries of the root's analysis set-up: a
// ".STMLIB" line of the "@analysis" section, or a "+" line after the last of them; 1 when added.
int addStimulusLibrary(schematic& root, const std::string& file) {
    // The work is done on a copy of the lines, which goes back through setLines only when a line
    // was added, so a file already named leaves the design unmarked.
    std::vector<std::string> lines = designData(root).analysis.lines();
    size_t insertAt = std::string::npos;
    bool inBlock = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        // The directive takes 7 characters and its blank the eighth, so a length above 8
        // guarantees at least one character of name for substr(8).
        const bool opens =
            l.size() > 8 && strncasecmp(l.c_str(), ".STMLIB", 7) == 0 && (l[7] == ' ' || l[7] == '\t');
        // A "+" line counts only directly below a stimulus line or its continuation; one that
        // continues another directive is passed over.
        const bool continues = inBlock && l.rfind("+ ", 0) == 0;
        if (opens || continues) {
            const std::string name = l.substr(opens ? 8 : 2);
            if (strcasecmp(name.c_str(), file.c_str()) == 0)
                return 0;
            // Ends up just past the last stimulus line. With ".STMLIB a.stl", "+ b.stl", ".TRAN"
            // it is 2, so "+ c.stl" goes in between the second and third lines.
            insertAt = i + 1;
        }
        inBlock = opens || continues;
    }
    if (insertAt == std::string::npos)
        lines.push_back(".STMLIB " + file);
    else
        lines.insert(lines.begin() + std::ptrdiff_t(insertAt), "+ " + file);
    designData(root).analysis.setLines(std::move(lines));
    root.markIndexModified();
    return 1;
}

// Gives the design's 's' record, adding one with number 0 when there is none, so callers can write
// to it at once.
revRecord* biasRecord(schematic& root) {
    revRecord* r = root.revisions.find('s', nullptr);
    if (!r)
        r = root.revisions.add(std::make_unique<revRecord>(0, "", 's', 0, nullptr, 0));
    return r;
}

} // namespace

std::string schematic::outputFileName() const {
    return root()->companionFileName(".out");
}

// Works on the root only; an instance gets 0 and nothing changes. Returns 1 for a non-empty output
// file that could be read, even when it holds no bias heading; the offset is then 0.
int schematic::findBiasSolution(const char* path) {
    if (parent)
        return 0;
    const std::string stored = path && *path ? std::string(path) : outputFileName();
    // Both are cleared before the search, so a failed one leaves no path or offset of an earlier
    // run behind.
    simOutputFile.clear();
    biasSolutionOffset = 0;
    std::error_code ec;
    const std::filesystem::path output = nativeOf(stored);
    bool found = false;
    if (std::filesystem::is_regular_file(output, ec) && std::filesystem::file_size(output, ec) > 0 && !ec) {
        std::ifstream in(output, std::ios::binary);
        std::string line;
        while (in && std::getline(in, line)) {
            if (line.find("SMALL SIGNAL BIAS SOLUTION") != std::string::npos) {
                // The offset is that of the line after the heading, where the values can be read
                // from.
                biasSolutionOffset = static_cast<int64_t>(in.tellg());
                break;
            }
        }
        // Reaching the end without the heading still counts as found; only a file that could not
        // be opened or read through does not.
        found = static_cast<bool>(in) || in.eof();
        // When the heading is the last line and has no line end, the stream is already at its end
        // and tellg gives -1, which becomes 0 here.
        if (biasSolutionOffset < 0)
            biasSolutionOffset = 0;
    }
    revRecord* record = biasRecord(*this);
    if (!found) {
        record->number = kBiasResultsFailed;
        record->setTime(0);
        simResultState = simResultsNotFound;
        return 0;
    }
    simOutputFile = stored;
    // Only results marked by markBiasResults move on to located, which also takes their number out
    // of the record; any other state stays as it was.
    if (simResultState == simResultsProduced) {
        simResultState = simResultsLocated;
        record->number = 0;
        record->setTime(0);
    }
    return 1;
}

// The state, the record and the marks are the root's, whichever instance the call is made on,
// because a hierarchy shares one set of results.
void schematic::markBiasResults() {
    schematic* top = root();
    top->simResultState = simResultsProduced;
    revRecord* record = biasRecord(*top);
    record->number = kBiasResultsPresent;
    record->setTime(0);
    top->stateBits |= stateHeaderChanged;
    top->viewFilesStale = 1;
}

void schematic::setBiasResultState(int failed) {
    schematic* top = root();
    revRecord* record = biasRecord(*top);
    record->setTime(0);
    top->simResultState = failed ? simResultsNotFound : simResultsLocated;
    record->number = failed ? kBiasResultsFailed : 0;
}

// An instance hands the request to the root and passes 0, so force has an effect only on the root
// itself. A cache without entries is dropped and null returned, so a caller that gets a pointer
// has at least one entry to show.
biasPointCache* schematic::loadBiasResults(int force) {
    if (parent)
        return root()->loadBiasResults(0);
    biasPointCache* results = biasCache(force != 0);
    if (results && results->entries.empty()) {
        bias.reset();
        return nullptr;
    }
    return results;
}

// With the back-annotation cache switched on, the results stay in memory for the next
// loadBiasResults; otherwise they go now.
void schematic::freeBiasResults() {
    if (!cfg::BiasBackAnnotateCache.value)
        root()->bias.reset();
}

// Builds two comment lines, each led by "*", with the path and local time in the first and the
// program version in the second. The time part follows the locale.
std::string stimulusLibraryHeading(const std::string& path) {
    char when[64] = {0};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(when, sizeof when, "%a %X %m/%d/%Y", &local);
    return "* \"" + path + "\" written on " + when + "\n* by Schematic Editor, Version " +
           std::to_string(programVersionMajor) + "." + std::to_string(programVersionMinor) + "\n";
}

// Gathers the lines of all pages in memory and writes the file once at the end. Returns -1 without
// a file name, cannotOpenFile when the scratch or target file cannot be written, and otherwise the
// last non-zero code of a page, or 0.
int schematic::writeStimulusFile(const char* path, std::vector<std::string>* stimulusNames,
                                 schitem* onlyPort) {
    const std::string stored = path && *path ? std::string(path) : companionFileName(".stl");
    if (stored.empty())
        return -1;
    const std::filesystem::path target = nativeOf(stored);
    std::error_code ec;
    const bool exists = std::filesystem::exists(target, ec);
    // Read before anything is written; each page is given this list of names the file already
    // defines, along with the shared list of those done in this pass.
    std::vector<std::string> defined = exists ? definedStimuli(stored) : std::vector<std::string>{};
    std::string text;
    // Only a new file gets the heading; an existing one keeps its own at the top of the old text.
    if (!exists)
        text = stimulusLibraryHeading(stored);
    // The analysis set-up gets the file name without its directory, and gets it on the root even
    // when this is an instance.
    addStimulusLibrary(*root(), target.filename().string());
    int last = 0;
    std::vector<std::string> done;
    // Each page's lines go through a private scratch file of the pass, removed at its end.
    const std::optional<platform::TempFile> scratchFile =
        platform::createTempFile(platform::tempDirectory(), "stimuli-");
    if (!scratchFile)
        return pageerr::cannotOpenFile;
    const std::string scratch = scratchFile->path.string();
    for (int n = 1; n <= pageCount(); ++n) {
        page* pg = nullptr;
        getPage(n, &pg);
        bool loadedNow = false;
        if (!pg) {
            // A page that cannot be read is skipped and leaves the return code alone, so the other
            // pages still get their lines.
            if (!pageerr::readPageUsable(loadPageChecked(n, &pg, 0)) || !pg)
                continue;
            loadedNow = true;
        }
        zpath scratchPath;
        scratchPath.constructFromString(scratch);
        // Taken before the lines are written, to tell a change made by this pass from one the user
        // has not saved yet.
        const bool wasModified = (pg->stateFlags & pageflag::modified) != 0;
        {
            // Mode "w" empties the scratch file for each page, so it holds the lines of one page
            // at a time. It is closed before wholeFile reads it, or buffered lines could be
            // missing.
            zfile lines(scratchPath.fullPath().c_str(), "w");
            const int rc = writeStimulusLine(*pg, &lines, &defined, nullptr, onlyPort, &done);
            if (rc)
                last = rc;
            lines.close();
        }
        // A page the pass gave STIMULUS attributes is written to its parked page file at once,
        // so that a page brought in for the pass keeps them when it goes again.
        if (!wasModified && (pg->stateFlags & pageflag::modified))
            if (const int rc = pg->write(nullptr, nullptr))
                last = rc;
        text += wholeFile(scratch);
        // Pages that were in memory before the pass stay there; only those it loaded itself are
        // let go.
        if (loadedNow)
            unloadPage(n);
    }
    std::filesystem::remove(scratch, ec);
    // Handed over before the final write, so the caller has the names even when that write fails.
    if (stimulusNames)
        *stimulusNames = done;
    // The file grows by what this pass wrote: the old text and the new lines go through the
    // atomic writer together, so a failed write leaves the file as it was.
    const std::string old = exists ? wholeFile(target) : std::string();
    if (!platform::writeFileAtomically(target, old + text))
        return pageerr::cannotOpenFile;
    return last;
}

// Counts the interface ports that lack a stimulus; report decides only whether each is also
// logged, not the count.
int schematic::checkInterfaceStimuli(const char* path, int report) {
    std::vector<std::unique_ptr<schitem>> ports;
    // The collected items belong to the local list and are freed when the check returns.
    visitAllPages([&](page& pg) { return pg.collectInterfaceNets(nullptr, &ports, nullptr, 1); });
    if (ports.empty())
        return 0;
    const std::string stored = path && *path ? std::string(path) : companionFileName(".stl");
    const std::filesystem::path stimuli = stored.empty() ? std::filesystem::path() : nativeOf(stored);
    std::error_code ec;
    // Without a stimulus file the list is empty, and every labelled port that gets checked then
    // counts as missing.
    const std::vector<std::string> defined = !stimuli.empty() && std::filesystem::exists(stimuli, ec)
                                                 ? definedStimuli(stored)
                                                 : std::vector<std::string>{};
    int missing = 0;
    std::vector<std::string> checked;
    for (const auto& item : ports) {
        auto* p = dynamic_cast<port*>(item.get());
        // An item that is not a port gets 'x' and drops out with the ports whose type is neither
        // 'i' nor 'b'.
        const char erc = p ? p->firstPinErcType() : 'x';
        if (!p || (erc != 'i' && erc != 'b'))
            continue;
        const char* label = p->getPinName(0, nullptr);
        if (!label || !*label) {
            // Unlabelled ports are counted one by one, as there is no label to recognise a repeat
            // by.
            ++missing;
            if (report)
                logErrHandler::report(itemerr::unlabeledPort, nullptr, instanceLocation(), -1, p->position.x,
                                      p->position.y, getMessageLog());
            continue;
        }
        // Ports that share a label are judged once, by the first of them: "CLK" and "clk" add at
        // most 1 to the count.
        if (std::any_of(checked.begin(), checked.end(),
                        [&](const std::string& c) { return strcasecmp(c.c_str(), label) == 0; }))
            continue;
        checked.push_back(label);
        char name[512];
        p->stimulusName(name, sizeof name, nullptr);
        char current[256] = {0};
        p->getSignalType(current, sizeof current, nullptr, nullptr, 0);
        const bool definedThere = std::any_of(defined.begin(), defined.end(), [&](const std::string& d) {
            return strcasecmp(d.c_str(), name) == 0;
        });
        // Both are needed: a stimulus of that name in the file and a signal type on the port. A
        // name found in the file with an empty type still counts as missing.
        if (!definedThere || !*current) {
            ++missing;
            if (report)
                logErrHandler::reportText(kNoStimulusOnPort,
                                          "There is no stimulus on Interface port '" + std::string(label) +
                                              "', schematic " + filePath,
                                          instanceLocation(), -1, p->position.x, p->position.y,
                                          getMessageLog(), true);
        }
    }
    return missing;
}

// Returns 1 when the ".cnl" file exists, even if it has no "@dslfiles" section, so a null list
// makes this a plain test for the file. On 0 the caller's list is left as it was.
int schematic::readDslFileList(std::vector<std::string>* lines) const {
    const std::string stored = companionFileName(".cnl");
    std::error_code ec;
    if (stored.empty() || !std::filesystem::is_regular_file(nativeOf(stored), ec))
        return 0;
    if (!lines)
        return 1;
    lines->clear();
    std::ifstream in(nativeOf(stored));
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        // Files with CR LF line ends leave a CR here, which would keep the section heading from
        // matching.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The next line that starts with "@" closes the section. From "@dslfiles", "a.dsl", "",
        // "@end" the list gets "a.dsl" and the empty line.
        if (inSection && !line.empty() && line[0] == '@')
            break;
        if (inSection)
            lines->push_back(line);
        else if (strcasecmp(line.c_str(), "@dslfiles") == 0)
            inSection = true;
    }
    return 1;
}

namespace {

// A hierarchical part takes an implementation: the child schematic its view of that name
// points at has the implementation set. Views that name no schematic file are left alone.
int applyImplementationTo(part& hierarchical, schematic* owner, const char* implementation) {
    const char* view = hierarchical.viewName(implementation);
    if (!view || !isSchematicFileName(view) || isStarName(view))
        return 0;
    schematic* child = nullptr;
    // The code of the open is returned only when no child came back; once there is a child, the
    // result is 0.
    const int rc = hierarchical.openChildSchematic(owner, implementation, &child);
    if (!child)
        return rc;
    // Setting the same name again would mark the child's header changed for nothing, so it is
    // compared first, ignoring case.
    const char* current = child->implementation();
    if (!current || strcasecmp(current, implementation) != 0)
        child->setImplementation(implementation);
    // The child was opened only for this change, so it is released to the list again.
    if (schematicListMgr* list = schematicListMgr::installed())
        list->release(child, 0);
    return 0;
}

} // namespace

// Lists the implementations in use and, with apply set, also passes them down to the child
// schematics. A Xilinx implementation covers the whole schematic and gives one entry; otherwise
// each part with its own IMPL value and a default view gives one.
int schematic::collectImplementations(std::vector<implEntry>& list, int apply) {
    if (isXilinxImplementation()) {
        // Kept as a string of its own, so the name passed to each part stays valid through the
        // whole walk.
        const std::string impl = implementation();
        list.push_back({impl, filePath, instancePathText(), hierarchy.toString()});
        if (!apply)
            return 0;
        return forEveryPart(
            [&](schitem& item) {
                auto* p = dynamic_cast<part*>(&item);
                return p && p->hasDefaultView() ? applyImplementationTo(*p, this, impl.c_str()) : 0;
            },
            1);
    }
    int kept = 0;
    const int searched = forEveryPart(
        [&](schitem& item) {
            auto* p = dynamic_cast<part*>(&item);
            const char* impl = p && p->attrs ? p->attrs->valueOfName("IMPL") : nullptr;
            if (!impl || !*impl || !p->hasDefaultView())
                return 0;
            const char* view = p->viewName(impl);
            // The entry is added even when the part has no view of that name, with an empty file;
            // a part without a reference designator is listed under the instance path alone.
            list.push_back({impl, view ? view : "",
                            instancePathText() + (p->getRefdes() ? p->getRefdes() : ""),
                            hierarchy.toString()});
            if (apply) {
                const int rc = applyImplementationTo(*p, this, impl);
                // The first failure is kept and the walk is told 0, so one child that cannot be
                // opened does not hide the entries of later parts.
                if (rc && !kept)
                    kept = rc;
            }
            return 0;
        },
        1);
    return kept ? kept : searched;
}

// Gives entries only when the root has an 'i' record for the tool, and then collects from the root
// down, whichever instance was asked.
int schematic::implementationsForTool(const char* tool, std::vector<implEntry>& list) {
    schematic* top = root();
    if (!tool || !top->revisions.find('i', tool))
        return 0;
    return top->collectImplementations(list);
}

} // namespace capture
