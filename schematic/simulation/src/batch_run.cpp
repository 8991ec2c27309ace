// The batch simulator run: dialect, start and watch, raw results and the bias-point file.
#include "capture/simulation/batch_run.h"

#include "batch_analyses.h"
#include "pin_currents.h"

#include "capture/netlist/alias_mapper.h"

#include "platform/atomic_file.h"
#include "platform/process.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <strings.h>
#include <thread>

namespace capture::simrun {

namespace fs = std::filesystem;

namespace {

// Rewrites a circuit for the batch simulator, runs it as a separate process, and turns the raw
// results into a bias-point file and Fourier tables. simulateCircuit drives the whole path:
// runnableCircuit makes the text, runBatch starts and polls the program, readRawFile parses the
// plots, and writeBiasPointFile stores the operating point. Files derived from the circuit's name
// connect the steps, so each step must succeed before the next one reads its file. describeRun
// afterwards turns the collected outcome into a message for the user.
std::string readWhole(const fs::path& file, bool& ok) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that cannot be opened leaves the stream failed and ok false; an empty file gives
    // empty text with ok true.
    ok = static_cast<bool>(in) || in.eof();
    return text.str();
}

// The file an include line names, without quotes; empty for another line.
std::string includedFile(std::string_view line) {
    if (!startsWithNoCase(line, ".INC"))
        return {};
    // The name is everything after the first blank, so names with blanks inside survive. A bare
    // ".INC" takes the substring at the line's end, which is empty and reads as "no include".
    std::string rest = trimmed(line.substr(
        line.find_first_of(" \t") == std::string_view::npos ? line.size() : line.find_first_of(" \t")));
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"')
        rest = rest.substr(1, rest.size() - 2);
    return rest;
}

} // namespace

// Works line by line and ends each kept line with "\n". The expressions are static because
// compiling them is costly and this runs on the circuit and again on its netlist.
std::string toBatchDialect(std::string_view circuit) {
    static const std::regex tranOp("^\\.tran/OP", std::regex::icase), skipBp(" SKIPBP", std::regex::icase),
        zeroStep("^\\.tran 0ns ", std::regex::icase), gmin("\\{1/GMIN\\}", std::regex::icase),
        bracketed("\\(\\[([^\\]]*)\\]\\)");
    std::istringstream in{std::string(circuit)};
    std::string line, out;
    while (std::getline(in, line)) {
        if (startsWithNoCase(line, ".ULVIC") || line == ".lib \"nom.lib\"" || line == ".lib nom.lib")
            continue;
        // Eight characters are ".DC LIN " itself: ".DC LIN V1 0 5 1" becomes ".DC V1 0 5 1".
        if (startsWithNoCase(line, ".DC LIN "))
            line = ".DC " + line.substr(8);
        if (startsWithNoCase(line, ".tran")) {
            // The order matters: the zero-step pattern is anchored to ".tran 0ns ", so it can
            // match only once "/OP" is gone. ".tran/OP 0ns 1ms SKIPBP" becomes ".tran 0ns 1ms
            // SKIPBP", then ".tran 0ns 1ms", then ".tran 1us 1ms".
            line = std::regex_replace(line, tranOp, ".tran");
            line = std::regex_replace(line, skipBp, "");
            line = std::regex_replace(line, zeroStep, ".tran 1us ");
        }
        line = std::regex_replace(line, gmin, "1e12");
        // Drops square brackets that directly fill a pair of parentheses: "V([out])" becomes
        // "V(out)".
        line = std::regex_replace(line, bracketed, "($1)");
        out += line + "\n";
    }
    return out;
}

namespace {

// The command must end the word or be followed by a blank or tab, so ".options" is not taken for
// ".op". The length test comes first and keeps the index within the word.
bool isCommand(std::string_view word, std::string_view command) {
    return startsWithNoCase(word, command) &&
           (word.size() == command.size() || word[command.size()] == ' ' || word[command.size()] == '\t');
}

// A ".four <frequency> [harmonics] <outputs>" line as the control commands that make the same
// analysis after the run: the batch simulator ignores ".four" when it writes a raw file.
std::string fourierCommands(const std::string& line) {
    std::istringstream in(line);
    std::string word, frequency, harmonics, outputs;
    in >> word >> frequency;
    while (in >> word) {
        char* end = nullptr;
        const long n = std::strtol(word.c_str(), &end, 10);
        // Only a whole positive number ahead of the first output counts as the harmonics; a later
        // number joins the outputs. ".four 1k 5 V(out)" gives "set nfreqs=6" and "fourier 1k
        // V(out)".
        if (outputs.empty() && harmonics.empty() && end && *end == '\0' && n > 0)
            harmonics = std::to_string(n + 1); // the count of harmonics, the DC term besides
        else
            outputs += " " + word;
    }
    if (frequency.empty() || outputs.empty())
        return {};
    // Each output was stored with a blank before it, so none is added after the frequency.
    return (harmonics.empty() ? std::string() : "set nfreqs=" + harmonics + "\n") + "fourier " + frequency +
           outputs + "\n";
}

// The circuit's end: a bias point when it asks for none, the pins of subcircuit instances
// measured, the device currents saved, and the Fourier analyses after the run.
std::string circuitEnd(std::string out, bool hasOp, const std::string& fourier) {
    // The pins are sensed first, so that deviceCurrentSaves works on the text that already
    // contains the sensing elements.
    out = senseSubcircuitPins(out + (hasOp ? "" : ".op\n"));
    out += deviceCurrentSaves(out);
    // The fourier commands work on finished results, hence the explicit run ahead of them in the
    // control block.
    if (!fourier.empty())
        out += ".control\nrun\n" + fourier + ".endc\n";
    return out;
}

} // namespace

// Builds the text the simulator gets: dialect and analyses are converted first, then one pass
// moves ".four" lines into commands, puts the netlist in place of its include line and adds the
// closing parts. Analyses without a batch form are reported through notRun.
std::string runnableCircuit(std::string_view circuit, std::string_view netlistName, std::string_view netlist,
                            std::vector<std::string>* notRun) {
    std::istringstream in(batchAnalyses(toBatchDialect(circuit), notRun));
    std::string line, out, fourier, four;
    bool hasOp = false, ended = false;
    while (std::getline(in, line)) {
        const std::string word = trimmed(line);
        // A ".four" line with its continuation lines is commented out and made a command.
        if (!four.empty() && !word.empty() && word[0] == '+') {
            four += " " + word.substr(1);
            out += "* " + line + "\n";
            continue;
        }
        // Any line that does not continue the pending ".four" completes it. This comes before the
        // ".END" test below, so a ".four" just ahead of ".END" still reaches circuitEnd.
        if (!four.empty())
            fourier += fourierCommands(four);
        four.clear();
        if (isCommand(word, ".four")) {
            four = word;
            out += "* " + line + "\n";
            continue;
        }
        const std::string file = includedFile(line);
        // Only the file name is compared, without case, so the include line may name any folder.
        // The netlist's text replaces the line so that circuitEnd sees its elements together with
        // the circuit's own. That text goes straight to the output and is not scanned for commands
        // here.
        if (!file.empty() && !netlistName.empty() &&
            strcasecmp(fs::path(file).filename().string().c_str(), std::string(netlistName).c_str()) == 0) {
            out += "* " + line + "\n" + toBatchDialect(netlist);
            continue;
        }
        if (isCommand(word, ".op"))
            hasOp = true;
        // The additions must stand ahead of ".END", so they are made before the line itself is
        // copied. The whole word is compared, which keeps ".ENDS" of a subcircuit from matching.
        if (strcasecmp(word.c_str(), ".END") == 0) {
            out = circuitEnd(out, hasOp, fourier);
            ended = true;
        }
        out += line + "\n";
    }
    // The text can stop right after a ".four" line, with no later line to complete it.
    if (!four.empty())
        fourier += fourierCommands(four);
    // A circuit without ".END" gets the same closing parts and the missing line.
    if (!ended)
        out = circuitEnd(out, hasOp, fourier) + ".END\n";
    return out;
}

// Has to be given the circuit as it was before runnableCircuit, which turns ".four" lines into
// comments that no longer match.
bool asksForFourier(std::string_view circuit) {
    std::istringstream in{std::string(circuit)};
    std::string line;
    while (std::getline(in, line))
        if (isCommand(trimmed(line), ".four"))
            return true;
    return false;
}

// Cuts the Fourier tables out of the simulator's printed output, one string per heading. Text
// outside a table is dropped, because lines count only while a section is open.
std::vector<std::string> fourierResults(std::string_view output) {
    std::vector<std::string> sections;
    std::istringstream in{std::string(output)};
    std::string line, section;
    bool inTable = false;
    const auto close = [&] {
        if (!section.empty())
            sections.push_back(section);
        section.clear();
        inTable = false;
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (startsWithNoCase(line, "Fourier analysis for")) {
            close();
            section = line + "\n";
            continue;
        }
        if (section.empty())
            continue;
        // The heading, a blank line, the column titles, then one row per harmonic up to a blank.
        if (trimmed(line).empty()) {
            // A blank line means two things: before the dashed rule it belongs to the heading and
            // is kept, after the rule it ends the table.
            if (inTable)
                close();
            else
                section += "\n";
            continue;
        }
        if (startsWithNoCase(trimmed(line), "--------"))
            inTable = true;
        section += line + "\n";
    }
    // The output may end inside a table, with no blank line to close it.
    close();
    return sections;
}

// Reads a raw file as a sequence of plots, each a text header followed by binary or text values.
// Header lines it does not recognize are skipped. On damaged data it sets error and returns the
// plots completed so far, so a caller can still use an operating point that precedes the damage.
std::vector<rawPlot> readRawFile(std::string_view bytes, std::string* error) {
    std::vector<rawPlot> plots;
    size_t at = 0;
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return plots;
    };
    auto nextLine = [&](std::string& line) {
        if (at >= bytes.size())
            return false;
        size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos)
            end = bytes.size();
        line = std::string(bytes.substr(at, end - at));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // When the last line has no newline this ends one past the size, which is why the test
        // above uses >= and the binary size check clamps the position.
        at = end + 1;
        return true;
    };
    std::string line;
    rawPlot plot;
    size_t variables = 0, points = 0;
    bool complex = false;
    while (nextLine(line)) {
        if (startsWithNoCase(line, "Plotname:")) {
            // Counts and the complex flag are reset as well, or a plot would inherit them from the
            // one before it.
            plot = rawPlot{};
            plot.name = trimmed(line.substr(9));
            variables = points = 0;
            complex = false;
        } else if (startsWithNoCase(line, "Flags:")) {
            complex = line.find("complex") != std::string::npos;
        } else if (startsWithNoCase(line, "No. Variables:")) {
            variables = std::strtoul(line.c_str() + 14, nullptr, 10);
        } else if (startsWithNoCase(line, "No. Points:")) {
            points = std::strtoul(line.c_str() + 11, nullptr, 10);
        } else if (startsWithNoCase(line, "Variables:")) {
            // A count that the file cannot hold is refused before anything is allocated for it.
            // No variables at all is the simulator's answer for a circuit without devices.
            if (variables > bytes.size() || points > bytes.size())
                return fail("bad variable or point count in plot \"" + plot.name + "\"");
            for (size_t i = 0; i < variables; ++i) {
                if (!nextLine(line))
                    return fail("the variables of plot \"" + plot.name + "\" are cut short");
                std::istringstream words(line);
                std::string index, name, kind;
                words >> index >> name >> kind;
                plot.variables.push_back(name);
                plot.kinds.push_back(kind);
            }
            // Every variable gets its own empty list here; the loops below append by index and
            // rely on it.
            plot.values.assign(variables, {});
        } else if (startsWithNoCase(line, "Binary:")) {
            const size_t width = complex ? 16 : 8;
            // Handled before the division by the variable count below; the plot is kept with its
            // name and no values.
            if (variables == 0) {
                plots.push_back(std::move(plot));
                plot = rawPlot{};
                continue;
            }
            // Dividing the remaining bytes avoids the overflow that multiplying large counts could
            // cause. Two real variables at three points need 48 bytes; with 47 left, 47 / 8 / 2
            // gives 2, less than 3, and the plot is refused.
            if (plot.variables.empty() ||
                (bytes.size() - std::min(at, bytes.size())) / width / variables < points)
                return fail("the values of plot \"" + plot.name + "\" are cut short");
            for (size_t p = 0; p < points; ++p)
                for (size_t v = 0; v < variables; ++v) {
                    double re = 0, im = 0;
                    // The position after a text header need not be aligned for a double, so the
                    // bytes are copied. Values come point by point, and the loops sort them into
                    // one list per variable.
                    std::memcpy(&re, bytes.data() + at, 8);
                    if (complex)
                        std::memcpy(&im, bytes.data() + at + 8, 8);
                    at += width;
                    plot.values[v].emplace_back(re, im);
                }
            plots.push_back(std::move(plot));
            // The fresh plot has no variables, so another data block without its own header is
            // refused instead of filling a moved-from plot.
            plot = rawPlot{};
        } else if (startsWithNoCase(line, "Values:")) {
            if (variables == 0) {
                plots.push_back(std::move(plot));
                plot = rawPlot{};
                continue;
            }
            if (plot.variables.empty())
                return fail("values without variables in plot \"" + plot.name + "\"");
            for (size_t p = 0; p < points; ++p)
                for (size_t v = 0; v < variables; ++v) {
                    if (!nextLine(line))
                        return fail("the values of plot \"" + plot.name + "\" are cut short");
                    std::istringstream words(line);
                    std::string word;
                    // Only the first value of a point shares its line with the index: "0 1.5"
                    // holds index 0 and value 1.5, while the lines for the other variables hold
                    // just a value.
                    if (v == 0)
                        words >> word; // the point's index
                    words >> word;
                    const size_t comma = word.find(',');
                    char* end = nullptr;
                    // Parsing stops at the comma of a complex value: "1.0,2.0" gives 1 here and 2
                    // for the imaginary part, which is 0 without a comma.
                    const double re = std::strtod(word.c_str(), &end);
                    if (word.empty() || end == word.c_str())
                        return fail("a value of plot \"" + plot.name + "\" is not a number: " + line);
                    const double im =
                        comma == std::string::npos ? 0.0 : std::strtod(word.c_str() + comma + 1, nullptr);
                    plot.values[v].emplace_back(re, im);
                }
            plots.push_back(std::move(plot));
            plot = rawPlot{};
        }
    }
    return plots;
}

// The first match wins, and null means none. The pointer refers into the vector, so it holds only
// while the vector lives unchanged.
const rawPlot* findPlot(const std::vector<rawPlot>& plots, std::string_view prefix) {
    for (const rawPlot& p : plots)
        if (startsWithNoCase(p.name, prefix))
            return &p;
    return nullptr;
}

namespace {

// Writes the low byte first whatever the host's byte order: 1.0 becomes six zero bytes, then F0
// and 3F.
void putReal(std::string& out, double value) {
    uint64_t bits = std::bit_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i, bits >>= 8)
        out += static_cast<char>(bits & 0xff);
}

// What a variable of the bias point stands for: 'N' a node, 'P' a branch current, 0 neither.
char recordOf(const std::string& variable, const std::string& kind, std::string& name) {
    if (isPinSenseName(variable))
        return 0; // the pin-current sources of subcircuit instances and their nodes
    const size_t open = variable.find('(');
    if (open != std::string::npos && variable.back() == ')') {
        const std::string fn = variable.substr(0, open);
        // For "v(out)" the name is "out" and the record a node. "v(a,b)" is the difference of two
        // nodes, not a node, and gives no record.
        name = variable.substr(open + 1, variable.size() - open - 2);
        if (strcasecmp(fn.c_str(), "v") == 0 && name.find(',') == std::string::npos)
            return 'N';
        if (strcasecmp(fn.c_str(), "i") == 0)
            return name.find_first_of("@[") == std::string::npos ? 'P' : 0; // device vectors: pin currents
        return 0;
    }
    // Tested before the general "#" test below, which would otherwise discard branch currents:
    // "v1#branch" gives the name "v1".
    if (const size_t hash = variable.find("#branch"); hash != std::string::npos) {
        name = variable.substr(0, hash);
        return 'P';
    }
    if (variable.find_first_of("@#[") != std::string::npos)
        return 0;
    name = variable;
    // A bare name says nothing about its quantity, so the kind column of the raw file decides.
    return kind == "voltage" ? 'N' : kind == "current" ? 'P' : 0;
}

} // namespace

// After the header and title come the records: a kind letter, a length byte, the name and eight
// bytes of value, so node "out" takes 13 bytes. op.values must have an entry for each variable, as
// readRawFile arranges. skipped counts only names that are too long, not variables that have no
// record kind.
bool writeBiasPointFile(const fs::path& target, const rawPlot& op, std::string* error, int* skipped,
                        const std::vector<std::pair<std::string, double>>& moreCurrents) {
    // The length is stored in one char, and 127 is the largest value that a signed char holds too.
    constexpr size_t kLongestName = 127;
    std::string out(12, '\0'); // three header values
    const std::string title = "bias point";
    out += static_cast<char>(title.size());
    out += title;
    int left = 0;
    for (size_t v = 0; v < op.variables.size(); ++v) {
        std::string name;
        const char kind = recordOf(op.variables[v], v < op.kinds.size() ? op.kinds[v] : "", name);
        if (!kind || op.values[v].empty() || name.empty())
            continue;
        if (name.size() > kLongestName) {
            ++left;
            continue;
        }
        out += kind;
        out += static_cast<char>(name.size());
        out += name;
        // A bias point is a single real solution, so the first point's real part is taken.
        putReal(out, op.values[v].front().real());
    }
    // Pin currents use the same 'P' records as branch currents, with the caller's additions last.
    std::vector<std::pair<std::string, double>> currents = pinCurrents(op);
    currents.insert(currents.end(), moreCurrents.begin(), moreCurrents.end());
    for (const auto& [name, value] : currents) {
        if (name.size() > kLongestName) {
            ++left;
            continue;
        }
        out += 'P';
        out += static_cast<char>(name.size());
        out += name;
        putReal(out, value);
    }
    if (skipped)
        *skipped = left;
    platform::AtomicFileWriter writer(target);
    // Nothing counts as written until the commit succeeds; either failure returns the writer's own
    // message.
    if (!writer.write(out) || !writer.commit()) {
        if (error)
            *error = writer.error();
        return false;
    }
    return true;
}

// Starts the program and stays until it ends, is cancelled or runs out of time. The outcome's
// status says which, and the output is the log's text.
runOutcome runBatch(const runRequest& request) {
    runOutcome outcome;
    if (request.program.empty()) {
        outcome.status = runStatus::noProgram;
        return outcome;
    }
    std::error_code ec;
    fs::remove(request.raw, ec); // a raw file of an earlier run is no result of this one
    fs::remove(request.log, ec);
    platform::ProcessOptions options;
    // The call must return at once so that the loop below can watch for cancelling and for the
    // deadline.
    options.wait = false;
    options.workingDirectory = request.circuit.parent_path();
    const platform::ProcessResult started =
        platform::runProcess({request.program, "-b", "-D", "ngbehavior=ps", "-o", request.log.string(), "-r",
                              request.raw.string(), request.circuit.string()},
                             options);
    // The ok flag is dropped on purpose: a log that was never created simply reads as empty.
    auto readLog = [&] {
        bool ok = false;
        return readWhole(request.log, ok);
    };
    if (!started.started) {
        outcome.status = runStatus::missingProgram;
        outcome.error = started.error;
        return outcome;
    }
    const auto step = std::chrono::milliseconds(50);
    // A steady clock keeps changes of the system time from shortening or stretching the limit.
    const auto deadline = std::chrono::steady_clock::now() + request.timeLimit;
    for (;;) {
        // Polling comes first, so a program that has already ended is judged by its exit code even
        // when the deadline has passed or a cancel has arrived.
        if (const std::optional<int> code = platform::pollProcess(started.pid)) {
            outcome.exitCode = *code;
            break;
        }
        const bool stop = request.cancelled && request.cancelled();
        if (stop || std::chrono::steady_clock::now() >= deadline) {
            outcome.exitCode = platform::stopProcess(started.pid);
            outcome.status = stop ? runStatus::cancelled : runStatus::timedOut;
            outcome.output = readLog();
            return outcome;
        }
        // The caller may supply its own way to wait; either way the next poll comes about 50 ms
        // later.
        if (request.pause)
            request.pause(step);
        else
            std::this_thread::sleep_for(step);
    }
    // Read before the status is chosen, since the test for a missing program needs to know that
    // the log is empty. Because the old raw file was removed at the start, one that exists now
    // goes with this run, and finished requires it together with exit code 0.
    outcome.output = readLog();
    // A program that the loader could not run ends with 127 before it writes anything.
    if (outcome.exitCode == 127 && outcome.output.empty() && !fs::exists(request.raw, ec))
        outcome.status = runStatus::missingProgram;
    else
        outcome.status = outcome.exitCode == 0 && fs::is_regular_file(request.raw, ec) ? runStatus::finished
                                                                                       : runStatus::failed;
    return outcome;
}

namespace {

// The pin currents the plot does not hold: the control pins of the voltage-controlled sources,
// and the pins of blocks netlisted flat (named through the design's alias file).
std::vector<std::pair<std::string, double>> currentsBesides(const rawPlot& op, const std::string& circuit,
                                                            const std::string& netlist,
                                                            const fs::path& stem) {
    std::vector<std::vector<std::string>> elements = topLevelElements(toBatchDialect(circuit));
    // The comment line in front takes the place of the title, which SPICE expects as a circuit's
    // first line, so the netlist's first element is not lost to it.
    for (std::vector<std::string>& e : topLevelElements("*\n" + toBatchDialect(netlist)))
        elements.push_back(std::move(e));
    std::vector<std::pair<std::string, double>> more = controlPinCurrents(elements);
    aliasMapper aliases;
    const fs::path aliasFile = fs::path(stem).concat(".als");
    std::error_code ec;
    if (fs::is_regular_file(aliasFile, ec) && aliases.openAliasFile(aliasFile.string(), "r")) {
        // The block pins are worked out from currents already known, so the control pin currents
        // join those of the plot before the lookup.
        std::vector<std::pair<std::string, double>> known = pinCurrents(op);
        known.insert(known.end(), more.begin(), more.end());
        for (auto& block : blockPinCurrents(aliases, elements, known))
            more.push_back(std::move(block));
    }
    return more;
}

} // namespace

// Fills in the request's circuit, log and raw paths itself, replacing what the caller put there.
// Each failure returns early with a status or problem that describeRun can word.
circuitRun simulateCircuit(const fs::path& circuit, runRequest request) {
    circuitRun result;
    fs::path stem = circuit;
    stem.replace_extension();
    // Suffixes are appended instead of replacing an extension, so dots in the name survive:
    // "amp.v2.cir" has the stem "amp.v2" and the netlist "amp.v2.net".
    const fs::path netlist = fs::path(stem).concat(".net");
    // The simulator gets a rewritten copy under its own name; the user's circuit file stays as it
    // is.
    request.circuit = fs::path(stem).concat(".batch.cir");
    request.log = result.output = fs::path(stem).concat(".out");
    request.raw = result.raw = fs::path(stem).concat(".raw");
    result.bias = fs::path(stem).concat(".1op");
    bool ok = false;
    const std::string text = readWhole(circuit, ok);
    if (!ok || text.empty()) {
        result.run.status = runStatus::failed;
        result.problem = "The circuit file " + circuit.string() + " cannot be read.";
        return result;
    }
    std::error_code ec;
    const std::string included = fs::exists(netlist, ec) ? readWhole(netlist, ok) : std::string();
    platform::AtomicFileWriter copy(request.circuit);
    std::vector<std::string> notRun;
    if (!copy.write(runnableCircuit(text, netlist.filename().string(), included, &notRun)) ||
        !copy.commit()) {
        result.run.status = runStatus::failed;
        result.problem = "The circuit cannot be written for the simulator: " + copy.error();
        return result;
    }
    // Set before the run, so the warning is there even when the run fails.
    result.notRun = notRunWarning(notRun, request.program);
    result.run = runBatch(request);
    if (result.run.status != runStatus::finished)
        return result;
    const std::vector<rawPlot> plots = readRawFile(readWhole(result.raw, ok), &result.problem);
    const rawPlot* op = findPlot(plots, "Operating Point");
    if (!op) {
        // A message from the raw reader is more exact and is kept; the general one is used only
        // without it.
        if (result.problem.empty())
            result.problem = "The simulator's results hold no bias point.";
        return result;
    }
    // The reader may have complained about a later plot; with the operating point found, that is
    // no longer a problem.
    result.problem.clear();
    const std::vector<std::pair<std::string, double>> more = currentsBesides(*op, text, included, stem);
    result.fourier = fourierResults(result.run.output);
    // Tells a missing result from one never requested.
    if (asksForFourier(text) && result.fourier.empty())
        result.fourierProblem =
            "The Fourier analysis asked for (.four) gave no result: see the simulator's output " +
            result.output.string() + ".";
    std::string error;
    result.biasWritten = writeBiasPointFile(result.bias, *op, &error, &result.skippedNames, more);
    if (!result.biasWritten)
        result.problem = "The bias point cannot be written to " + result.bias.string() + ": " + error;
    return result;
}

// Empty text means there is nothing to report.
std::string describeRun(const circuitRun& run, const std::string& program) {
    std::string text;
    switch (run.run.status) {
    case runStatus::finished:
        if (run.biasWritten)
            return {};
        return run.problem;
    case runStatus::noProgram:
        return "No simulator program is set (SIMULATORPROGRAM).";
    case runStatus::missingProgram:
        return "The simulator \"" + program +
               "\" cannot be started: " + (run.run.error.empty() ? "program not found" : run.run.error);
    case runStatus::cancelled:
        return "The simulation was cancelled.";
    case runStatus::timedOut:
        text = "The simulator did not finish within the time limit and was stopped.";
        break;
    case runStatus::failed:
        // Failures before the start, such as an unreadable circuit, carry their own problem text;
        // otherwise the exit code and the end of the output have to explain.
        if (!run.problem.empty())
            return run.problem;
        text = "The simulator ended with errors (exit code " + std::to_string(run.run.exitCode) + ").";
        break;
    }
    const std::string tail = outputTail(run.run.output);
    return tail.empty() ? text : text + "\n\n" + tail;
}

// Returns the last lines without their closing line ends, or the whole text when it has fewer.
std::string outputTail(std::string_view output, size_t lines) {
    size_t at = output.size();
    while (at > 0 && (output[at - 1] == '\n' || output[at - 1] == '\r'))
        --at;
    const size_t end = at;
    size_t count = 0;
    while (at > 0) {
        // Scans backwards and stops just after the newline that precedes the wanted lines: with
        // lines = 2, "a\nb\nc\n" stops at the second newline met and gives "b\nc".
        if (output[at - 1] == '\n' && ++count == lines)
            break;
        --at;
    }
    return std::string(output.substr(at, end - at));
}

} // namespace capture::simrun
