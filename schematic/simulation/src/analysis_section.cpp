// The "@analysis" section: reading and writing the set-ups' lines.

#include "capture/simulation/analysis_set.h"

#include "capture/message_log.h"
#include "capture/string_table.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace capture {

// Turns the "@analysis" section's lines into an analysisSet and writes one back as lines, and
// edits its set-ups through a dialog. Reading walks a cursor over the lines: the first word picks
// a set-up, the numbers after it fill its fields, and the "+" lines below fill its indexed texts.
// Writing uses the same positions and indexes, so the two directions must change together. A bad
// set-up is logged and skipped, and reading resumes at the next one. Edits mark the set as
// changed, and producing the section's lines clears that mark.
void registerAnalysisStrings() {
    // The static's initialiser runs on the first call and never again, so readLines can call this
    // at each start without adding the texts twice.
    static const bool registered = [] {
        static const resString texts[] = {
            {ancode::improperSection, "Improper analysis section format "},
            {ancode::badAc, "Invalid AC/Noise format in analysis section: "},
            {ancode::badTran, "Invalid Transient/Fourier format in analysis section: "},
            {ancode::badDc, "Invalid DC/SENS format in analysis section: "},
            {ancode::badMc, "Invalid MC/WCASE format in analysis section: "},
            {ancode::badSaveBias, "Invalid SAVEBIAS format in analysis section: "},
            {ancode::badLoadBias, "Invalid LOADBIAS format in analysis section: "},
            {ancode::badStep, "Invalid STEP format in analysis section: "},
            {ancode::badTemp, "Invalid TEMP format in analysis section: "},
            {ancode::badTf, "Invalid TF format in analysis section: "},
            {ancode::badOp, "Invalid OP format in analysis section: "},
            {ancode::badUlvic, "Invalid Ulvic format in analysis section: "},
            {ancode::badSens, "Invalid SENS format in analysis section:"},
            {ancode::badIncl, "Invalid .LIB or .INCL format in analysis section:  "},
            {ancode::badImpl, "Invalid Implementation setup format: "},
            {ancode::badOptParam, "Invalid Optimizer Parameters format: "},
            {ancode::badXilinx, "Invalid XILINX setup format: "},
            {ancode::noSource, "Source device does not exist:"},
            {ancode::lineTooLong, "Analysis setup - line too long"},
            {ancode::missingField, "Analysis setup - missing field"},
        };
        addResStrings(texts);
        return true;
    }();
    (void)registered;
}

// The position of a name is its index in valuedDefaults, value and set, and also the number a
// section line may use in its place: "25 0.01" sets RELTOL. Inserting or reordering names would
// change the meaning of such lines.
const std::array<const char*, optionsSetup::kValued> optionsSetup::valuedNames = {
    "ABSTOL", "CHGTOL",       "CPTIME",  "DEFAD",   "DEFAS",   "DEFL",    "DEFW",   "DIGFREQ",
    "DIGINITSTATE", "DIGIOLVL", "DIGMNTYMX", "DIGMNTYSCALE", "DIGDRVZ", "DIGDRVF", "DIGOVRDRV", "DIGTYMXSCALE",
    "GMIN",   "ITL1",         "ITL2",    "ITL4",    "ITL5",    "LIMPTS",  "NUMDGT", "PIVREL",
    "PIVTOL", "RELTOL",       "TNOM",    "VNTOL",   "WIDTH",   "DIGERRDEFAULT", "DIGERRLIMIT", "DISTRIBUTION"};
// Entry i is the default of valuedNames[i], for instance "1pA" for ABSTOL at 0 and "0.001" for
// RELTOL at 25.
const std::array<const char*, optionsSetup::kValued> optionsSetup::valuedDefaults = {
    "1pA", "0.01pC", "1.0meg", "0",   "0",   "100u",   "100u", "10GHz", "2",     "1",     "2",
    ".4",  "20K",    "2",      "3",   "1.6", "1p",     "150",  "20",    "10",    "0",     "0",
    "4",   "1m",     "100.0f", "0.001", "27", "1uV",   "80",   "20",    "0",     "UNIFORM"};
// Flags stand in the section as bare numbers after ".OPT", by position, so these names are not
// written there.
const std::array<const char*, optionsSetup::kFlags> optionsSetup::flagNames = {
    "ACCT",    "EXPAND",   "LIBRARY",  "LIST",     "OPTS",          "NOBIAS",   "NODE",    "NOECHO",      "NOMOD",
    "NOPAGE",  "NOREUSE",  "NOOUTMSG", "NOULVMSG", "NOICTRANSLATE", "STEPGMIN", "PREORDER", "OLDTLINETSTEP"};

optionsSetup::optionsSetup() { reset(); }

// Puts back the defaults and clears the set marks, which decide what sectionLines writes: a value
// at its default with no mark produces no line. The present flag is left as it was.
void optionsSetup::reset() {
    flag.fill(0);
    set.fill(false);
    for (int i = 0; i < kValued; ++i)
        value[static_cast<size_t>(i)] = valuedDefaults[static_cast<size_t>(i)];
}

// The changed mark takes no part, so a set with unsaved edits can equal one without. A set-up
// added to the class must be added here too.
bool analysisSet::operator==(const analysisSet& o) const {
    return ac == o.ac && dc == o.dc && tran == o.tran && mc == o.mc && saveBias == o.saveBias &&
           loadBias == o.loadBias && options == o.options && param == o.param && temp == o.temp && tf == o.tf &&
           op == o.op && viewer == o.viewer && sens == o.sens && incl == o.incl && impl == o.impl &&
           optParam == o.optParam && fpga == o.fpga;
}

namespace {

// Tests no more than the prefix's own length, so ".TRANSIENT" also starts with ".tran". readLines
// uses it to choose the set-up, and with it the error code; the exact spelling is checked
// afterwards.
bool startsNoCase(const std::string& line, const char* prefix) {
    return strncasecmp(line.c_str(), prefix, std::strlen(prefix)) == 0;
}

// The decimal numbers after a keyword that must match exactly; -1 when the keyword does not.
int scanNumbers(const std::string& line, const char* keyword, int* out, int most) {
    const size_t length = std::strlen(keyword);
    // Case counts here: ".ac 1 2 0" gives -1 for the keyword ".AC", which lies below every minimum
    // the callers ask for.
    if (line.compare(0, length, keyword) != 0)
        return -1;
    const char* p = line.c_str() + length;
    int count = 0;
    // Stops at the first thing that is not a number, or after `most` numbers, which is the room
    // `out` must have. ".TF 1 V(out)" gives 1, and ".AC 1 2 0" gives 3. A keyword with nothing
    // after it gives 0.
    while (count < most) {
        char* end = nullptr;
        long v = std::strtol(p, &end, 10);
        if (end == p)
            break;
        out[count++] = static_cast<int>(v);
        p = end;
    }
    return count;
}

// What follows the keyword and its numbers: the rest of the line after the blanks.
std::string restAfterNumbers(const std::string& line, const char* keyword, int numbers) {
    // The line must already be known to begin with the keyword, or this would start past unrelated
    // text. Callers make sure of it by having scanNumbers succeed first.
    const char* p = line.c_str() + std::strlen(keyword);
    // Skips just the leading numbers asked for, even when more follow: with ".TEMP 1 27 50" and
    // one number, the rest is "27 50".
    for (int i = 0; i < numbers; ++i) {
        char* end = nullptr;
        (void)std::strtol(p, &end, 10);
        p = end;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    std::string rest(p);
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n'))
        rest.pop_back();
    return rest;
}

// A continuation "+<n> <text>" (or "+ <n> <text>"); false when it does not parse.
bool scanContinuation(const std::string& line, int* numbers, int count, std::string& text) {
    if (line.empty() || line[0] != '+')
        return false;
    const char* p = line.c_str() + 1;
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        long v = std::strtol(p, &end, 10);
        if (end == p)
            return false;
        numbers[i] = static_cast<int>(v);
        p = end;
    }
    // A blank must end the last number, so "+1.5 x" is refused: strtol takes the 1 and leaves ".5
    // x". A bare "+3" is refused as well.
    if (*p != ' ' && *p != '\t')
        return false;
    while (*p == ' ' || *p == '\t')
        ++p;
    text = p;
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    // A continuation without text counts as bad. The numbers and the text may have been written by
    // then, so callers use them only after true.
    return !text.empty();
}

// The counterpart of scanNumbers: ".AC" with 1, 2, 0 becomes ".AC 1 2 0". The array must hold at
// least `count` numbers.
std::string numbersLine(const char* keyword, const int* numbers, int count) {
    std::string line = keyword;
    for (int i = 0; i < count; ++i)
        line += " " + std::to_string(numbers[i]);
    return line;
}

template <size_t N>
void indexedTexts(std::vector<std::string>& out, const std::array<std::string, N>& texts, size_t from = 0) {
    // Empty texts leave no line, since scanContinuation would refuse one without text. The index
    // is written out, so gaps survive: texts 0 and 3 become "+0 ..." and "+3 ...".
    for (size_t i = from; i < N; ++i)
        if (!texts[i].empty())
            out.push_back("+" + std::to_string(i) + " " + texts[i]);
}

// The reading state: the lines, the cursor and the first error of the current set-up.
struct sectionReader {
    // Held by reference, so the lines must outlive the reader.
    const std::vector<std::string>& lines;
    size_t at = 0;
    int error = 0;

    bool more() const { return at < lines.size(); }
    const std::string& line() const { return lines[at]; }
    // Tests for the end and for an empty line before looking at the first character, so loops can
    // use it as their whole condition.
    bool continuation() const { return more() && !line().empty() && line()[0] == '+'; }

    // Reads "+i text" lines into texts[0..N) (indexes outside: the code, or ignored when
    // `ignoreOutside`); stops at the first bad one, which stays current.
    template <size_t N> void indexed(std::array<std::string, N>& texts, int code, bool ignoreOutside = false) {
        // Ends at the first line without a "+", which is left for the caller. Texts stored before
        // an error stay stored, and a repeated index overwrites the earlier text.
        while (continuation()) {
            int index = 0;
            std::string text;
            if (!scanContinuation(line(), &index, 1, text)) {
                error = code;
                return;
            }
            if (index < 0 || static_cast<size_t>(index) >= N) {
                if (!ignoreOutside) {
                    error = code;
                    return;
                }
            } else {
                texts[static_cast<size_t>(index)] = text;
            }
            ++at;
        }
    }
};

// Reads the "+" lines of a sweep. With two numbers the first picks the block, 0 for primary and
// anything else for nested, and the second picks the text: "+ 1 3 10" puts "10" in text 3 of
// nested. With one number everything goes to primary, so nested is not touched.
void readSweepBlocks(sectionReader& r, sweepBlock* primary, sweepBlock* nested, int code, bool twoNumbers) {
    while (r.continuation()) {
        int n[2] = {0, 0};
        std::string text;
        if (!scanContinuation(r.line(), n, twoNumbers ? 2 : 1, text)) {
            r.error = code;
            return;
        }
        sweepBlock& b = twoNumbers && n[0] != 0 ? *nested : *primary;
        const int index = twoNumbers ? n[1] : n[0];
        // Indexes 0 to 6 have their own place and everything else, negative ones included, shares
        // slot 7. That is why the "+ -1" line written for a .STEP set-up comes back to slot 7.
        b.text[index >= 0 && index <= 6 ? static_cast<size_t>(index) : 7] = text;
        ++r.at;
    }
}

// Words of a line: blank-separated, or in double quotes when they hold blanks. A line end
// ('\r', '\n') separates like a blank, inside quotes too: the file's line reader ends a line at
// either, so no word may hold one. `keepEmpty` keeps an empty quoted word ("") in its place.
void splitWords(const std::string& text, std::vector<std::string>& words, bool keepEmpty = false) {
    static constexpr const char* kBlanks = " \t\r\n";
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && blank(text[i]))
            ++i;
        if (i >= text.size())
            break;
        if (text[i] == '"') {
            // A quoted word without a closing quote ends at the line end or at the end of the
            // text, so the search cannot run on into another line.
            size_t close = text.find_first_of("\"\r\n", i + 1);
            if (close == std::string::npos)
                close = text.size();
            // Dropping "" moves later words one place forward. The .TF line depends on positions
            // and therefore asks to keep it.
            if (close > i + 1 || keepEmpty)
                words.push_back(text.substr(i + 1, close - i - 1));
            // Steps over the closing quote. When there was none, this may be one past the size,
            // which both loop conditions accept.
            i = close + 1;
            continue;
        }
        size_t end = text.find_first_of(kBlanks, i);
        if (end == std::string::npos)
            end = text.size();
        words.push_back(text.substr(i, end - i));
        i = end;
    }
}

// A word as splitWords reads it back: in quotes when it is empty, holds a blank or begins with
// a quote. Line ends cannot stand in a line and become blanks.
std::string quotedWord(std::string word) {
    // Done before the test for blanks, so that a word with a line end inside is quoted too: "a",
    // newline, "b" becomes "a b" in quotes.
    for (char& c : word)
        if (c == '\r' || c == '\n')
            c = ' ';
    if (word.empty() || word.find_first_of(" \t") != std::string::npos || word[0] == '"')
        return '"' + word + '"';
    return word;
}

} // namespace

// Reads from the first line until the end, an empty line, or one starting with "@" or "*". Returns
// the code of the first error, or 0; later errors are logged but not returned. Existing set-ups
// are not cleared first, apart from the options when an .OPT line comes: a set-up without a line
// keeps its values, and include names are appended.
int analysisSet::readLines(const std::vector<std::string>& lines, messageLog* log) {
    registerAnalysisStrings();
    sectionReader r{lines};
    int first = 0;
    while (r.more()) {
        // The head line is kept under its own name because the cursor moves on before some
        // branches read the text after its numbers.
        const std::string current = r.line();
        if (current.empty() || current[0] == '@' || current[0] == '*')
            break;
        r.error = 0;
        int n[10] = {};
        // Reads the head's numbers into n and moves past the line only on success. On failure the
        // cursor stays on the head, so the error report shows that line.
        auto oneLine = [&](int code, const char* keyword, int* count, int least) {
            *count = scanNumbers(current, keyword, n, 10);
            if (*count < least) {
                r.error = code;
                return false;
            }
            ++r.at;
            return true;
        };
        int count = 0;
        if (startsNoCase(current, ".tran") || startsNoCase(current, ".four")) {
            // Asks for up to five numbers so that a fifth is noticed: ".TRAN 1 0 0 0 1" gives 5
            // and is refused, where a limit of four would let it pass.
            count = scanNumbers(current, ".TRAN", n, 5);
            if (count != 4) {
                r.error = ancode::badTran;
            } else {
                ++r.at;
                tran.enabled = n[0], tran.detailedBias = n[1], tran.skipBias = n[2], tran.fourierEnabled = n[3];
                tran.present = true;
                // Indexes outside the array are skipped here instead of ending the set-up with an
                // error.
                r.indexed(tran.text, ancode::badTran, true);
            }
        } else if (startsNoCase(current, ".ac") || startsNoCase(current, ".noise")) {
            if (oneLine(ancode::badAc, ".AC", &count, 3)) {
                ac.enabled = n[0], ac.sweepType = n[1], ac.noiseEnabled = n[2];
                ac.present = true;
                r.indexed(ac.text, ancode::badAc);
            }
        } else if (startsNoCase(current, ".dc")) {
            if (oneLine(ancode::badDc, ".DC", &count, 6)) {
                dc.primary.enabled = n[0], dc.nested.enabled = n[1];
                dc.primary.sweepType = n[2], dc.primary.variableKind = n[3];
                dc.nested.sweepType = n[4], dc.nested.variableKind = n[5];
                dc.present = true;
                readSweepBlocks(r, &dc.primary, &dc.nested, ancode::badDc, true);
            }
        } else if (startsNoCase(current, ".mc")) {
            if (oneLine(ancode::badMc, ".MC", &count, 9)) {
                // Nine or ten numbers are accepted; with nine, the tenth keeps the value it had.
                for (int i = 0; i < count; ++i)
                    mc.number[static_cast<size_t>(i)] = n[i];
                mc.present = true;
                r.indexed(mc.text, ancode::badMc);
            }
        } else if (startsNoCase(current, ".opt_param")) {
            // Must be tested before ".opt", which is a prefix of it; the other way round this line
            // would be read as options and reset them.
            if (oneLine(ancode::badOptParam, ".opt_param", &count, 1))
                optParam.enabled = n[0], optParam.present = true;
        } else if (startsNoCase(current, ".opt")) {
            options.reset();
            std::vector<std::string> words;
            splitWords(current, words);
            // Flags go by position after the keyword: ".OPT 1 0 1" sets flags 0 and 2. Flags not
            // given stay 0 from the reset, and surplus words are ignored.
            for (size_t i = 1; i < words.size() && i <= optionsSetup::kFlags; ++i)
                options.flag[i - 1] = std::atoi(words[i].c_str());
            options.present = true;
            ++r.at;
            // Option lines carry no "+", so they run until a line that begins a section, a
            // comment, a continuation or a dot keyword. Blank lines are skipped here, although an
            // empty line between set-ups ends the reading.
            while (r.more()) {
                words.clear();
                splitWords(r.line(), words);
                if (words.empty()) {
                    ++r.at;
                    continue;
                }
                const std::string& w = words[0];
                // A dot counts as a keyword only with a letter after it, so a line starting with
                // ".5" does not end the options.
                if (w[0] == '@' || w[0] == '*' || w[0] == '+' ||
                    (w[0] == '.' && w.size() > 1 && std::isalpha(static_cast<unsigned char>(w[1]))))
                    break;
                int index = -1;
                // A word beginning with a letter must match a name exactly, case included;
                // otherwise a whole number is taken as the index. Unknown names, and numbers with
                // a point, leave -1 and the line is passed over without an error.
                if (std::isalpha(static_cast<unsigned char>(w[0]))) {
                    for (int i = 0; i < optionsSetup::kValued; ++i)
                        if (w == optionsSetup::valuedNames[static_cast<size_t>(i)])
                            index = i;
                } else if (w.find('.') == std::string::npos) {
                    index = std::atoi(w.c_str());
                }
                // A name without a value is skipped too, so the default stays and the option is
                // not marked as set.
                if (index >= 0 && index < optionsSetup::kValued && words.size() > 1) {
                    options.value[static_cast<size_t>(index)] = words[1];
                    options.set[static_cast<size_t>(index)] = true;
                }
                ++r.at;
            }
        } else if (startsNoCase(current, ".step")) {
            if (oneLine(ancode::badStep, ".STEP", &count, 3)) {
                param.block.enabled = n[0], param.block.sweepType = n[1], param.block.variableKind = n[2];
                param.present = true;
                // One block serves as both targets, since .STEP lines have a single number and no
                // nested sweep.
                readSweepBlocks(r, &param.block, &param.block, ancode::badStep, false);
            }
        } else if (startsNoCase(current, ".TEMP")) {
            if (oneLine(ancode::badTemp, ".TEMP", &count, 1)) {
                temp.enabled = n[0], temp.present = true;
                // An empty rest keeps the list already held, unlike .LOADBIAS and .SENS, which
                // take over an empty one.
                if (std::string rest = restAfterNumbers(current, ".TEMP", 1); !rest.empty())
                    temp.list = rest;
            }
        } else if (startsNoCase(current, ".SAVEBIAS")) {
            // This head has no minimum: a keyword that does not match exactly gives -1, raised to
            // 0 here, and the set-up still counts as present. Numbers not given keep their values.
            count = std::max(0, scanNumbers(current, ".SAVEBIAS", n, 5));
            for (int i = 0; i < count; ++i)
                saveBias.number[static_cast<size_t>(i)] = n[i];
            saveBias.present = true;
            ++r.at;
            r.indexed(saveBias.text, ancode::badSaveBias);
        } else if (startsNoCase(current, ".LOADBIAS")) {
            if (oneLine(ancode::badLoadBias, ".LOADBIAS", &count, 1)) {
                loadBias.enabled = n[0], loadBias.present = true;
                loadBias.file = restAfterNumbers(current, ".LOADBIAS", 1);
            }
        } else if (startsNoCase(current, ".TF")) {
            if (oneLine(ancode::badTf, ".TF", &count, 1)) {
                std::vector<std::string> words;
                // Empty quoted words are kept so that the source stays second: .TF 1 "" V1 gives
                // an empty output and the source V1.
                splitWords(restAfterNumbers(current, ".TF", 1), words, true);
                tf.enabled = n[0], tf.present = true;
                tf.output = words.size() > 0 ? words[0] : "";
                tf.source = words.size() > 1 ? words[1] : "";
            }
        } else if (startsNoCase(current, ".OP")) {
            if (oneLine(ancode::badOp, ".OP", &count, 1))
                op.enabled = n[0], op.present = true;
        } else if (startsNoCase(current, ".ULVIC")) {
            if (oneLine(ancode::badUlvic, ".ULVIC", &count, 2)) {
                // The order of the numbers on the line, which sectionLines repeats. Two are
                // enough; fields without a number keep their values, and numbers after the sixth
                // are ignored.
                int* fields[] = {&viewer.csdf,    &viewer.collectionMask, &viewer.legacyCollection,
                                 &viewer.autoRun, &viewer.monitor,        &viewer.startupDisplay};
                for (int i = 0; i < count && i < 6; ++i)
                    *fields[i] = n[i];
                viewer.present = true;
            }
        } else if (startsNoCase(current, ".SENS")) {
            if (oneLine(ancode::badSens, ".SENS", &count, 1)) {
                sens.enabled = n[0], sens.present = true;
                sens.outputs = restAfterNumbers(current, ".SENS", 1);
            }
        } else if (startsNoCase(current, ".INC") || startsNoCase(current, ".LIB") || startsNoCase(current, ".STMLIB")) {
            std::vector<std::string>* list = nullptr;
            size_t length = 0;
            // The keyword must match in case and be followed by white space, so ".INCLUDE x" finds
            // no list and ends as badIncl.
            for (auto [keyword, target] : {std::pair{".INC", &incl.includes}, std::pair{".LIB", &incl.libraries},
                                           std::pair{".STMLIB", &incl.stimulusLibraries}})
                if (current.compare(0, std::strlen(keyword), keyword) == 0 && current.size() > std::strlen(keyword) &&
                    std::isspace(static_cast<unsigned char>(current[std::strlen(keyword)])))
                    list = target, length = std::strlen(keyword);
            if (!list) {
                r.error = ancode::badIncl;
            } else {
                auto add = [list](std::string name) {
                    // For a name of blanks alone, find_first_not_of gives npos and the erase
                    // empties it, so nothing is added.
                    name.erase(0, name.find_first_not_of(" \t"));
                    while (!name.empty() && (name.back() == '\r' || name.back() == '\n'))
                        name.pop_back();
                    if (!name.empty())
                        list->push_back(name);
                };
                add(current.substr(length));
                ++r.at;
                // Each "+" line adds one more name to the same list. There is no index, so their
                // order is the order of the list.
                while (r.continuation())
                    add(r.line().substr(1)), ++r.at;
            }
        } else if (startsNoCase(current, ".IMPL")) {
            if (oneLine(ancode::badImpl, ".IMPL", &count, 3)) {
                impl.testVectors = n[0], impl.ioLevel = n[1], impl.delay = n[2], impl.present = true;
                r.indexed(impl.text, ancode::badImpl);
            }
        } else if (startsNoCase(current, ".XILI")) {
            if (oneLine(ancode::badXilinx, ".XILINX", &count, 1)) {
                fpga.mode = n[0], fpga.present = true;
                // Lets the one file name go through the indexed reader, with 0 as its sole valid
                // index. Starting from the present name keeps it when no "+" line follows.
                std::array<std::string, 1> file{fpga.netlistFile};
                r.indexed(file, ancode::badXilinx);
                fpga.netlistFile = file[0];
            }
        } else {
            r.error = ancode::improperSection;
        }
        if (r.error) {
            // When a continuation was bad, the cursor stands on it, so the report shows that line
            // and not the head.
            const std::string shown = r.more() ? r.line() : current;
            logErrHandler::report(r.error, ("line = \"" + shown + "\"").c_str(), nullptr, -1, 0, 0, log, false);
            if (!first)
                first = r.error;
            // Resume at the next line that begins a section or a set-up.
            ++r.at;
            // Passes over the rest of the failed set-up, such as its remaining "+" lines, which
            // would otherwise each be reported as improper. An empty line stops the skipping, and
            // then ends the reading.
            while (r.more() && !r.line().empty() && std::strchr("@*.", r.line()[0]) == nullptr)
                ++r.at;
        }
    }
    return first;
}

// Writes the set-ups marked present, in a fixed order, in the form readLines accepts. The include
// lists have no such mark and are written when they hold names.
std::vector<std::string> analysisSet::sectionLines() {
    std::vector<std::string> out;
    if (ac.present) {
        const int n[] = {ac.enabled, ac.sweepType, ac.noiseEnabled};
        out.push_back(numbersLine(".AC", n, 3));
        indexedTexts(out, ac.text);
    }
    if (dc.present) {
        // Both enabled numbers come first, then the two pairs of sweep type and variable kind;
        // readLines takes them back in this order.
        const int n[] = {dc.primary.enabled,   dc.nested.enabled,   dc.primary.sweepType,
                         dc.primary.variableKind, dc.nested.sweepType, dc.nested.variableKind};
        out.push_back(numbersLine(".DC", n, 6));
        for (int b = 0; b < 2; ++b) {
            const sweepBlock& block = b == 0 ? dc.primary : dc.nested;
            // All slots go out with block and slot number, so text 3 of the nested block holding
            // "10" becomes "+ 1 3 10". Slot 7 is written as 7 and read back as the catch-all.
            for (size_t j = 0; j < block.text.size(); ++j)
                if (!block.text[j].empty())
                    out.push_back("+ " + std::to_string(b) + " " + std::to_string(j) + " " + block.text[j]);
        }
    }
    if (tran.present) {
        const int n[] = {tran.enabled, tran.detailedBias, tran.skipBias, tran.fourierEnabled};
        out.push_back(numbersLine(".TRAN", n, 4));
        indexedTexts(out, tran.text);
    }
    if (mc.present) {
        out.push_back(numbersLine(".MC", mc.number.data(), 10));
        indexedTexts(out, mc.text);
    }
    if (saveBias.present) {
        out.push_back(numbersLine(".SAVEBIAS", saveBias.number.data(), 5));
        indexedTexts(out, saveBias.text);
    }
    if (loadBias.present)
        out.push_back(".LOADBIAS " + std::to_string(loadBias.enabled) + " " + loadBias.file);
    if (options.present) {
        out.push_back(numbersLine(".OPT", options.flag.data(), optionsSetup::kFlags));
        // Only values marked as set are written, by name, so an option left at its default does
        // not appear in the section.
        for (size_t i = 0; i < optionsSetup::kValued; ++i)
            if (options.set[i])
                out.push_back(std::string(optionsSetup::valuedNames[i]) + " " + options.value[i]);
    }
    if (param.present) {
        const int n[] = {param.block.enabled, param.block.sweepType, param.block.variableKind};
        out.push_back(numbersLine(".STEP", n, 3));
        for (size_t j = 0; j < 7; ++j)
            if (!param.block.text[j].empty())
                out.push_back("+ " + std::to_string(j) + " " + param.block.text[j]);
        // Slot 7 holds the text that had no index from 0 to 6, and -1 brings it back there.
        if (!param.block.text[7].empty())
            out.push_back("+ -1 " + param.block.text[7]);
    }
    if (temp.present)
        out.push_back(".TEMP " + std::to_string(temp.enabled) + " " + temp.list);
    if (tf.present)
        // The output variable in quotes when it is empty or holds blanks, so that the source
        // stays the second word; an empty source leaves the line's last blank as before.
        out.push_back(".TF " + std::to_string(tf.enabled) + " " +
                      (tf.output.empty() && tf.source.empty() ? "" : quotedWord(tf.output)) + " " +
                      (tf.source.empty() ? "" : quotedWord(tf.source)));
    if (op.present)
        out.push_back(".OP " + std::to_string(op.enabled) + " ");
    if (viewer.present) {
        const int n[] = {viewer.csdf, viewer.collectionMask, viewer.legacyCollection,
                         viewer.autoRun, viewer.monitor, viewer.startupDisplay};
        out.push_back(numbersLine(".ULVIC", n, 6));
    }
    if (sens.present)
        out.push_back(".SENS " + std::to_string(sens.enabled) + " " + sens.outputs);
    for (auto [keyword, list] : {std::pair{".LIB", &incl.libraries}, std::pair{".INC", &incl.includes},
                                 std::pair{".STMLIB", &incl.stimulusLibraries}})
        for (size_t i = 0; i < list->size(); ++i)
            out.push_back((i == 0 ? std::string(keyword) + " " : std::string("+ ")) + (*list)[i]);
    if (impl.present) {
        const int n[] = {impl.testVectors, impl.ioLevel, impl.delay};
        out.push_back(numbersLine(".IMPL", n, 3));
        indexedTexts(out, impl.text);
    }
    if (optParam.present)
        out.push_back(".opt_param " + std::to_string(optParam.enabled));
    if (fpga.present) {
        out.push_back(".XILINX " + std::to_string(fpga.mode));
        if (!fpga.netlistFile.empty())
            out.push_back("+0 " + fpga.netlistFile);
    }
    // Asking for the lines counts as saving, so a caller that wants them for another purpose also
    // loses the mark of unsaved edits.
    changed = false;
    return out;
}

// Returns 1 when the edit was taken and 0 for a bad index, a cancelled dialog or an unchanged
// viewer set-up. The optimizer parameters return 1 at once, with no dialog and nothing changed.
int analysisSet::editAnalysis(int index, analysisDialogHost& host) {
    if (index < 0 || index >= kSetupCount)
        return 0;
    if (index == kOptParam)
        return 1;
    // The dialog works on a copy, so cancelling leaves this set untouched. Afterwards just the
    // set-up asked for is taken over, and changes the dialog made to other ones are dropped.
    analysisSet copy = *this;
    if (!host.runSetupDialog(index, copy))
        return 0;
    // An accepted dialog makes the set-up present, so it will be written from then on, and marks
    // the set as changed even when the values are the same.
    auto take = [this](auto& mine, const auto& edited) {
        mine = edited;
        mine.present = true;
        changed = true;
    };
    switch (index) {
    case kAc: take(ac, copy.ac); break;
    case kDc: take(dc, copy.dc); break;
    case kTran: take(tran, copy.tran); break;
    case kMonteCarlo: take(mc, copy.mc); break;
    case kSaveBias: take(saveBias, copy.saveBias); break;
    case kLoadBias: take(loadBias, copy.loadBias); break;
    case kOptions: take(options, copy.options); break;
    case kParam: take(param, copy.param); break;
    case kTemp: take(temp, copy.temp); break;
    case kTf: take(tf, copy.tf); break;
    case kOp: take(op, copy.op); break;
    case kViewer: {
        viewerSetup edited = copy.viewer;
        // The present flags are made equal before comparing, so a difference in them alone does
        // not count as an edit.
        edited.present = viewer.present;
        if (edited == viewer)
            return 0;
        take(viewer, copy.viewer);
        break;
    }
    case kSens: take(sens, copy.sens); break;
    case kIncl:
        // Assigned directly because the include lists have no present flag for `take` to set.
        incl = copy.incl;
        changed = true;
        break;
    case kImpl: take(impl, copy.impl); break;
    case kFpga: take(fpga, copy.fpga); break;
    default: return 0;
    }
    return 1;
}

int analysisSet::addIncludeFile(const std::string& name, int kind) {
    // Kind 1 is a stimulus library and 2 an include file; any other value falls to the libraries.
    std::vector<std::string>& list = kind == 1 ? incl.stimulusLibraries : kind == 2 ? incl.includes : incl.libraries;
    // Names differing only in case count as the same file, and 0 tells the caller nothing was
    // added. Just the chosen list is searched, so one name may stand in two lists.
    for (const std::string& n : list)
        if (strcasecmp(n.c_str(), name.c_str()) == 0)
            return 0;
    list.push_back(name);
    return 1;
}

} // namespace capture
