#include "capture/sim_library_search.h"

#include "capture/cfg_registry.h"
#include "capture/error_reporter.h"
#include "capture/file_errors.h"
#include "capture/name_checks.h"
#include "capture/name_stepping.h"
#include "capture/path_search.h"
#include "capture/string_tokenizer.h"
#include "capture/text_buffers.h"
#include "capture/wildcard.h"
#include "capture/zfile.h"

#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <strings.h>
#include <vector>

namespace capture {

namespace {

cancelCheckFn cancelCheck = nullptr;

bool cancelled() {
    return cancelCheck && cancelCheck();
}

constexpr const char* netlistSection = "ZUDUZI NETLIST";

std::vector<std::string> words(const char* line, const char* delimiters) {
    stringTokenizer t(line, delimiters, 1, "\"");
    std::vector<std::string> out;
    for (int i = 0; i < t.count(); ++i)
        out.push_back(t.tokenAt(i));
    return out;
}

// The values of LINE1, LINE2, ... up to the first missing or empty one.
std::vector<std::string> configuredLines() {
    std::vector<std::string> lines;
    char key[16] = "LINE";
    char value[1024];
    for (;;) {
        if (incrementName(key, sizeof key) != 0)
            break;
        if (!cfgRegistry::global().readKey(netlistSection, key, value, sizeof value, 0))
            break;
        lines.push_back(value);
    }
    return lines;
}

bool findLibrary(const std::string& name, const char* searchDirs, zpath& out) {
    return findFileOnPath(".", searchDirs, name.c_str(), nullptr, out) == 1;
}

bool isDirective(const std::string& word) {
    return strcasecmp(word.c_str(), ".lib") == 0 || strcasecmp(word.c_str(), ".inc") == 0 ||
           strcasecmp(word.c_str(), ".stmlib") == 0;
}

} // namespace

cancelCheckFn setSimSearchCancelCheck(cancelCheckFn fn) {
    cancelCheckFn previous = cancelCheck;
    cancelCheck = fn;
    return previous;
}

int findSimulatorDefinition(const char* fileName, const char* searchDirs, const char* wantedName,
                            zpath& outPath, const char* stimulusKind, list2p* collect) {
    outPath.clear();
    if (cancelled() || !wantedName)
        return 0;
    std::vector<std::string> toSearch;
    if (fileName && *fileName) {
        toSearch.push_back(fileName);
    } else {
        for (const std::string& value : configuredLines()) {
            std::vector<std::string> w = words(value.c_str(), " \t\n");
            if (w.empty())
                continue;
            bool wanted = stimulusKind ? strcasecmp(w[0].c_str(), ".stmlib") == 0
                                       : (strcasecmp(w[0].c_str(), ".inc") == 0 ||
                                          strcasecmp(w[0].c_str(), ".lib") == 0);
            if (wanted)
                toSearch.push_back(w.size() > 1 ? w[1] : "nom.lib");
        }
    }
    const size_t wantedLength = std::strlen(wantedName);
    int answer = 0;
    zpath answerPath;
    // Libraries that name each other are read once each.
    std::set<std::string> read;
    for (size_t i = 0; i < toSearch.size(); ++i) {
        if (cancelled()) {
            outPath.clear();
            return 0;
        }
        zpath found;
        if (!findLibrary(toSearch[i], searchDirs, found)) {
            if (!stimulusKind)
                errorReporter::showError(fileErr::cannotOpen, 0, toSearch[i].c_str());
            continue;
        }
        std::string key = found.fullPath();
        for (char& c : key)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!read.insert(key).second)
            continue;
        zfile f(found, "rt");
        if (f.getState() != 0)
            continue;
        char line[1024];
        int error = 0;
        int lineNo = 0;
        for (;;) {
            if (cancelled()) {
                outPath.clear();
                return 0;
            }
            if (!f.getLine(line, sizeof line, &error))
                break;
            ++lineNo;
            if (line[0] != '.')
                continue;
            std::vector<std::string> w = words(line, " \t\n");
            if (w.empty())
                continue;
            const std::string& first = w[0];
            if (isDirective(first)) {
                if (w.size() > 1)
                    toSearch.push_back(w[1]);
                continue;
            }
            bool isSubckt = strcasecmp(first.c_str(), ".subckt") == 0;
            bool defines = stimulusKind ? strcasecmp(first.c_str(), ".stimulus") == 0
                                        : (isSubckt || strcasecmp(first.c_str(), ".model") == 0);
            if (defines && w.size() > 1) {
                const std::string& name = w[1];
                if (strcasecmp(name.c_str(), wantedName) == 0) {
                    if (!answer) {
                        answer = lineNo;
                        answerPath = found;
                    }
                    if (!collect) {
                        outPath = answerPath;
                        return answer;
                    }
                } else if (collect && !stimulusKind &&
                           strncasecmp(name.c_str(), wantedName, wantedLength) == 0) {
                    char* copy = strDup(name.c_str());
                    if (collect->addStringSorted(copy) != copy)
                        delete[] copy;
                }
            }
            if (isSubckt && !stimulusKind)
                countSubcktLines(&lineNo, &f);
        }
    }
    if (answer)
        outPath = answerPath;
    return answer;
}

namespace {

// A digital stimulus is one whose form is STIM (".STIMULUS name STIM (...)"); an analog one has
// any other form (PWL, SIN, ...). Without a kind every stimulus counts.
bool ofKind(const std::vector<std::string>& words, const char* kind) {
    if (!kind || !*kind)
        return true;
    const bool digital = words.size() > 2 && strncasecmp(words[2].c_str(), "STIM", 4) == 0;
    if (strcasecmp(kind, "digital") == 0)
        return digital;
    if (strcasecmp(kind, "analog") == 0)
        return words.size() > 2 && !digital;
    return true;
}

} // namespace

int collectStimulusNames(const char* libraryPath, const char* stimulusKind, const char* pattern,
                         list2p* names) {
    if (!libraryPath || !*libraryPath || !names)
        return -1;
    zpath path;
    path.constructFromString(libraryPath);
    if (!path.isRegularFile())
        return -1;
    zfile f(path, "rt");
    if (f.getState() != 0)
        return -1;
    char line[1024];
    int error = 0;
    while (f.getLine(line, sizeof line, &error)) {
        std::vector<std::string> w = words(line, " \t\n()");
        if (w.size() < 2 || strcasecmp(w[0].c_str(), ".stimulus") != 0)
            continue;
        if (!ofKind(w, stimulusKind))
            continue;
        if (pattern && !wildcardMatch(pattern, w[1].c_str()))
            continue;
        char* copy = strDup(w[1].c_str());
        if (names->addStringUniqueNoCase(copy) != copy)
            delete[] copy;
    }
    return error;
}

} // namespace capture
