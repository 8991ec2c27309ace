// The simulator commands of the analysis set-ups.

#include "capture/simulation/analysis_set.h"

#include <strings.h>

#include "capture/message_log.h"
#include "capture/netlist/alias_mapper.h"
#include "capture/simulation/simulator_lines.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <utility>

namespace capture {

namespace {

// Together with the "+ " prefix this fills exactly kLineWidth (2 + 78 = 80), so a value that
// passes the check in append() always fits on a continuation line of its own. Change the two
// constants together.
constexpr size_t kLongestValue = 78;
constexpr size_t kLineWidth = 80;

void reportCommand(int code, const std::string& extra, messageLog* log) {
    logErrHandler::report(code, extra.c_str(), nullptr, -1, 0, 0, log, false);
}

// A value a sweep or a time takes: a number with an optional exponent and a unit or scale
// suffix ("1.00K", "10ns", "1e-3"), or an expression in braces.
bool isSimulatorNumber(const std::string& v) {
    // Only the outer braces are looked at; the expression between them is passed on unchecked.
    if (v.size() >= 2 && v.front() == '{' && v.back() == '}')
        return true;
    size_t i = 0;
    if (i < v.size() && (v[i] == '+' || v[i] == '-'))
        ++i;
    // Counts digits on both sides of the point, so "5", "5." and ".5" pass, while "", "-" and "."
    // end with a count of zero and are refused.
    size_t digits = 0;
    while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i])))
        ++i, ++digits;
    if (i < v.size() && v[i] == '.') {
        ++i;
        while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i])))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i + 1 < v.size() && (v[i] == 'e' || v[i] == 'E') &&
        (std::isdigit(static_cast<unsigned char>(v[i + 1])) || v[i + 1] == '-' || v[i + 1] == '+')) {
        // The exponent is consumed only when a digit follows the optional sign. In "1e-3" i moves
        // past the 3; in "1e-" it stays on the 'e', which the suffix loop then takes as a letter,
        // and the leftover '-' makes the value fail.
        size_t j = i + 1;
        if (v[j] == '-' || v[j] == '+')
            ++j;
        if (j < v.size() && std::isdigit(static_cast<unsigned char>(v[j]))) {
            i = j;
            while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i])))
                ++i;
        }
    }
    // Any run of letters is accepted as a suffix, without comparing it with known units: "10ns"
    // and "1.00K" pass, but "10 ns" stops at the blank and fails.
    while (i < v.size() && std::isalpha(static_cast<unsigned char>(v[i])))
        ++i;
    return i == v.size();
}

// A command line built value by value: values are joined by blanks and the line continues on
// a "+ " line before it would pass 80 characters.
class commandLine {
public:
    // The keyword is copied into text_, so a caller may pass the c_str() of a temporary. The
    // pending line reaches `out` only when append() wraps it or finish() is called; a caller that
    // returns early on an error therefore leaves that pending line unwritten.
    commandLine(std::string& out, const char* keyword, messageLog* log) : out_(out), text_(keyword), log_(log) {
        length_ = text_.size();
    }
    // 0, or 2920 (empty), 2919 (too long): the command then stops.
    int append(const std::string& value) {
        if (value.empty()) {
            reportCommand(ancode::missingField, "", log_);
            return ancode::missingField;
        }
        if (value.size() > kLongestValue) {
            reportCommand(ancode::lineTooLong, "", log_);
            return ancode::lineTooLong;
        }
        // The extra 1 is the joining blank. With 70 characters pending, a 9-character value gives
        // exactly 80 and stays on the line; a 10-character one gives 81, so the pending line is
        // written out and the value starts a "+ " line, whose own size becomes the new length.
        length_ += value.size() + 1;
        if (length_ > kLineWidth) {
            out_ += text_ + "\n";
            text_ = "+ " + value;
            length_ = text_.size();
        } else {
            text_ += " " + value;
        }
        return 0;
    }
    // A value that must be a number: 2920 with the value when it is not one.
    int appendNumber(const std::string& value, const char* what) {
        // An empty value skips this test on purpose: append() reports it as a missing field, so it
        // gets one message and not a complaint about a bad number.
        if (!value.empty() && !isSimulatorNumber(value)) {
            reportCommand(ancode::missingField, "\"" + value + "\" is not a number (" + what + ")", log_);
            return ancode::missingField;
        }
        return append(value);
    }
    void finish() { out_ += text_ + "\n"; }

private:
    std::string& out_;
    std::string text_;
    size_t length_ = 0;
    messageLog* log_;
};

// Zero means success. Later failures never replace an earlier one, so the caller gets the code of
// the first problem while the work goes on.
void keepFirst(int& first, int code) {
    if (!first)
        first = code;
}

// The netlist name of a device, or empty (reported as 2840 with the context).
std::string deviceName(const std::string& name, const aliasMapper& aliases, const char* context, int& first,
                       messageLog* log) {
    // On failure the empty result is the only sign at the call itself; the code is merged into
    // `first`, which may already hold an earlier one. Callers test the string or `first`,
    // depending on whether they can go on without the name.
    if (auto device = aliases.mapAliasName(name))
        return *device;
    reportCommand(ancode::noSource, "\"" + name + "\" " + context, log);
    keepFirst(first, ancode::noSource);
    return {};
}

// An output variable in netlist names; the code is reported with the context and kept.
std::string outputVariable(const std::string& expression, const aliasMapper& aliases, const char* context,
                           const std::string& shown, int& first, messageLog* log) {
    std::string translated;
    // A non-zero code does not stop the caller: the string is returned as the mapper left it, and
    // the failure travels in `first`.
    if (int rc = aliases.mapExpression(expression, translated)) {
        reportCommand(rc, std::string(context) + " \"" + shown + "\"", log);
        keepFirst(first, rc);
    }
    return translated;
}

// Splits at blanks only, so a tab stays inside a word. Runs of blanks, leading and trailing ones
// included, give no empty words: " V(a)  V(b) " yields two.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    size_t i = 0;
    while ((i = text.find_first_not_of(' ', i)) != std::string::npos) {
        size_t end = text.find(' ', i);
        out.push_back(text.substr(i, end == std::string::npos ? std::string::npos : end - i));
        if (end == std::string::npos)
            break;
        i = end;
    }
    return out;
}

// Numbering of the DC and parametric sweeps: 0, 1, 2, with 3 (a value list) giving no word. The AC
// sweep counts differently, with 2 for OCT and 3 for DEC, so this function cannot serve it.
const char* sweepWord(int type) { return type == 0 ? "LIN" : type == 1 ? "OCT" : type == 2 ? "DEC" : ""; }

// One DC or parametric sweep line after its start text; 0 or the first code.
int writeSweep(std::string& out, std::string line, const sweepBlock& b, const aliasMapper& aliases, bool parametric,
               messageLog* log) {
    int first = 0;
    const std::string word = sweepWord(b.sweepType);
    // The variable kind decides which text fields name the swept quantity: kinds 0 and 2 take a
    // device from text[0] and translate it, 1 needs no field, 3 takes text[1] to text[3], and 4
    // takes text[0] untranslated.
    if (b.variableKind == 0 || b.variableKind == 2) {
        const std::string source =
            deviceName(b.text[0], aliases, parametric ? " (Parametric Analysis)" : "(DC Sweep)", first, log);
        line += word + " " + source + " ";
    } else if (b.variableKind == 1) {
        line += word + " TEMP ";
    } else if (b.variableKind == 3) {
        line += word + " " + b.text[1] + " " + b.text[2] + (parametric ? " (" : "(") + b.text[3] + ") ";
    } else if (b.variableKind == 4) {
        line += word + " PARAM " + b.text[0] + " ";
    }
    // A value list uses text[7] alone, as entered, and ignores the three range fields. For a
    // temperature sweep over "0 27 125" the output is ".DC  TEMP LIST " followed by "+ 0 27 125".
    if (b.sweepType == 3) {
        out += line + "LIST \n+ " + b.text[7] + "\n";
        return first;
    }
    // The range fields are checked before anything is appended, so a bad number leaves `out`
    // untouched. The first bad field ends the check, and an earlier device-name code still takes
    // precedence as the answer.
    for (size_t i = 4; i <= 6; ++i)
        if (!isSimulatorNumber(b.text[i])) {
            reportCommand(ancode::missingField,
                          b.text[i].empty() ? std::string()
                                            : "\"" + b.text[i] + "\" is not a number (" +
                                                  (parametric ? "Parametric Analysis" : "DC Sweep") + ")",
                          log);
            return first ? first : ancode::missingField;
        }
    out += line + b.text[4] + " " + b.text[5] + " " + b.text[6] + " \n";
    return first;
}

} // namespace

int analysisSet::writeNetlistCommands(std::string& out, const aliasMapper& aliases, messageLog* log) const {
    // Done before any command is built, since each step below may report a code.
    registerAnalysisStrings();
    int result = 0;
    // Each analysis runs as its own step: a return inside one lambda abandons only that analysis,
    // and the following ones are still written.
    auto step = [&result](int code) { keepFirst(result, code); };

    // AC sweep and noise.
    if (ac.enabled)
        step([&] {
            // Here 2 is OCT, 3 is DEC and anything else LIN, unlike sweepWord(). The sweep word is
            // part of the keyword, so it counts towards the line width from the start.
            commandLine line(out, (std::string(".ac ") + (ac.sweepType == 2   ? "OCT"
                                                           : ac.sweepType == 3 ? "DEC"
                                                                               : "LIN"))
                                      .c_str(),
                             log);
            for (size_t i = 0; i < 3; ++i)
                if (int rc = line.appendNumber(ac.text[i], "AC Sweep"))
                    return rc;
            line.finish();
            // Noise is reached only after the AC line has been finished, so a bad AC field or a
            // disabled AC sweep also leaves out ".noise".
            if (!ac.noiseEnabled)
                return 0;
            int first = 0;
            commandLine noise(out, ".noise", log);
            // Appending an empty value is the way to report the missing field and get its code in
            // one call.
            if (ac.text[3].empty() || ac.text[4].empty())
                return noise.append({});
            if (int rc = noise.append(
                    outputVariable(ac.text[3], aliases, "Noise: bad output variable", ac.text[3], first, log)))
                return rc;
            const std::string source = deviceName(ac.text[4], aliases, "(Noise Analysis)", first, log);
            // An untranslated source was already reported by deviceName(); appending its empty
            // name would report it a second time.
            if (!source.empty())
                if (int rc = noise.append(source))
                    return rc;
            if (!ac.text[5].empty())
                if (int rc = noise.append(ac.text[5]))
                    return rc;
            noise.finish();
            return first;
        }());

    // DC sweep.
    if (dc.primary.enabled) {
        step(writeSweep(out, ".DC ", dc.primary, aliases, false, log));
        if (dc.nested.enabled)
            step(writeSweep(out, "+ ", dc.nested, aliases, false, log));
    }

    // Transient and Fourier.
    if (tran.enabled)
        step([&] {
            // The bias detail is joined to the keyword, not appended as a value, because append()
            // would put a blank before it.
            commandLine line(out, tran.detailedBias ? ".tran/OP" : ".tran", log);
            if (int rc = line.appendNumber(tran.text[0], "Transient"))
                return rc;
            if (int rc = line.appendNumber(tran.text[1], "Transient"))
                return rc;
            // These values are positional. When only text[3] is given, a "0" must hold the place
            // of text[2]: fields "10n", "1u", "", "1n" become ".tran 10n 1u 0 1n". Without it "1n"
            // would be read as the third value.
            if (!tran.text[2].empty() || !tran.text[3].empty())
                if (int rc = line.appendNumber(tran.text[2].empty() ? "0" : tran.text[2], "Transient"))
                    return rc;
            if (!tran.text[3].empty())
                if (int rc = line.appendNumber(tran.text[3], "Transient"))
                    return rc;
            // The result can be ignored: the word is neither empty nor too long, the two cases in
            // which append() fails.
            if (tran.skipBias)
                line.append("SKIPBP");
            line.finish();
            if (!tran.fourierEnabled)
                return 0;
            int first = 0;
            commandLine four(out, ".four", log);
            if (int rc = four.appendNumber(tran.text[4], "Fourier"))
                return rc;
            if (!tran.text[6].empty())
                if (int rc = four.append(tran.text[6]))
                    return rc;
            // Each output is translated and appended separately, so a long list can wrap between
            // outputs. A failed translation is reported with that one word, not with the whole
            // list.
            for (const std::string& w : words(tran.text[5]))
                if (int rc = four.append(
                        outputVariable(w, aliases, "Fourier: bad output variable", w, first, log)))
                    return rc;
            four.finish();
            return first;
        }());

    // Monte Carlo and worst case.
    if (mc.number[0])
        step([&] {
            int first = 0;
            // Exactly 2 selects Monte Carlo; any other value gives a worst-case run. The same flag
            // later picks which set of fields forms the continuation lines.
            const bool monteCarlo = mc.number[1] == 2;
            std::string line = monteCarlo ? ".MC " + std::to_string(std::atoi(mc.text[0].c_str())) + " " : ".WCASE ";
            // Slot 0 is a placeholder so that the stored number indexes the table directly; the
            // range test below keeps other numbers from reading outside it.
            static const char* const analyses[] = {"", "AC ", "DC ", "TRAN "};
            if (mc.number[2] >= 1 && mc.number[2] <= 3)
                line += analyses[mc.number[2]];
            line += outputVariable(mc.text[1], aliases, "MC/Worst Case: bad output variable", mc.text[1], first, log);
            static const char* const functions[] = {"", " YMAX", " MAX", " MIN", " RISE_EDGE ", " FALL_EDGE "};
            if (mc.number[3] >= 1 && mc.number[3] <= 5)
                line += functions[mc.number[3]];
            if (mc.number[3] == 4 || mc.number[3] == 5)
                line += mc.text[4];
            // One missing limit becomes "*", so a lower limit of "1u" alone gives " RANGE(1u,*)".
            // With both missing the clause is left out.
            if (!mc.text[2].empty() || !mc.text[3].empty())
                line += " RANGE(" + (mc.text[2].empty() ? "*" : mc.text[2]) + "," +
                        (mc.text[3].empty() ? "*" : mc.text[3]) + ")";
            out += line + "\n";
            std::string extra = "+ ";
            if (monteCarlo) {
                if (mc.number[4])
                    extra += " LIST";
                static const char* const outputs[] = {"", "", " OUTPUT ALL", " OUTPUT FIRST ", " OUTPUT EVERY ",
                                                      " OUTPUT RUNS "};
                if (mc.number[5] >= 2 && mc.number[5] <= 5) {
                    extra += outputs[mc.number[5]];
                    // Of the output choices, 3 to 5 need a value from text[6] and 2 (ALL) does
                    // not. Choice 3 with "5" gives "+  OUTPUT FIRST 5".
                    if (mc.number[5] > 2)
                        extra += mc.text[6];
                    out += extra + "\n";
                }
                if (!mc.text[5].empty())
                    out += "+ SEED=" + mc.text[5] + "\n";
            } else {
                if (mc.number[9])
                    extra += " LIST";
                if (mc.number[6])
                    extra += " OUTPUT ALL";
                static const char* const vary[] = {"", " VARY DEV", " VARY LOT", " VARY BOTH"};
                if (mc.number[7] >= 1 && mc.number[7] <= 3)
                    extra += vary[mc.number[7]];
                // One of the two words is always added, so the worst-case continuation line is
                // never empty and can be written without a test. LIST, VARY DEV and HI together
                // give "+  LIST VARY DEV HI".
                extra += mc.number[8] == 1 ? " HI" : " LOW";
                if (!mc.text[8].empty())
                    extra += " DEVICES " + mc.text[8];
                out += extra + "\n";
            }
            return first;
        }());

    // Save bias point.
    if (saveBias.number[0]) {
        const auto& t = saveBias.text;
        // One row per analysis. `file` and the second member of each pair are indexes into
        // saveBias.text, not values, so the rows must follow any change in the order of those
        // fields.
        struct biasFile {
            const char* analysis;
            size_t file;
            int noSubckt;
            std::vector<std::pair<const char*, size_t>> values;
        };
        const biasFile files[] = {
            {"DC", 1, saveBias.number[1], {{"TEMP", 4}, {"STEP", 2}, {"MCRUN", 3}, {"DC1", 5}, {"DC2", 6}}},
            {"OP", 8, saveBias.number[2], {{"TEMP", 11}, {"STEP", 9}, {"MCRUN", 10}}},
            {"TRAN", 12, saveBias.number[3], {{"TEMP", 15}, {"STEP", 13}, {"MCRUN", 14}}},
        };
        for (const biasFile& f : files) {
            // An empty file name switches off that analysis, whatever its other fields hold.
            if (t[f.file].empty())
                continue;
            out += ".SAVEBIAS \"" + t[f.file] + "\" " + f.analysis + "\n";
            if (f.noSubckt)
                out += "+ NOSUBCKT\n";
            // Index 12 identifies the TRAN row, the only one with a time. REPEAT is written only
            // along with a time, as in "+ TIME=1u REPEAT".
            if (f.file == 12 && !t[16].empty())
                out += "+ TIME=" + t[16] + (saveBias.number[4] ? " REPEAT\n" : "\n");
            for (const auto& [name, index] : f.values)
                if (!t[index].empty())
                    out += std::string("+ ") + name + "=" + t[index] + "\n";
        }
    }

    // Load bias point.
    if (loadBias.enabled)
        out += ".LOADBIAS \"" + loadBias.file + "\"\n";

    // Options.
    for (size_t i = 0; i < optionsSetup::kValued; ++i)
        if (options.set[i])
            out += std::string(".OPTIONS ") + optionsSetup::valuedNames[i] + "=" + options.value[i] + "\n";
    // A flag option has no value; its name alone is written, and a cleared flag writes nothing.
    for (size_t j = 0; j < optionsSetup::kFlags; ++j)
        if (options.flag[j])
            out += std::string(".OPTIONS ") + optionsSetup::flagNames[j] + "\n";

    // Parametric sweep.
    if (param.block.enabled)
        step(writeSweep(out, ".STEP ", param.block, aliases, true, log));

    if (temp.enabled)
        out += ".TEMP " + temp.list + "\n";

    // Transfer function: written only when both names translate.
    if (tf.enabled)
        step([&] {
            int first = 0;
            std::string output =
                outputVariable(tf.output, aliases, "Transfer Function: bad output variable", tf.output, first, log);
            // Tested after each translation and before `out` is touched, so a half-translated
            // command is never written, and a bad output variable hides any problem with the
            // source.
            if (first)
                return first;
            std::string source = deviceName(tf.source, aliases, "(Transfer Function)", first, log);
            if (first)
                return first;
            out += ".TF " + output + " " + source + "\n";
            return 0;
        }());

    if (op.enabled)
        out += ".OP \n";

    // Sensitivity.
    if (sens.enabled)
        step([&] {
            commandLine line(out, ".sens", log);
            const std::vector<std::string> list = words(sens.outputs);
            if (list.empty())
                return line.append({});
            int first = 0;
            // The message shows the whole output list, so it is given once, for the first bad
            // word; the loop still goes through the remaining words.
            bool reported = false;
            for (const std::string& w : list) {
                std::string translated;
                if (int rc = aliases.mapExpression(w, translated)) {
                    if (!reported)
                        reportCommand(rc, "Sensitivity Analysis: bad output variable \"" + sens.outputs + "\"", log);
                    reported = true;
                    keepFirst(first, rc);
                }
                if (int rc = line.append(translated))
                    return rc;
            }
            line.finish();
            return first;
        }());

    // Library and include files, through the writer of include lines, which cuts a long file
    // name onto continuation lines as it does for the netlist's own include lines.
    for (const auto& [command, names] :
         {std::pair{".INC", &incl.includes}, std::pair{".LIB", &incl.libraries},
          std::pair{".STMLIB", &incl.stimulusLibraries}})
        for (const std::string& name : *names)
            keepFirst(result, writeCommandLine(out, std::string(command) + " \"" + name + "\"\n"));
    // A non-zero answer does not mean that `out` is empty: the commands written before and after
    // the failing one are in it.
    return result;
}

namespace {
// Names are matched without regard to case; a null or unknown name gives -1, which both callers
// below test before indexing.
int valuedOptionIndex(const char* name) {
    const auto& names = optionsSetup::valuedNames;
    for (size_t i = 0; i < names.size(); ++i)
        if (name && strcasecmp(names[i], name) == 0)
            return static_cast<int>(i);
    return -1;
}
} // namespace

// Returns the stored text even when the option's `set` mark is off; an empty answer can mean an
// unknown name or an empty value.
std::string optionValue(const optionsSetup& options, const char* name) {
    const int i = valuedOptionIndex(name);
    return i < 0 ? std::string() : options.value[size_t(i)];
}

// True only when the value changed. An unknown name and a text that differs only in case ("1K"
// against "1k") both answer false and leave the option, its `set` mark included, as it was.
bool setOptionValue(optionsSetup& options, const char* name, const std::string& text) {
    const int i = valuedOptionIndex(name);
    if (i < 0 || strcasecmp(options.value[size_t(i)].c_str(), text.c_str()) == 0)
        return false;
    options.value[size_t(i)] = text;
    // This mark, not the presence of a text, is what makes writeNetlistCommands() write the
    // option.
    options.set[size_t(i)] = true;
    return true;
}

// Masks 0, 1 and 2 are treated as old codes and spread over five groups of four bits, starting at
// bit 4; other masks pass unchanged. `legacy` matters only for mask 0, where 1 sets bit 0 of each
// group and anything else bit 1. The results are all above 2, so a second call changes nothing.
void convertLegacyCollection(int& mask, int& legacy) {
    if (mask == 1)
        mask = 0x444440;
    else if (mask == 2)
        mask = 0x888880;
    else if (mask == 0)
        mask = legacy == 1 ? 0x111110 : 0x222220;
    legacy = -1;
}

int analysisSet::probeCollectionMask() const {
    // The conversion writes to both arguments, so it works on copies and the stored settings stay
    // as they were.
    int mask = viewer.collectionMask, legacy = viewer.legacyCollection;
    convertLegacyCollection(mask, legacy);
    return mask;
}

std::string analysisSet::dataCollectionCommand() const {
    const int mask = probeCollectionMask();
    std::string command = viewer.csdf ? ".ULVIC/CSDF " : ".ULVIC ";
    bool any = false;
    static const char* const categories[] = {"V", "I", "W", "D", "NOISE"};
    for (int c = 0; c < 5; ++c) {
        // Category c sits in bits 4(c+1) to 4(c+1)+3: V in bits 4 to 7, NOISE in bits 20 to 23.
        // Bit 0 of a group wins over bit 1. Mask 0x222220 gives 2 in each group, hence
        // "V(alias(*)) I(alias(*))" and so on.
        const int group = (mask >> (4 * (c + 1))) & 0xF;
        if (group & 1)
            command += std::string(categories[c]) + "(*) ", any = true;
        else if (group & 2)
            command += std::string(categories[c]) + "(alias(*)) ", any = true;
    }
    // A mask with neither low bit in any group, such as 0x444440, gives an empty string and not a
    // command without arguments.
    return any ? command + "\n" : std::string();
}

} // namespace capture
