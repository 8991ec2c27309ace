/*
 * Makes schematic symbols for the models of a library and keeps them in a symbol library file. The
 * two generators open a modLib for the models and a ptSymLib for the symbols and use a model's
 * subtype as a template code. A code above 0 selects a template to fill in; for subtype 0 the
 * single-model generator draws a box from the nodes of the .SUBCKT header. The templates sit in
 * one table shared by the whole process, and bodies from a template library can override the
 * built-in ones. ptSymLib adds and removes symbols in memory until write() puts them in the file
 * and scans it again.
 */
#include "capture/model_symbols.h"

#include "capture/model_lib.h"

#include "platform/atomic_file.h"

#include "platform/paths.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace capture {

namespace fs = std::filesystem;

namespace {

std::string upperText(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool equalNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && upperText(a) == upperText(b);
}

// The result is cut at 511 characters. templateBody() therefore appends the netlist with + and
// does not pass it through the format.
__attribute__((format(printf, 1, 2))) std::string formatLine(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// A template body of a kind: the description, the attributes (model mark on MODEL, the
// reference, the netlist template and the kind's own), the pins on the two sides of a box, and
// the box.
struct templateSpec {
    // The subtype that modLib gives a model; buildModelSymbolText() searches for it.
    int code;
    const char* kind;
    const char* description;
    const char* reference;
    // The order decides place and number: the first half, rounded up, goes on the left side, and
    // PIN counts from 1 in this order. The netlist refers to pins by name, so its order can
    // differ.
    std::vector<const char*> pins;
    std::string netlist;
    std::vector<std::string> extra; // name=value attributes
    bool lowerCaseNames = false;    // "refdes" and "template"
    bool pinAttributes = false;     // ERC, FLOAT and PIN on every pin
};

// Gives the symbol without its "*symbol" line, which buildModelSymbolText() puts in front. Five
// pins make left 3 and height 40, with the left pins at 10, 20 and 30 and the right ones at 10 and
// 20. A kind without pins still gets one row, hence height 20.
std::string templateBody(const templateSpec& s) {
    const char* refdes = s.lowerCaseNames ? "refdes" : "REFDES";
    const char* tmpl = s.lowerCaseNames ? "template" : "TEMPLATE";
    size_t n = s.pins.size();
    size_t left = (n + 1) / 2;
    int height = 10 * static_cast<int>(std::max<size_t>(left, 1)) + 10;
    int width = 40;
    std::string t = std::string(s.description) + "\n@type p\n@attributes\n";
    for (const std::string& a : s.extra)
        t += "a 0 u 0 0 0 0 hln 100 " + a + "\n";
    // The backquote mark stays in the body and is exchanged for the model name when a symbol is
    // built.
    t += "a 0 sp 13 0 15 " + std::to_string(height + 5) + " hln 100 MODEL=`M\n";
    t += formatLine("a 0 sp 9 0 15 -2 hln 100 %s=%s\n", refdes, s.reference);
    t += formatLine("a 1 sp 0 0 0 0 hln 100 %s=", tmpl) + s.netlist + "\n";
    t += "@pins\n";
    for (size_t i = 0; i < n; ++i) {
        bool onLeft = i < left;
        int v = 10 + 10 * static_cast<int>(onLeft ? i : i - left);
        if (onLeft)
            t += formatLine("p 0 0 0 hln 100 %s n 0 %d h\n", s.pins[i], v);
        else
            t += formatLine("p 0 0 0 hln 100 %s n %d %d u\n", s.pins[i], width, v);
        if (s.pinAttributes) {
            t += formatLine("a 0 u 1 0 %d %d hln 100 PIN=%d\n", onLeft ? 5 : width - 5, v - 2, static_cast<int>(i + 1));
            t += "a 0 u 0 0 0 10 hln 100 ERC=b\na 0 u 0 0 0 10 hln 100 FLOAT=e\n";
        }
    }
    t += formatLine("@graphics %d %d 0 10 10\nr 0 10 0 %d %d\n", width, height, width - 10, height);
    return t;
}

// The one body written out whole, because it is drawn with lines and not as a box. Like the
// generated bodies it begins after the "*symbol" line and holds the mark for the model name.
const char* const kDiodeBody = "d diode device\n"
                               "@type p\n"
                               "@attributes\n"
                               "a 0 u 0 0 0 0 hln 100 AREA=\n"
                               "a 0 sp 13 0 15 25 hln 100 MODEL=`M\n"
                               "a 0 sp 9 0 15 0 hln 100 REFDES=D?\n"
                               "a 1 sp 0 0 0 0 hln 100 TEMPLATE=D^@REFDES %1 %2 @MODEL ?AREA/@AREA/\n"
                               "@pins\n"
                               "p 0 5 10 hln 100 1 n 0 10 h\n"
                               "p 0 25 10 hln 100 2 n 30 10 u\n"
                               "@graphics 30 20 0 10 10\n"
                               "v 0 20 5\n20 15\n;\n"
                               "v 0 12 5\n12 15\n20 10\n12 5\n;\n"
                               "v 0 10 10\n12 10\n;\n";

// The doubled backslash puts the two characters \n in the text, not a line break, so the template
// attribute stays on one line. The piece for L is " ?L/\n+ L=@L/".
std::string mosTemplate() {
    std::string t = "M^@REFDES %d %g %s %s @MODEL";
    for (const char* x : {"L", "W", "AD", "AS", "PD", "PS", "NRD", "NRS", "NRG", "NRB", "M"})
        t += std::string(" ?") + x + "/\\n+ " + x + "=@" + x + "/";
    return t;
}

std::vector<modelSymbolTemplate> makeTemplates() {
    const std::string bjt = "Q^@REFDES %c %b %e @MODEL ?AREA/@AREA/";
    const std::string jfet = "J^@REFDES %d %g %s @MODEL ?AREA/@AREA/";
    const std::string dar = "X^@REFDES %c %b %e @MODEL";
    // Fields are filled by position. The two flags at the end default to false, so a row that
    // wants pinAttributes has to spell out lowerCaseNames before it.
    const std::vector<templateSpec> specs = {
        {2, "npn", "d npn bipolar transistor device", "Q?", {"b", "c", "e"}, bjt, {"AREA="}},
        {3, "pnp", "d pnp bipolar transistor device", "Q?", {"b", "c", "e"}, bjt, {"AREA="}},
        {4, "njf", "d n-channel jfet (enhancement) device", "J?", {"s", "g", "d"}, jfet, {"AREA="}},
        {5, "pjf", "d p-channel jfet (enhancement) device", "J?", {"g", "s", "d"}, jfet, {"AREA="}},
        {6, "nmos", "d n-channel mosfet (enhancement) device", "M?", {"s", "g", "d"}, mosTemplate(), {}},
        {7, "pmos", "d p-channel mosfet (enhancement) device", "M?", {"g", "s", "d"}, mosTemplate(), {}},
        {8, "core", "d Multi-winding Coupling (with CORE model)", "K?", {},
         "Kn^@REFDES L^@L1 ?L2|L^@L2| ?L3|\\n+ L^@L3| ?L4|L^@L4| ?L5|\\n+ L^@L5| ?L6|L^@L6| @COUPLING &MODEL",
         {"PART=`M", "L1=", "L2=", "L3=", "L4=", "L5=", "L6=", "COUPLING=1"}, true},
        {9, "nigbt", "d N channel IGBT symbol", "Z?", {"G", "C", "E"},
         "Z^@REFDES %C %G %E @model ?AGD|\\n+ AGD=@AGD| ?AREA|\\n+ AREA=@AREA| ?KP|\\n+ KP=@KP| ?TAU|\\n+ "
         "TAU=@TAU| ?WB|\\n+ WB=@WB|",
         {"PART=`M"}},
        {10, "opamp5", "d 5-connection opamp subcircuit", "U?", {"+", "-", "V+", "V-", "OUT"},
         "X^@REFDES %+ %- %V+ %V- %OUT @MODEL", {"PART=`M"}, false, true},
        {11, "opamp7", "d 7-connection opamp subcircuit", "U?", {"OUT", "+", "-", "CI", "CO", "V+", "V-"},
         "X^@REFDES %+ %- %V+ %V- %OUT %CI %CO @MODEL", {"PART=`M"}, false, true},
        {12, "vcomp", "d Voltage Comparator subcircuit", "U?", {"+", "-", "V-", "OUT", "V+"},
         "X^@REFDES %+ %- %V+ %V- %OUT @MODEL", {"PART=`M"}, false, true},
        {22, "vcomp6", "d Voltage Comparator (with floating ground) subcircuit", "U?",
         {"+", "-", "V-", "OUT", "V+", "GND"}, "X^@REFDES %+ %- %V+ %V- %OUT %GND @MODEL", {"PART=`M"}, false, true},
        {13, "vreg", "d Voltage Regulator subcircuit", "U?", {"IN", "OUT", "GND"}, "X^@refdes %IN %OUT %GND @MODEL",
         {"PART=`M"}, true, true},
        {14, "vref", "d Voltage Reference subcircuit", "U?", {"A", "K"}, "X^@refdes %A %K @MODEL", {"PART=`M"}, false,
         true},
        {15, "gasfet", "d gaasfet (enhancement) device", "B?", {"d", "s", "g"}, "B^@REFDES %d %g %s @MODEL ?AREA/@AREA/",
         {"AREA="}},
        {16, "cap", "d Capacitor", "C?", {"1", "2"}, "C^@REFDES %1 %2 @MODEL @VALUE ?IC/IC=@IC/",
         {"VALUE=1n", "IC=", "PART=C"}, false, true},
        {17, "ind", "d inductor", "L?", {"1", "2"}, "L^@REFDES %1 %2 @MODEL @VALUE ?IC/IC=@IC/",
         {"VALUE=10uH", "IC=", "PART=L"}, false, true},
        {18, "res", "d resistor", "R?", {"2", "1"}, "R^@REFDES %1 %2 @MODEL @VALUE", {"VALUE=1k", "PART=R"}, false,
         true},
        {19, "vswitch", "d Voltage-controlled switch device", "S?", {"1", "2", "3", "4"},
         "S^@REFDES %3 %4 %1 %2 @REFDES\\nRS^@REFDES %1 %2 1G\\n .MODEL @REFDES VSWITCH Roff=@ROFF Ron=@RON "
         "Voff=@VOFF Von=@VON",
         {"ROFF=1e6", "RON=1.0", "VOFF=0.0", "VON=1.0"}, false, true},
        {21, "iswitch", "d Current-controlled switch device", "W?", {"1", "2", "3", "4"},
         "W^@REFDES %3 %4 VW^@REFDES @MODEL\\nVW^@REFDES %1 %2 0V", {}, false, true},
        {20, "trn", "d Transmission Line", "T?", {"A+", "A-", "B+", "B-"},
         "T^@REFDES %A+ %A- %B+ %B- Z0=@Z0 ?TD/TD=@TD/ ?F/F=@F/ ?NL/NL=@NL/",
         {"Z0=", "TD=", "F=", "NL=", "PART=T", "SIMULATIONONLY="}, false, true},
        {23, "lpnp", "d lateral pnp bipolar transistor device", "Q?", {"b", "c", "e", "s"},
         "Q^@REFDES %c %b %e [%s] @MODEL ?AREA/@AREA/", {"AREA="}},
        {24, "ndar", "d npn darlington transistor device", "Q?", {"b", "c", "e"}, dar, {"AREA="}},
        {25, "pdar", "d pnp darlington transistor device", "Q?", {"b", "c", "e"}, dar, {"AREA="}},
    };
    // Rows are found by code or kind, not by position: 22 stands after 12, and 21 before 20, so a
    // code must not be used as an index.
    std::vector<modelSymbolTemplate> rows;
    rows.push_back({1, "diode", kDiodeBody, std::nullopt});
    for (const templateSpec& s : specs)
        rows.push_back({s.code, s.kind, templateBody(s), std::nullopt});
    // The table keeps vcomp6 after vcomp and the switches in their own order.
    return rows;
}

// Works in one pass over the body, so a name that has been put in is not searched for marks
// itself. A backquote before another character, or at the very end, is copied unchanged.
std::string replaceMarks(const std::string& body, const char* symbolName, const char* modelName) {
    std::string out;
    out.reserve(body.size() + 64);
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '`' && i + 1 < body.size()) {
            char mark = body[i + 1];
            if (mark == 'M') {
                out += modelName;
                ++i;
                continue;
            }
            if (mark == 'S') {
                out += symbolName;
                ++i;
                continue;
            }
        }
        out += body[i];
    }
    return out;
}

bool isSubcktNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("$%*+-./_", c);
}

// The colon has to be in this set for parseSubcktHeader() to read "OPTIONAL:" as one token;
// without it the keyword would end up as a node named OPTIONAL.
bool isNodeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("$%()*+-./:=\\_", c);
}

// With a null list the texts are dropped.
void note(std::vector<std::string>* messages, const std::vector<std::string>& from) {
    if (messages)
        messages->insert(messages->end(), from.begin(), from.end());
}

// Replaces a symbol of that name and writes the library; the generators' result.
int storeSymbol(ptSymLib& symbols, const std::string& name, const std::string& modelName, const std::string& text) {
    // add() refuses a name that is already there, so the old symbol goes first, and the new one
    // lands at the end of the list. Only the list in memory changes here; the generators call
    // write() afterwards.
    if (symbols.contains(name.c_str()))
        symbols.remove(name.c_str());
    return symbols.add(name.c_str(), modelName.c_str(), text) == 0 ? modelsym::ok : modelsym::notWritten;
}

} // namespace

// Built on the first call and handed out by reference, so bodies loaded into it stay in force for
// later callers until the next loadModelSymbolTemplates().
std::vector<modelSymbolTemplate>& modelSymbolTemplates() {
    static std::vector<modelSymbolTemplate> table = makeTemplates();
    return table;
}

// Each row first goes back to its built-in body, so a null or unreadable library leaves just the
// built-in ones.
void loadModelSymbolTemplates(const char* templateLibrary) {
    auto& table = modelSymbolTemplates();
    for (auto& row : table)
        row.loaded.reset();
    if (!templateLibrary)
        return;
    ptSymLib lib(templateLibrary);
    if (lib.status() < 0)
        return;
    for (auto& row : table) {
        // The walk restarts for each row. textOf() does not move the cursor, so it can be called
        // in the middle, and the first symbol whose name equals the kind, in upper or lower case,
        // is taken.
        for (auto name = lib.firstName(); name; name = lib.nextName()) {
            if (!equalNoCase(*name, row.kind))
                continue;
            if (auto text = lib.textOf(name->c_str())) {
                // The "*symbol" line is cut off because buildModelSymbolText() writes its own. A
                // text of a single line leaves an empty body, which still counts as loaded.
                size_t eol = text->find('\n');
                row.loaded = eol == std::string::npos ? std::string() : text->substr(eol + 1);
            }
            break;
        }
    }
}

// Returns nothing for a code without a row. Both names must be non-null, as they are appended as C
// strings.
std::optional<std::string> buildModelSymbolText(int kindCode, const char* symbolName, const char* modelName) {
    for (const auto& row : modelSymbolTemplates()) {
        if (row.code != kindCode)
            continue;
        const std::string& body = row.loaded ? *row.loaded : row.builtIn;
        return std::string("*symbol ") + symbolName + "\n" + replaceMarks(body, symbolName, modelName);
    }
    return std::nullopt;
}

// Joins a statement from its first line and the "+" lines that continue it, and returns the
// position to pass in for the next one. Blank lines and lines starting with '*' are skipped, also
// between continuations: the lines ".SUBCKT AMP IN", "* note" and "+ OUT" give ".SUBCKT AMP IN
// OUT", with one blank from the joint and one from the line. When only comments remain, the
// statement is empty and the result is the size of the text.
size_t nextModelStatement(const std::string& text, size_t position, std::string& statement) {
    statement.clear();
    size_t i = position;
    auto skipComments = [&] {
        for (;;) {
            while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
                ++i;
            if (i < text.size() && text[i] == '*') {
                size_t eol = text.find('\n', i);
                i = eol == std::string::npos ? text.size() : eol + 1;
                continue;
            }
            return;
        }
    };
    skipComments();
    bool first = true;
    while (i < text.size()) {
        if (!first) {
            // The search for a '+' moves i over comments. If none follows, i goes back, so the
            // returned position is right behind the statement.
            size_t save = i;
            skipComments();
            if (i >= text.size() || text[i] != '+') {
                i = save;
                break;
            }
            statement += ' ';
            ++i;
        }
        first = false;
        size_t eol = text.find('\n', i);
        size_t end = eol == std::string::npos ? text.size() : eol;
        std::string line = text.substr(i, end - i);
        // Comments are cut line by line before joining; cutting the joined statement would lose
        // the continuations after the first ';'.
        size_t semi = line.find(';');
        if (semi != std::string::npos)
            line.resize(semi);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        statement += line;
        i = eol == std::string::npos ? text.size() : eol + 1;
    }
    return i;
}

// Expects .SUBCKT in upper case at the very start; otherwise the lists come back empty. For
// example, ".SUBCKT AMP IN OUT OPTIONAL: VCC=VP PARAMS: GAIN=10" gives the nodes IN and OUT, the
// optional node "VCC=VP" and the parameter "GAIN=10".
subcktHeaderLists parseSubcktHeader(const std::string& statement) {
    subcktHeaderLists out;
    size_t i = 0;
    if (statement.compare(0, 7, ".SUBCKT") != 0)
        return out;
    i = 7;
    auto blanks = [&] {
        while (i < statement.size() && (statement[i] == ' ' || statement[i] == '\t'))
            ++i;
    };
    blanks();
    // The subcircuit's name is stepped over and not returned.
    while (i < statement.size() && isSubcktNameChar(statement[i]))
        ++i;
    enum { nodes, optional, params, texts } mode = nodes;
    while (i < statement.size()) {
        blanks();
        if (i >= statement.size() || statement[i] == '\n' || statement[i] == ';')
            break;
        if (mode == nodes) {
            size_t start = i;
            while (i < statement.size() && isNodeChar(statement[i]))
                ++i;
            // Without this step the loop would stand still on such a character, for example a
            // comma.
            if (i == start) {
                ++i; // a character no node name holds
                continue;
            }
            std::string token = upperText(statement.substr(start, i - start));
            if (token == "OPTIONAL:")
                mode = optional;
            else if (token == "PARAMS:")
                mode = params;
            else if (token == "TEXT:")
                mode = texts;
            else
                out.nodes.push_back(token);
            continue;
        }
        // After the node list, entries have the form name=value. Blanks around the '=' are
        // dropped, so "GAIN = 10" is stored as "GAIN=10".
        size_t start = i;
        while (i < statement.size() && statement[i] != '=' && statement[i] != ' ' && statement[i] != '\t' &&
               statement[i] != '\n' && statement[i] != ';')
            ++i;
        std::string name = statement.substr(start, i - start);
        blanks();
        // A word without '=' is either the keyword of another section or the end of what can be
        // read; the lists filled so far are kept.
        if (i >= statement.size() || statement[i] != '=') {
            std::string token = upperText(name);
            if (token == "OPTIONAL:" || token == "PARAMS:" || token == "TEXT:") {
                mode = token == "OPTIONAL:" ? optional : token == "PARAMS:" ? params : texts;
                continue;
            }
            break;
        }
        ++i;
        blanks();
        size_t valueStart = i;
        while (i < statement.size() && statement[i] != ' ' && statement[i] != '\t' && statement[i] != '\n')
            ++i;
        std::string token = upperText(name + "=" + statement.substr(valueStart, i - valueStart));
        (mode == optional ? out.optionalNodes : mode == params ? out.params : out.texts).push_back(token);
    }
    return out;
}

// Draws a box with the nodes on its left and right sides and the optional nodes above and below.
// TEMPLATE names the nodes in header order and then the optional nodes, and the PIN numbers count
// through the same order. Changing the order of one means changing the other.
std::string rectangularSubcktSymbol(const char* modelName, const subcktHeaderLists& header) {
    const auto& nodes = header.nodes;
    size_t n = nodes.size();
    size_t left = (n + 1) / 2;
    size_t leftWidth = 35, rightWidth = 35;
    // Each side is as wide as its longest name at 11 units a character, but at least 35.
    for (size_t j = 0; j < n; ++j)
        (j < left ? leftWidth : rightWidth) = std::max(j < left ? leftWidth : rightWidth, 11 * nodes[j].size());
    // Rounds up to a multiple of 10: sides of 44 and 35 give 88 / 10 * 10 = 80.
    int w = static_cast<int>((leftWidth + rightWidth + 9) / 10 * 10);
    int h = 10 * static_cast<int>(left) + 10;
    std::string t = formatLine("*symbol %s\n", modelName);
    t += formatLine("d %d-connection subckt symbol\n@type p\n@attributes\n", static_cast<int>(n));
    t += "a 0 sp 9 0 10 -2 hln 100 REFDES=U?\n";
    t += formatLine("a 0 sp 11 0 %d %d hrn 100 PART=", w - 10, h + 10) + modelName + "\n";
    t += std::string("a 0 sp 0 0 0 0 hln 100 MODEL=") + modelName + "\n";
    t += "a 0 sp 0 0 0 0 hln 100 TEMPLATE=X^@REFDES";
    for (const auto& node : nodes)
        t += " %" + node;
    for (const auto& opt : header.optionalNodes)
        t += " %" + opt.substr(0, opt.find('='));
    t += " @MODEL\n@pins\n";
    int pin = 1;
    for (size_t j = 0; j < n; ++j, ++pin) {
        bool onLeft = j < left;
        // The connection point lies at v + 2, so it falls on 10, 20, 30 and so on, the same rows
        // as in templateBody().
        int v = 8 + 10 * static_cast<int>(onLeft ? j : j - left);
        if (onLeft) {
            t += formatLine("p 2 %d %d hln 100 ", 13, v + 4) + nodes[j] + formatLine(" n %d %d h\n", 0, v + 2);
            t += formatLine("a 0 u 1 0 %d %d hrn 100 PIN=%d\n", 5, v, pin);
        } else {
            t += formatLine("p 2 %d %d hrn 100 ", w - 13, v + 4) + nodes[j] + formatLine(" n %d %d u\n", w, v + 2);
            t += formatLine("a 0 u 1 0 %d %d hln 100 PIN=%d\n", w - 5, v, pin);
        }
        t += "a 0 u 0 0 0 10 hln 100 ERC=b\na 0 u 0 0 0 10 hln 100 FLOAT=e\n";
    }
    // The two edges have separate counters, so the pins on each are 10 apart whatever the other
    // edge holds.
    int topX = 15, bottomX = 15;
    for (const auto& opt : header.optionalNodes) {
        std::string name = opt.substr(0, opt.find('='));
        // The comparison relies on upper-case names, which parseSubcktHeader() delivers.
        bool top = name.find("VCC") != std::string::npos || name.find("PWR") != std::string::npos ||
                   name.find("VDD") != std::string::npos;
        if (top) {
            t += formatLine("p 16 %d %d vln 100 ", topX + 3, -10) + name + formatLine(" n %d %d d\n", topX + 5, -10);
            // pin carries on from the nodes: after two nodes the first optional pin is number 3.
            t += formatLine("a 0 u 1 0 %d %d hln 100 PIN=%d\n", topX, 0, pin++);
            topX += 10;
        } else {
            t += formatLine("p 16 %d %d dln 100 ", bottomX + 3, h + 10) + name +
                 formatLine(" n %d %d v\n", bottomX + 5, h + 10);
            t += formatLine("a 0 u 1 0 %d %d hln 100 PIN=%d\n", bottomX, h + 10, pin++);
            bottomX += 10;
        }
        t += "a 0 u 0 0 0 10 hln 100 ERC=x\n";
    }
    t += formatLine("@graphics %d %d 0 10 10\nr 0 10 0 %d %d\n", w, h, w - 10, h);
    return t;
}

// Adds or replaces a symbol for each model that has a subtype above 0. A failure to store one
// symbol is remembered while the loop goes on, but write() is then not called and the file keeps
// its content. With a null template library the table stays as the last load left it.
int generateModelSymbols(const char* modelLibrary, const char* symbolLibrary, const char* templateLibrary,
                         std::vector<std::string>* messages) {
    modLib models(modelLibrary ? modelLibrary : "");
    // Only a file that cannot be opened stops the run; errors inside the model library do not.
    if (models.openFailed())
        return modelsym::noModelLibrary;
    ptSymLib symbols(symbolLibrary ? symbolLibrary : "");
    if (symbols.status() < 0) {
        note(messages, symbols.messages);
        return modelsym::noSymbolLibrary;
    }
    if (templateLibrary)
        loadModelSymbolTemplates(templateLibrary);
    int result = modelsym::ok;
    // A name that occurs twice is handled twice with the same outcome, because subTypeOf() finds
    // the first entry both times and storeSymbol() replaces.
    for (auto name = models.firstName(false); name; name = models.nextName(false)) {
        int kind = models.subTypeOf(name->c_str());
        if (kind <= 0)
            continue;
        auto text = buildModelSymbolText(kind, name->c_str(), name->c_str());
        if (text && storeSymbol(symbols, *name, *name, *text) != modelsym::ok && result == modelsym::ok)
            result = modelsym::notWritten;
    }
    if (result == modelsym::ok && symbols.write() != 0)
        result = modelsym::notWritten;
    note(messages, symbols.messages);
    return result;
}

// Writes the symbol of one model. Templates are used as they stand in the shared table, since no
// template library is loaded here.
int generateSubcircuitSymbol(const char* modelLibrary, const char* symbolLibrary, const char* modelName,
                             std::vector<std::string>* messages) {
    modLib models(modelLibrary ? modelLibrary : "");
    if (models.openFailed())
        return modelsym::noModelLibrary;
    ptSymLib symbols(symbolLibrary ? symbolLibrary : "");
    if (symbols.status() < 0) {
        note(messages, symbols.messages);
        return modelsym::noSymbolLibrary;
    }
    // A null name also gives -1 and so returns before it is used as a string below.
    int kind = models.subTypeOf(modelName);
    if (kind < 0)
        return modelsym::noModel;
    std::optional<std::string> symbolText;
    if (kind > 0) {
        symbolText = buildModelSymbolText(kind, modelName, modelName);
    } else {
        auto text = models.modelText(modelName);
        if (!text)
            return modelsym::noModel;
        std::string statement;
        // The definition's text can begin with comments that stood ahead of it in the file, so
        // statements are read until one opens with .SUBCKT.
        for (size_t pos = 0; pos < text->size();) {
            pos = nextModelStatement(*text, pos, statement);
            size_t b = statement.find_first_not_of(" \t");
            // Upper case serves both the test and parseSubcktHeader(); the symbol itself keeps the
            // spelling of modelName.
            std::string upper = b == std::string::npos ? std::string() : upperText(statement.substr(b));
            if (upper.compare(0, 7, ".SUBCKT") == 0) {
                symbolText = rectangularSubcktSymbol(modelName, parseSubcktHeader(upper));
                break;
            }
            if (statement.empty())
                break;
        }
    }
    int result = modelsym::ok;
    if (symbolText) {
        result = storeSymbol(symbols, modelName, modelName, *symbolText);
        if (result == modelsym::ok && symbols.write() != 0)
            result = modelsym::notWritten;
    }
    note(messages, symbols.messages);
    return result;
}

// ---- ptSymLib ----

ptSymLib::ptSymLib(std::string path)
    : path_(platform::findStoredPath(path).value_or(platform::toNativePath(path)).string()) {
    open();
}

// A missing library is created with just a version line, which scan() accepts as a library without
// symbols. While status_ is negative, contains() finds nothing and add(), remove() and write()
// refuse.
int ptSymLib::open() {
    std::error_code ec;
    if (!fs::exists(path_, ec)) {
        std::string error;
        if (!platform::writeFileAtomically(path_, "*version 8.0 0\n", &error)) {
            messages.push_back("Cannot open file: " + path_ + " (" + error + ")");
            status_ = -1;
            return status_;
        }
    }
    status_ = scan();
    return status_;
}

// Reads the index and locates the texts in one pass. The file holds a version line, the symloc
// lines and then the texts, each opening with a "*symbol" line. Index lines and texts are paired
// by order, the first with the first. A text's position comes from where its line was found, not
// from the offset in the index, so that offset is only checked for being non-negative. Other
// lines, "@index" among them, are passed over.
int ptSymLib::scan() {
    nodes_.clear();
    cursor_ = 0;
    std::string content;
    if (!readLibraryText(path_, content)) {
        messages.push_back("Cannot open file: " + path_);
        return -1;
    }
    if (content.empty())
        return 0;
    // Drops the entries collected so far, so lookups in a damaged library find nothing.
    auto bad = [&](const std::string& why) {
        messages.push_back("Symbol library " + path_ + ": " + why);
        nodes_.clear();
        return -1;
    };
    size_t pos = 0;
    bool first = true;
    std::vector<int64_t> textPositions;
    while (pos < content.size()) {
        size_t eol = content.find('\n', pos);
        size_t next = eol == std::string::npos ? content.size() : eol + 1;
        std::string line = content.substr(pos, next - pos);
        if (first) {
            char version[64];
            long stamp = 0;
            if (std::sscanf(line.c_str(), "*version %63s %ld", version, &stamp) != 2)
                return bad("the first line is no version line");
            first = false;
        } else if (line.rfind("*symbol", 0) == 0) {
            textPositions.push_back(static_cast<int64_t>(pos));
        } else if (textPositions.empty() && line.rfind("symloc", 0) == 0) {
            // The buffer takes 1023 characters. Longer lines are refused, so no name is read in
            // part.
            char name[1024];
            long long offset = -1, length = -1;
            if (line.size() >= sizeof name ||
                std::sscanf(line.c_str(), "symloc %1023s %lld %lld", name, &offset, &length) != 3 || offset < 0 ||
                length <= 0)
                return bad("damaged index line: " + line);
            node n;
            n.name = name;
            n.indexOffset = offset;
            n.length = length;
            nodes_.push_back(std::move(n));
        }
        pos = next;
    }
    if (textPositions.size() != nodes_.size())
        return bad("the index does not list every symbol text");
    for (size_t i = 0; i < nodes_.size(); ++i) {
        // A text may reach to the next "*symbol" line or, for the last one, to the end of the
        // file. A shorter length is accepted, a longer one is not.
        int64_t end = i + 1 < textPositions.size() ? textPositions[i + 1] : static_cast<int64_t>(content.size());
        nodes_[i].textPosition = textPositions[i];
        if (nodes_[i].length > end - textPositions[i])
            return bad("the length of " + nodes_[i].name + " runs past its text");
    }
    return 0;
}

// The pointer goes into nodes_, so it must not be kept across add(), remove() or a new scan.
ptSymLib::node* ptSymLib::find(const char* name) {
    if (!name)
        return nullptr;
    for (node& n : nodes_)
        if (equalNoCase(n.name, name))
            return &n;
    return nullptr;
}

int ptSymLib::contains(const char* name) const {
    if (status_ < 0)
        return 0;
    // find() is not const because it hands out a node that can be changed; here only its presence
    // matters.
    return const_cast<ptSymLib*>(this)->find(name) ? 1 : 0;
}

std::optional<std::string> ptSymLib::firstName() {
    cursor_ = 0;
    return nodes_.empty() ? std::nullopt : std::optional<std::string>(nodes_[0].name);
}

// Advances before it reads, so a walk has to begin with firstName() or it misses the first symbol.
std::optional<std::string> ptSymLib::nextName() {
    if (cursor_ + 1 >= nodes_.size()) {
        cursor_ = nodes_.size();
        return std::nullopt;
    }
    return nodes_[++cursor_].name;
}

// A text held in memory takes precedence over the file. For a symbol from add() it is the only
// copy until write(), because textPosition is set by scan() alone.
std::optional<std::string> ptSymLib::readText(const node& n) {
    if (n.text)
        return n.text;
    std::ifstream in(path_, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text(static_cast<size_t>(n.length), '\0');
    in.seekg(n.textPosition);
    in.read(text.data(), n.length);
    // The file can have changed since the scan, so both the number of bytes and the opening word
    // are checked before the text is used.
    if (in.gcount() != n.length || text.rfind("*symbol", 0) != 0) {
        messages.push_back("Error reading symbol " + n.name + " from " + path_);
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> ptSymLib::textOf(const char* name) {
    node* n = find(name);
    if (!n)
        return std::nullopt;
    // The text is kept after the first successful read. A failed read leaves it unset, and the
    // next call tries again.
    if (!n->text)
        n->text = readText(*n);
    return n->text;
}

// Appends in memory only. A null, empty or already present name returns -1 without a message.
int ptSymLib::add(const char* name, const char* modelName, const std::string& text) {
    if (status_ < 0 || !name || !*name || find(name))
        return -1;
    // The name goes into a blank-separated symloc line that scan() reads back with %s, so a blank
    // inside it would shift the fields.
    if (std::strpbrk(name, " \t\r\n")) {
        messages.push_back(std::string("A symbol name cannot hold blanks: ") + name);
        return -1;
    }
    // scan() and readText() both recognise a text by this beginning.
    if (text.rfind("*symbol", 0) != 0) {
        messages.push_back(std::string("Not a symbol text: ") + name);
        return -1;
    }
    node n;
    n.name = name;
    n.modelName = modelName ? modelName : "";
    n.text = text;
    // The text that follows must start on a line of its own for scan() to find it. back() is valid
    // because the check above has ruled out an empty text.
    if (n.text->back() != '\n')
        *n.text += '\n';
    n.length = static_cast<int64_t>(n.text->size());
    // Offsets count from the first text, not from the start of the file: after a node at 100 with
    // length 50 comes 150.
    n.indexOffset = nodes_.empty() ? 0 : nodes_.back().indexOffset + nodes_.back().length;
    nodes_.push_back(std::move(n));
    return 0;
}

// Offsets behind the removed symbol slide down: with lengths 100, 50 and 70, removing the second
// moves the third from 150 to 100. The cursor is not adjusted, so a walk has to start anew after a
// removal.
int ptSymLib::remove(const char* name) {
    if (status_ < 0)
        return -1;
    for (size_t i = 0; i < nodes_.size(); ++i) {
        if (!equalNoCase(nodes_[i].name, name ? name : ""))
            continue;
        int64_t removed = nodes_[i].length;
        for (size_t j = i + 1; j < nodes_.size(); ++j)
            nodes_[j].indexOffset -= removed;
        nodes_.erase(nodes_.begin() + static_cast<std::ptrdiff_t>(i));
        return 0;
    }
    return -1;
}

// Collects the index and all texts before the writer is created, so a symbol that cannot be read
// stops the call with the file untouched. After a successful commit the new file is scanned, which
// rebuilds nodes_ with fresh positions and puts the cursor back to the start.
int ptSymLib::write() {
    if (status_ < 0)
        return -1;
    std::string index = "*version 8.0 0\n@index\n";
    std::string texts;
    for (const node& n : nodes_) {
        auto text = readText(n);
        if (!text) {
            messages.push_back("Cannot modify symbol library \"" + path_ + "\": symbol " + n.name + " cannot be read");
            return -1;
        }
        // Offsets are taken from the texts gathered so far, not from indexOffset: texts of 120 and
        // 80 bytes are listed as "0 120" and "120 80".
        index += formatLine("symloc %s %lld %lld\n", n.name.c_str(), static_cast<long long>(texts.size()),
                            static_cast<long long>(text->size()));
        texts += *text;
    }
    platform::AtomicFileWriter writer(path_);
    // The index has to go first, since scan() takes symloc lines only ahead of the first "*symbol"
    // line.
    if (!writer.ok() || !writer.write(index) || !writer.write(texts) || !writer.commit()) {
        messages.push_back("Cannot modify symbol library \"" + path_ + "\": " + writer.error());
        return -1;
    }
    // Keep the texts in memory across the scan: the file now holds them at new places.
    status_ = scan();
    return status_;
}

} // namespace capture
