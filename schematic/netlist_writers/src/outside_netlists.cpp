/*
 * Writes netlists in the text formats of several board layout programs. A format supplies the
 * steps that differ, such as name checks, header, parts, nets and trailer, as methods that append
 * to one output string. The simpler formats hand printf patterns to shared helpers, while others
 * build their connection, pin or attribute lines themselves. Parts and nets arrive as trees that
 * are already grouped by package reference and net name, so the methods mostly walk them in order.
 */
#include "capture/netlist_writers/outside_netlists.h"

#include "capture/name_stepping.h"
#include "capture/netlist/name_rules.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_status.h"
#include "capture/netlist_writers/writer_messages.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace capture {

namespace layoutnames {

// Returns 0 when the text may stand as it is and 1 when it may not. With a limit of 6, "U12"
// passes, while "1U", "U_1" and "CONN100" fail for the leading digit, the underscore and the
// length of 7.
int letterStart(const std::string& text, size_t maxLength) {
    // The casts to unsigned char matter because isalpha and isalnum are undefined for negative
    // char values.
    if (text.empty() || text.size() > maxLength || !std::isalpha(static_cast<unsigned char>(text[0])))
        return 1;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return 1;
    return 0;
}

// Looser than the designator check, with the same 0 and 1 results. Only length and the barred
// characters count, so "+5V" passes and "A B" fails for its blank.
int plainNetName(const std::string& text, size_t maxLength) {
    if (text.empty() || text.size() > maxLength)
        return 1;
    return text.find_first_of("^[]&* {}()@?=\\") == std::string::npos ? 0 : 1;
}

} // namespace layoutnames

namespace {

// The part lines of the simple formats: the pattern with the package reference and the
// component text in the order given.
enum class partOrder { keyFirst, componentFirst };

// The pattern must hold exactly two string conversions. The compiler's check of non-literal
// formats is switched off here, so a wrong pattern would go unnoticed until it runs.
void writeSimplePartLines(std::string& out, const layoutPartTree& parts, const char* pattern, partOrder order) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    for (const auto& [key, entry] : parts) {
        const std::string component = entry.component.value_or("");
        const std::string& first = order == partOrder::keyFirst ? entry.key : component;
        const std::string& second = order == partOrder::keyFirst ? component : entry.key;
        // The first call only measures. The buffer gets one byte more for the terminating zero
        // that snprintf writes, and the resize drops it again, so component texts of any length
        // fit. A negative result from a failed format adds an empty line.
        const int n = std::snprintf(nullptr, 0, pattern, first.c_str(), second.c_str());
        std::string line(static_cast<size_t>(std::max(n, 0)) + 1, '\0');
        std::snprintf(line.data(), line.size(), pattern, first.c_str(), second.c_str());
        line.resize(static_cast<size_t>(std::max(n, 0)));
        out += line;
    }
#pragma GCC diagnostic pop
}

const char* const kScicardsMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                       "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Blank- and tab-separated tokens; double quotes group a token that holds blanks.
std::vector<std::string> libraryLineTokens(const std::string& text) {
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i >= text.size())
            break;
        std::string token;
        if (text[i] == '"') {
            const size_t close = text.find('"', i + 1);
            token = text.substr(i + 1, (close == std::string::npos ? text.size() : close) - i - 1);
            i = close == std::string::npos ? text.size() : close + 1;
        } else {
            while (i < text.size() && text[i] != ' ' && text[i] != '\t')
                token += text[i++];
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

} // namespace

// ---- PADS ----

int padsNetlist::checkRefdes(const std::string& text) { return layoutnames::letterStart(text, 6); }
int padsNetlist::checkNetName(const std::string& text) { return layoutnames::plainNetName(text, 12); }
int padsNetlist::writeHeader(std::string& out, const flatConnectorList&) {
    out += "*PADS-PCB*\n";
    return 0;
}
int padsNetlist::beginParts(std::string& out) {
    out += "*Part*\n";
    return 0;
}
int padsNetlist::writeParts(std::string& out, layoutPartTree& parts) {
    writeSimplePartLines(out, parts, "%-12s %s\n", partOrder::keyFirst);
    return 0;
}
int padsNetlist::beginNets(std::string& out) {
    out += "*Net*\n";
    return 0;
}
int padsNetlist::writeNets(std::string& out, layoutNetTree& nets, netList&) {
    writeNetLines(out, nets, "*Signal*    %s\n", "%s.%s", nullptr);
    return 0;
}
int padsNetlist::writeTrailer(std::string& out) {
    out += "*End*\n";
    return 0;
}

// ---- P-CAD ----

int pcadNetlist::checkNetName(const std::string& text) {
    // The equals sign and the semicolon delimit the net entries this format writes, so a name
    // holding one would split its own entry.
    if (text.empty() || text.size() > 24)
        return 1;
    return text.find_first_of("$=%;") == std::string::npos ? 0 : 1;
}
int pcadNetlist::writeHeader(std::string& out, const flatConnectorList&) {
    out += formatMessage("BOARD = %s.pcb;\n\n", designBaseName().c_str());
    return 0;
}
int pcadNetlist::beginParts(std::string& out) {
    out += "PARTS\n\n";
    return 0;
}
int pcadNetlist::writeParts(std::string& out, layoutPartTree& parts) {
    writeSimplePartLines(out, parts, "%s = %s;\n", partOrder::componentFirst);
    return 0;
}
int pcadNetlist::beginNets(std::string& out) {
    out += "\nNETS\n\n";
    return 0;
}
int pcadNetlist::writeNets(std::string& out, layoutNetTree& nets, netList&) {
    writeNetLines(out, nets, "%s = ", "%s/%s \n", ";\n");
    return 0;
}

// ---- Protel and Tango ----

int protelNetlist::checkRefdes(const std::string& text) { return layoutnames::letterStart(text, 12); }
int protelNetlist::checkNetName(const std::string& text) { return layoutnames::plainNetName(text, 20); }
int protelNetlist::writeParts(std::string& out, layoutPartTree& parts) {
    // The pattern comes from partPattern() instead of a literal, and whatever it returns has to
    // take the reference first and the component second.
    writeSimplePartLines(out, parts, partPattern(), partOrder::keyFirst);
    return 0;
}
int protelNetlist::writeNets(std::string& out, layoutNetTree& nets, netList&) {
    writeNetLines(out, nets, "(\n%s\n", "%s-%s\n", ")\n");
    return 0;
}

// ---- CADSTAR ----

int cadsNetlist::checkRefdes(const std::string& text) { return layoutnames::letterStart(text, 6); }
int cadsNetlist::checkNetName(const std::string& text) {
    // A leading dollar sign is barred here only; elsewhere in the name it passes, because the
    // shared check does not list it.
    if (!text.empty() && text[0] == '$')
        return 1;
    return layoutnames::plainNetName(text, 12);
}
int cadsNetlist::writeHeader(std::string& out, const flatConnectorList&) {
    out += ".csp 23\n";
    return 0;
}
int cadsNetlist::writeParts(std::string& out, layoutPartTree& parts) {
    out += ".ifl\nmyfile.ind\n/.cpi\n";
    // The parts are walked twice, once for each section. A component "7400:DIP14" gives "7400"
    // here and "DIP14" in the second pass. Without a colon both sections carry the whole text,
    // since substr with npos as its length takes everything.
    for (const auto& [key, entry] : parts) {
        const std::string component = entry.component.value_or("");
        out += formatMessage("/%-12s %s\n", entry.key.c_str(), component.substr(0, component.find(':')).c_str());
    }
    out += ".eod\n.pcb\n.com\n";
    for (const auto& [key, entry] : parts) {
        const std::string component = entry.component.value_or("");
        const size_t colon = component.find(':');
        out += formatMessage("%-12s L %s\n", entry.key.c_str(),
                             colon == std::string::npos ? component.c_str() : component.c_str() + colon + 1);
    }
    return 0;
}
int cadsNetlist::beginNets(std::string& out) {
    out += ".con\n";
    return 0;
}
int cadsNetlist::writeNets(std::string& out, layoutNetTree& nets, netList&) {
    for (const auto& [name, entry] : nets) {
        const auto& pins = entry.net->pinEntries;
        // A connection needs two ends, so nets with fewer than two pins leave no trace in the
        // output, not even their name.
        if (pins.size() < 2)
            continue;
        out += formatMessage("\"%s\"\n", name.c_str());
        // Joins each pin to the next one, so n pins give n - 1 lines: U1 1, U2 3 and U3 5 become
        // "U1 1  U2 3" and "U2 3  U3 5".
        for (size_t i = 0; i + 1 < pins.size(); ++i)
            out += formatMessage("%s %s  %s %s\n", pins[i].partName.c_str(), pins[i].pinName.c_str(),
                                 pins[i + 1].partName.c_str(), pins[i + 1].pinName.c_str());
    }
    return 0;
}
int cadsNetlist::writeTrailer(std::string& out) {
    out += ".eod\n";
    return 0;
}

// ---- SciCards ----

namespace {
// Also refuses names made of digits alone: "123" fails where "N123" passes.
int scicardsName(const std::string& text, size_t maxLength) {
    if (text.empty() || text.size() > maxLength)
        return 1;
    if (text.find_first_of("\\:{}|,^.") != std::string::npos)
        return 1;
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })
               ? 1
               : 0;
}
} // namespace

int scicardsNetlist::checkRefdes(const std::string& text) { return scicardsName(text, 32); }
int scicardsNetlist::checkNetName(const std::string& text) { return scicardsName(text, 16); }
int scicardsNetlist::writeHeader(std::string& out, const flatConnectorList&) {
    const std::tm now = localNow();
    out += formatMessage("H1 %-2d-%-3s-%-2d %-2d.%-2d\n", now.tm_mday, kScicardsMonths[now.tm_mon % 12], now.tm_year,
                         now.tm_hour, now.tm_min);
    return 0;
}
int scicardsNetlist::beginParts(std::string& out) {
    std::string folder = settings_.currentDirectory;
    if (folder.empty()) {
        // On failure this overload returns an empty path instead of throwing, and the line then
        // ends without a folder.
        std::error_code ec;
        folder = std::filesystem::current_path(ec).string();
    }
    // A folder holding a colon, such as one with a drive letter, is replaced by the current
    // directory's short form.
    if (folder.find(':') != std::string::npos)
        folder = ".";
    out += formatMessage("L1 1 page1 %s\n", folder.c_str());
    return 0;
}
int scicardsNetlist::writeParts(std::string& out, layoutPartTree& parts) {
    for (const auto& [key, entry] : parts) {
        // The package type below is read from the first part, and front() on an empty list would
        // be undefined.
        if (entry.parts.empty())
            continue;
        out += formatMessage("P1 %s %s\n", entry.component.value_or("").c_str(), entry.key.c_str());
        if (auto type = entry.parts.front()->attribute("PKGTYPE")) {
            // An empty answer from the map means there is no replacement, and the attribute's own
            // value is written.
            std::string mapped = partMap_.valueOf(*type);
            out += formatMessage("P4 %s %s\n", entry.key.c_str(), (mapped.empty() ? *type : mapped).c_str());
        }
        struct gatheredPin {
            std::string number;
            std::string net;
        };
        // Several parts can share one package and repeat its pins, so the pins are gathered over
        // all of them and each number is kept once, with the net seen first.
        std::vector<gatheredPin> pins;
        for (const flatPart* part : entry.parts)
            for (const pinGroup& group : part->groups)
                for (const memberPin& pin : group.members) {
                    // An unconnected pin is kept with an empty net name and still gets its N1
                    // line.
                    const std::string net = pin.ref && pin.ref->net ? pin.ref->net->storedName() : std::string();
                    auto same = std::find_if(pins.begin(), pins.end(),
                                             [&](const gatheredPin& g) { return g.number == pin.pinNumber; });
                    // A pin on two nets has failed the run already (the common writer's check).
                    if (same == pins.end())
                        pins.push_back({pin.pinNumber, net});
                }
        // Natural order puts pin 2 before pin 10, which a plain string comparison would reverse.
        std::stable_sort(pins.begin(), pins.end(), [](const gatheredPin& a, const gatheredPin& b) {
            return naturalCompare(a.number.c_str(), b.number.c_str()) < 0;
        });
        for (const gatheredPin& p : pins)
            out += formatMessage("N1 %s %s %s\n", entry.key.c_str(), p.number.c_str(), p.net.c_str());
    }
    return 0;
}

// ---- Wendaro ----

int wendaroNetlist::checkRefdes(const std::string& text) { return layoutnames::letterStart(text, 39); }
int wendaroNetlist::checkNetName(const std::string& text) { return layoutnames::plainNetName(text, 39); }
int wendaroNetlist::writeHeader(std::string& out, const flatConnectorList&) {
    out += "*Wendaro Netlist Version 16.6.0: Format 1.0\n";
    return 0;
}
int wendaroNetlist::writeHeaderInfo(std::string& out, int64_t timeStamp) {
    out += formatMessage("*timestamp: netlist %lld\n", static_cast<long long>(timeStamp));
    if (settings_.lastBackAnnotation)
        out += formatMessage("*timestamp: last backannotation %lld\n",
                             static_cast<long long>(*settings_.lastBackAnnotation));
    for (const std::string& line : settings_.libraryLines) {
        const size_t open = line.find('[');
        if (open == std::string::npos)
            continue;
        const size_t close = line.find(']', open);
        const size_t comma = line.find(',', open);
        // The comma has to lie inside the brackets. When the bracket is never closed, any comma
        // after it will do.
        if (comma == std::string::npos || (close != std::string::npos && comma > close))
            continue;
        const auto lineTokens = libraryLineTokens(line);
        const auto afterComma = libraryLineTokens(line.substr(comma + 1));
        if (lineTokens.empty() || afterComma.empty())
            continue;
        // Joins the first token of the line to the first one after the comma: "A" [x, "B"] gives
        // *localLib "AB".
        out += formatMessage("*localLib \"%s%s\"\n", lineTokens.front().c_str(), afterComma.front().c_str());
    }
    return 0;
}
int wendaroNetlist::writeParts(std::string& out, layoutPartTree& parts) {
    bool missing = false;
    for (const auto& [key, entry] : parts) {
        // The flag is shared by all parts and never reset in the loop, so one missing footprint is
        // enough for the warning status at the end.
        const std::string footprint = entryFootprint(entry, missing);
        out += formatMessage("*component %s %s %s\n", entry.component.value_or("").c_str(), footprint.c_str(),
                             entry.key.c_str());
        const auto x = entryAttribute(entry, "COMP_X");
        const auto y = entryAttribute(entry, "COMP_Y");
        // The coordinates go out as a pair: a part with only COMP_X=100 also gets COMP_Y=0.
        if (x || y) {
            out += formatMessage("@attribute COMP_X=%s\n", x.value_or("0").c_str());
            out += formatMessage("@attribute COMP_Y=%s\n", y.value_or("0").c_str());
        }
        for (const char* name : {"COMP_ANGLE", "COMP_LAYER", "COMP_FIXED", "VALUE", "TOLERANCE"})
            if (auto v = entryAttribute(entry, name))
                out += formatMessage("@attribute %s=%s\n", name, v->c_str());
    }
    return missing ? nlcode::warnings : 0;
}
int wendaroNetlist::writeNets(std::string& out, layoutNetTree& nets, netList& all) {
    int result = 0;
    // Attributes are collected from every live net before the first line is written, because the
    // net lines below include an attribute pattern. A net that reports trouble turns the status
    // into warnings without stopping the loop.
    all.forEachLive([&result](flatNet& net) {
        if (net.collectAttributes() != 0)
            result = nlcode::warnings;
    });
    writeNetLines(out, nets, "*net %s\n", "+ %s.%s\n", "@attribute %s=%s\n");
    return result;
}
int wendaroNetlist::writeTrailer(std::string& out) {
    out += "*End\n";
    return 0;
}

} // namespace capture
