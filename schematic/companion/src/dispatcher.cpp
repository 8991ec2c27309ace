/*
 * Carries out one request in a single pass and keeps no state between calls. dispatchCommand
 * checks the raw text, splits it into tokens and walks a chain of command words; the branch that
 * matches tests its token count, turns file tokens into usable paths through requestFilePath,
 * calls the target and returns. The target's answer becomes the result code, and a few branches
 * also fill the reply. Because a branch returns as soon as something is unfit, the order of checks
 * within it decides what the user sees of a refused request.
 */
#include "capture/companion/dispatcher.h"

#include "capture/companion/link.h"
#include "capture/string_tokenizer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace capture::companion {

namespace fs = std::filesystem;

namespace {

bool equalsNoCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    // Both texts must end together, so a mere prefix does not match: "File" against "Files" stops
    // at 4 with an 's' left over and answers false.
    return i == a.size() && !b[i];
}

// The number after `prefix` ("X=", "Y=", "PAGE="); 0 when the token does not scan.
int scanValue(const std::string& token, const char* prefix) {
    // The prefix must match in its exact case, unlike the command words: "X=12" gives 12, "x=12"
    // gives 0. An empty prefix matches any token, which is how plain numbers are read.
    const size_t n = std::strlen(prefix);
    if (token.compare(0, n, prefix) != 0)
        return 0;
    int value = 0;
    if (std::sscanf(token.c_str() + n, "%d", &value) != 1)
        return 0;
    return value;
}

// The raw text from the start of token `from` up to the start of token `to`, blanks at its end
// dropped (the instance path may hold separators).
std::string rawBetween(const stringTokenizer& t, int from, int to) {
    const int a = t.tokenStart(from), b = t.tokenStart(to);
    if (a < 0 || b <= a)
        return {};
    std::string raw = t.text().substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
    // Quotes go together with the blanks, since the raw text may run past a closing quote: `U1 A"
    // ` becomes `U1 A`.
    while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t' || raw.back() == '"' ||
                            raw.back() == '\n' || raw.back() == '\r'))
        raw.pop_back();
    return raw;
}

} // namespace

std::string requestFilePath(const std::string& given, const std::string& extension) {
    // A design's own spelling of its path ("\tmp\a.sch", as the netlister's messages name it)
    // stands for the same file.
    std::string token = given;
    // Only a leading backslash triggers the conversion, so "\tmp\a.sch" becomes "/tmp/a.sch" while
    // "/tmp/a\b.sch" keeps its backslash, a legal character in a file name here.
    if (!token.empty() && token.front() == '\\')
        std::replace(token.begin(), token.end(), '\\', '/');
    if (token.empty() || token.front() != '/')
        return {};
    // The normalised path is the one tested and the one returned: "/tmp/x/../a.sch" is looked up
    // and handed on as "/tmp/a.sch".
    const fs::path path = fs::path(token).lexically_normal();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    if (!extension.empty() && !equalsNoCase(path.extension().string(), extension.c_str()))
        return {};
    return path.string();
}

// A null target answers code 0 with an empty reply. fromSelf matters to BackAnnotate alone, where
// it suppresses the reply.
dispatchResult dispatchCommand(const std::string& text, companionTarget* target, bool fromSelf) {
    dispatchResult r;
    if (!target)
        return r;
    if (!checkRequestText(text).empty()) {
        r.code = kInvalidRequest;
        return r;
    }
    stringTokenizer t(text.c_str(), " \t\r\n", 1, "\"");
    // The command word is counted too, so a test such as n != 2 asks for the word and exactly one
    // argument.
    const int n = t.count();
    if (n == 0) {
        r.code = kInvalidRequest;
        return r;
    }
    const std::string word = t.tokenAt(0);
    auto is = [&](const char* w) { return equalsNoCase(word, w); };
    // Sets the code in r and returns a copy, so a branch can refuse with a single return
    // statement.
    auto invalid = [&]() {
        r.code = kInvalidRequest;
        return r;
    };
    auto schematicAt = [&](int i) { return requestFilePath(t.tokenAt(i), ".sch"); };

    if (is("STARTULVICFILE") || is("OKtoAddTraces")) {
        if (n != 2)
            return invalid();
        const std::string file = schematicAt(1);
        if (file.empty())
            return invalid();
        r.code = is("STARTULVICFILE") ? target->openDataFileInViewer(file) : target->okToAddTraces(file);
        return r;
    }
    if (is("CheckNetlist")) {
        // Refusals do not leave through invalid() here, because they must reach the reply below.
        // The missing third token defaults to "Zuduzi".
        const std::string file = n == 2 || n == 3 ? schematicAt(1) : std::string();
        if (n != 2 && n != 3)
            r.code = kInvalidRequest;
        else if (file.empty())
            r.code = kInvalidRequest;
        else
            r.code = target->checkNetlistForRequest(file, n == 3 ? t.tokenAt(2) : "Zuduzi");
        // The reply repeats the word and file as the sender spelled them, not the normalised path.
        // With no file token the name is empty: `CheckNetlist "" 2634`.
        if (r.code != 0)
            r.reply = word + " \"" + (n > 1 ? t.tokenAt(1) : std::string()) + "\" " + std::to_string(r.code);
        return r;
    }
    if (is("BackAnnotate")) {
        if (n != 4)
            return invalid();
        const std::string file = schematicAt(1), change = requestFilePath(t.tokenAt(3), "");
        if (file.empty() || change.empty())
            return invalid();
        r.code = target->backAnnotateFromFile(file, t.tokenAt(2), change);
        if (!fromSelf)
            r.reply = word + " \"" + file + "\" " + std::to_string(r.code);
        return r;
    }
    if (is("MakeDatabase") || is("CheckSyntax")) {
        // Comes before the checks so that a malformed report also ends the progress box of the
        // waiting check.
        target->finishProgress();
        if (n != 3)
            return invalid();
        const std::string file = schematicAt(1);
        if (file.empty())
            return invalid();
        const int failed = scanValue(t.tokenAt(2), "");
        r.code = is("MakeDatabase") ? target->onPldDatabaseChecked(file, failed)
                                    : target->onPldSyntaxChecked(file, failed);
        return r;
    }
    if (is("SimulationDone")) {
        // The circuit file NimbCapture handed the simulator: any extension the simulator
        // description gives it, but an existing file.
        if (n != 3)
            return invalid();
        const std::string circuit = requestFilePath(t.tokenAt(1), "");
        if (circuit.empty())
            return invalid();
        // Any nonzero code is reduced to 1: "SimulationDone /tmp/a.cir 7" hands on 1.
        r.code = target->onSimulationEnded(circuit, scanValue(t.tokenAt(2), "") != 0 ? 1 : 0);
        return r;
    }
    if (is("Abort")) {
        target->abortProgress();
        return r;
    }
    if (is("File")) {
        if (n < 3 || !equalsNoCase(t.tokenAt(1), "Open"))
            return invalid();
        const std::string file = schematicAt(2);
        if (file.empty())
            return invalid();
        // The window comes forward only once the file is accepted, so a refused request does not
        // disturb the user.
        target->bringMainWindowForward();
        r.code = target->openDocument(file);
        return r;
    }
    if (is("optparam")) {
        if (n != 2)
            return invalid();
        const std::string file = schematicAt(1);
        if (file.empty())
            return invalid();
        r.code = target->updateOptimizerParameters(file);
        return r;
    }
    if (is("LibraryDelete") || is("LibraryChange")) {
        // Without names, LibraryDelete is refused, while LibraryChange answers 0 and reloads
        // nothing.
        if (n < 2)
            return is("LibraryDelete") ? invalid() : r;
        // A deleted library's file is gone: its absolute path names what to take out.
        const bool deleted = is("LibraryDelete");
        std::vector<std::string> libraries;
        // A token that fits neither case is skipped instead of refusing the request, so the list
        // may reach the target shorter or even empty. The fs::exists test keeps a folder that is
        // still there from passing as a deleted library.
        for (int i = 1; i < n; ++i) {
            const std::string token = t.tokenAt(i);
            if (std::string file = requestFilePath(token, ""); !file.empty())
                libraries.push_back(file);
            else if (deleted && !token.empty() && token.front() == '/' && !fs::exists(token))
                libraries.push_back(fs::path(token).lexically_normal().string());
        }
        r.code = target->reloadLibraries(libraries);
        return r;
    }
    if (is("CloseFile")) {
        if (n != 2)
            return invalid();
        r.code = target->closeLibraryFiles();
        return r;
    }
    if (is("LibraryListChanged")) {
        r.code = target->reloadPartLibraries();
        return r;
    }
    if (is("GoTo")) {
        if (n < 5)
            return invalid();
        const std::string file = schematicAt(1);
        if (file.empty())
            return invalid();
        std::string instanceFile, instancePath, hierarchy;
        if (n >= 8) {
            instanceFile = schematicAt(6);
            if (instanceFile.empty())
                return invalid();
            instancePath = rawBetween(t, 7, 8);
            hierarchy = t.tokenAt(8);
        }
        // "GoTo /tmp/a.sch X=100 Y=200 PAGE=2" has five tokens and calls goToLocation with 100,
        // 200, 2 and three empty instance texts.
        r.code =
            target->goToLocation(file, scanValue(t.tokenAt(2), "X="), scanValue(t.tokenAt(3), "Y="),
                                 scanValue(t.tokenAt(4), "PAGE="), instanceFile, instancePath, hierarchy);
        return r;
    }
    if (is("Find")) {
        if (n < 5)
            return invalid();
        const std::string file = schematicAt(1);
        if (file.empty())
            return invalid();
        std::string condition = t.tokenAt(4);
        if (equalsNoCase(condition, "LABEL"))
            condition = "HASSIGNAL";
        if (condition.find('=') == std::string::npos)
            return invalid();
        std::string instanceFile, instancePath, hierarchy;
        // The two long forms order their tokens differently: with eight, the instance schematic
        // (5) precedes the path (6); with nine, the path (6) precedes the schematic (7). Other
        // counts leave all three texts empty.
        if (n == 8) {
            instanceFile = schematicAt(5);
            instancePath = rawBetween(t, 6, 7);
            hierarchy = t.tokenAt(7);
        } else if (n == 9) {
            instancePath = t.tokenAt(6);
            instanceFile = schematicAt(7);
            hierarchy = t.tokenAt(8);
        }
        if ((n == 8 || n == 9) && instanceFile.empty())
            return invalid();
        target->bringMainWindowForward();
        r.code = target->findByAttribute(file, condition, instanceFile, instancePath, hierarchy);
        if (r.code != 0)
            target->showError(r.code, {});
        return r;
    }
    if (is("Clear_Selection")) {
        if (n != 2)
            return invalid();
        const std::string file = schematicAt(1);
        // A path that cannot be used answers 0 instead of a refusal, and the target is not called.
        r.code = file.empty() ? 0 : target->clearSelectionsIn(file);
        return r;
    }
    if (is("Locate")) {
        if (n < 5)
            return invalid();
        const std::string file = schematicAt(3);
        if (file.empty())
            return invalid();
        target->bringMainWindowForward();
        const std::string kind = t.tokenAt(1);
        // Another kind still brings the window forward, but locates nothing and answers 0.
        if (equalsNoCase(kind, "DEVICE") || equalsNoCase(kind, "PINNODE")) {
            r.code = target->locateDevice(file, t.tokenAt(4));
            if (r.code != 0)
                target->showError(r.code, equalsNoCase(kind, "PINNODE") ? t.tokenAt(5) : std::string());
        }
        return r;
    }
    if (is("Select")) {
        // "Select <design> <name> ... [OK]": the other program's selection, to be mirrored here.
        if (n < 2)
            return invalid();
        std::vector<std::string> names;
        for (int i = 2; i < n; ++i)
            if (!(i == n - 1 && t.tokenAt(i) == "OK"))
                names.push_back(t.tokenAt(i));
        int found = 0;
        r.code = target->selectByNames(t.tokenAt(1), names, found);
        r.reply = std::to_string(found);
        return r;
    }
    return r;
}

} // namespace capture::companion
