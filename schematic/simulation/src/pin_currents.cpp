// Pin currents of the bias point: what the run saves and how the vectors become pin currents.
#include "pin_currents.h"

#include "capture/netlist/alias_mapper.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <strings.h>

namespace capture::simrun {

namespace {

constexpr const char* kSense = "__sense_pin";

std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

// The nodes of an instance line's words (after its name): up to the subcircuit's name, which is
// the last word before the parameters ("params:" or a word with '=').
size_t instanceNodeCount(const std::vector<std::string>& w) {
    size_t end = w.size();
    for (size_t i = 1; i < w.size(); ++i)
        if (strcasecmp(w[i].c_str(), "params:") == 0 || w[i].find('=') != std::string::npos) {
            end = (w[i][0] == '=' && i > 1) ? i - 1 : i; // "k = v": the name stands before
            break;
        }
    return end >= 3 ? end - 2 : 0; // name, nodes..., subcircuit
}

} // namespace

bool startsWithNoCase(std::string_view line, std::string_view word) {
    return line.size() >= word.size() && strncasecmp(line.data(), word.data(), word.size()) == 0;
}

std::string trimmed(std::string_view s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos)
        return {};
    const size_t e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

bool isPinSenseName(const std::string& name) {
    return lower(name).find(kSense) != std::string::npos;
}

namespace {

// An instance line with its own node before each pin and the sources that join them.
std::string withSensedPins(const std::string& instanceLine) {
    std::vector<std::string> w = words(instanceLine);
    const size_t nodes = instanceNodeCount(w);
    const std::string instance = lower(w[0]);
    std::string sources;
    for (size_t n = 1; n <= nodes; ++n) {
        const std::string inner = instance + kSense + std::to_string(n);
        sources += "v" + inner + " " + w[n] + " " + inner + " 0\n";
        w[n] = inner;
    }
    std::string rewritten;
    for (const std::string& each : w)
        rewritten += (rewritten.empty() ? "" : " ") + each;
    return rewritten + "\n" + sources;
}

} // namespace

std::string senseSubcircuitPins(const std::string& circuit) {
    std::istringstream in(circuit);
    std::string line, out, pending; // pending: a top-level instance and its continuation lines
    int depth = 0;
    bool title = true;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string word = trimmed(line);
        if (!pending.empty() && !word.empty() && word[0] == '+') {
            pending += " " + word.substr(1);
            continue;
        }
        if (!pending.empty()) {
            out += withSensedPins(pending);
            pending.clear();
        }
        if (title) { // the title line is no device
            title = false;
            out += line + "\n";
            continue;
        }
        if (startsWithNoCase(word, ".subckt"))
            ++depth;
        else if (startsWithNoCase(word, ".ends"))
            depth = std::max(depth - 1, 0);
        if (depth == 0 && !word.empty() && std::tolower(static_cast<unsigned char>(word[0])) == 'x')
            pending = word;
        else
            out += line + "\n";
    }
    if (!pending.empty())
        out += withSensedPins(pending);
    return out;
}

std::vector<std::vector<std::string>> topLevelElements(const std::string& circuit) {
    std::istringstream in(circuit);
    std::vector<std::vector<std::string>> elements;
    std::string line;
    int depth = 0;
    bool title = true, joining = false, control = false;
    while (std::getline(in, line)) {
        const std::string word = trimmed(line);
        if (title) { // the title line is no device
            title = false;
            continue;
        }
        // Control commands are no devices either.
        if (startsWithNoCase(word, ".control"))
            control = true;
        if (control) {
            control = !startsWithNoCase(word, ".endc");
            joining = false;
            continue;
        }
        if (!word.empty() && word[0] == '+') {
            if (joining)
                for (std::string& w : words(word.substr(1)))
                    elements.back().push_back(std::move(w));
            continue;
        }
        joining = false;
        if (startsWithNoCase(word, ".subckt"))
            ++depth;
        else if (startsWithNoCase(word, ".ends"))
            depth = std::max(depth - 1, 0);
        if (depth > 0 || word.empty() || word[0] == '*' || word[0] == '.')
            continue;
        elements.push_back(words(word));
        joining = true;
    }
    return elements;
}

std::string deviceCurrentSaves(const std::string& circuit) {
    std::string vectors;
    for (const std::vector<std::string>& element : topLevelElements(circuit)) {
        const std::string& name = element.front();
        const char* params = nullptr;
        switch (std::tolower(static_cast<unsigned char>(name[0]))) {
        case 'r':
        case 'c':
        case 'g':
        case 'f': params = "i"; break;
        case 'd': params = "id"; break;
        case 'i': params = "current"; break;
        case 'q': params = "ic ib"; break;
        case 'm': params = "id ig is ib"; break;
        case 'j': params = "id ig is"; break;
        default: continue;
        }
        std::istringstream each(params);
        std::string p;
        while (each >> p)
            vectors += " @" + name + "[" + p + "]";
    }
    if (vectors.empty())
        return {};
    // One vector a line: a line of any length is no problem for the reader, but short lines are.
    std::string out = ".save all";
    std::istringstream list(vectors);
    std::string v;
    while (list >> v)
        out += "\n+ " + v;
    return out + "\n";
}

std::vector<std::pair<std::string, double>> pinCurrents(const rawPlot& op) {
    std::vector<std::pair<std::string, double>> out;
    // Devices whose pins come from several vectors: the vector's value by parameter.
    std::map<std::string, std::map<std::string, double>> several;
    for (size_t v = 0; v < op.variables.size(); ++v) {
        if (op.values[v].empty())
            continue;
        std::string var = op.variables[v];
        if (var.empty())
            continue;
        if (var.size() > 3 && (var[0] == 'i' || var[0] == 'I') && var[1] == '(' && var.back() == ')')
            var = var.substr(2, var.size() - 3); // "i(v1)", "i(@r1[i])"
        else if (const size_t hash = var.find("#branch"); hash != std::string::npos)
            var.resize(hash);
        else if (var[0] != '@')
            continue;
        if (var.empty())
            continue;
        const double value = op.values[v].front().real();
        std::string device, param;
        if (var[0] != '@') {
            device = upper(var);
            if (const size_t sense = lower(device).find(kSense); sense != std::string::npos && device[0] == 'V') {
                // A pin of a subcircuit instance: the source's current flows into the pin.
                const std::string pin = device.substr(sense + std::strlen(kSense));
                if (sense > 1 && !pin.empty() && std::all_of(pin.begin(), pin.end(), ::isdigit))
                    out.emplace_back("I" + pin + "(" + device.substr(1, sense - 1) + ")", value);
                continue;
            }
            // Branch currents: sources, inductors and the voltage-output controlled sources.
            const char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(device[0])));
            if (kind != 'v' && kind != 'l' && kind != 'e' && kind != 'h')
                continue;
            param = "i";
        } else if (var.size() > 3 && var.back() == ']') {
            const size_t open = var.find('[');
            if (open == std::string::npos)
                continue;
            device = upper(var.substr(1, open - 1));
            param = var.substr(open + 1, var.size() - open - 2);
        } else {
            continue;
        }
        if (device.empty())
            continue;
        if (device[0] == 'Q' || device[0] == 'M' || device[0] == 'J') {
            several[device][param] = value;
            continue;
        }
        // Two pins: the current flows in at the first and out at the second (the control pins
        // of a controlled source are not written: their current depends on the kind).
        out.emplace_back("I1(" + device + ")", value);
        out.emplace_back("I2(" + device + ")", -value);
    }
    for (const auto& [device, params] : several) {
        const auto& p = params;
        const auto has = [&p](const char* name) { return p.count(name) != 0; };
        if (device[0] == 'Q') {
            if (!has("ic") || !has("ib"))
                continue;
            const double ic = p.at("ic"), ib = p.at("ib");
            out.emplace_back("I1(" + device + ")", ic);
            out.emplace_back("I2(" + device + ")", ib);
            out.emplace_back("I3(" + device + ")", -(ic + ib));
            continue;
        }
        // Field-effect transistors: drain, gate, source (and bulk). A model that keeps only the
        // drain current answers zero for the other vectors; the pins' currents must then still
        // add up to zero, else only the drain is written.
        const std::vector<const char*> order =
            device[0] == 'M' ? std::vector<const char*>{"id", "ig", "is", "ib"} : std::vector<const char*>{"id", "ig", "is"};
        if (!has("id"))
            continue;
        double sum = 0, largest = 0;
        bool all = true;
        for (const char* name : order) {
            all = all && has(name);
            if (has(name)) {
                sum += p.at(name);
                largest = std::max(largest, std::fabs(p.at(name)));
            }
        }
        const bool balanced = all && std::fabs(sum) <= 1e-6 * largest + 1e-15;
        for (size_t i = 0; i < (balanced ? order.size() : 1); ++i)
            out.emplace_back("I" + std::to_string(i + 1) + "(" + device + ")", p.at(order[i]));
    }
    return out;
}

namespace {

std::string upperName(const std::string& name) {
    return upper(name);
}

// How many control pins a voltage-controlled source's line gives after its two output pins.
size_t controlPinCount(const std::vector<std::string>& element) {
    if (element.size() < 4)
        return 0;
    const std::string form = upper(element[3]);
    if (form.rfind("POLY", 0) == 0) {
        // POLY(n) or POLY (n): n controlling pairs follow.
        const size_t open = form.find('(');
        std::string count = open == std::string::npos ? std::string() : form.substr(open + 1);
        if (count.empty() && element.size() > 4)
            count =
                element[4].substr(element[4].find('(') == std::string::npos ? 0 : element[4].find('(') + 1);
        const long n = std::strtol(count.c_str(), nullptr, 10);
        return n > 0 ? static_cast<size_t>(2 * n) : 0;
    }
    if (form.rfind("VALUE", 0) == 0 || form.rfind("TABLE", 0) == 0 || form.find('=') != std::string::npos ||
        form.find('{') != std::string::npos)
        return 0;
    return element.size() >= 6 ? 2 : 0; // name, out+, out-, in+, in-, gain
}

// The nodes an element's pins meet, in pin order; none for a kind whose pins are not known here.
std::optional<std::vector<std::string>> pinNodes(const std::vector<std::string>& element) {
    size_t count = 0;
    switch (std::tolower(static_cast<unsigned char>(element.front()[0]))) {
    case 'r':
    case 'c':
    case 'l':
    case 'v':
    case 'i':
    case 'd':
    case 'f':
    case 'h':
        count = 2;
        break;
    case 'q':
    case 'j':
        count = 3;
        break;
    case 'm':
        count = 4;
        break;
    case 'e':
    case 'g':
        count = 2 + controlPinCount(element);
        break;
    case 'x':
        count = instanceNodeCount(element);
        break;
    default:
        return std::nullopt;
    }
    if (element.size() < count + 1)
        return std::nullopt;
    std::vector<std::string> nodes;
    for (size_t i = 1; i <= count; ++i)
        nodes.push_back(upper(element[i]));
    return nodes;
}

} // namespace

std::vector<std::pair<std::string, double>>
controlPinCurrents(const std::vector<std::vector<std::string>>& elements) {
    std::vector<std::pair<std::string, double>> out;
    for (const std::vector<std::string>& element : elements) {
        const char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(element.front()[0])));
        if (kind != 'e' && kind != 'g')
            continue;
        const size_t control = controlPinCount(element);
        for (size_t pin = 3; pin < 3 + control; ++pin)
            out.emplace_back("I" + std::to_string(pin) + "(" + upperName(element.front()) + ")", 0.0);
    }
    return out;
}

std::vector<std::pair<std::string, double>>
blockPinCurrents(const aliasMapper& aliases, const std::vector<std::vector<std::string>>& elements,
                 const std::vector<std::pair<std::string, double>>& currents) {
    std::map<std::string, std::optional<std::vector<std::string>>> devices; // by name in capitals
    for (const std::vector<std::string>& element : elements)
        devices[upper(element.front())] = pinNodes(element);
    const std::map<std::string, double> known(currents.begin(), currents.end());
    const std::vector<std::string> parts = aliases.tableNames(0), pins = aliases.tableNames(2);
    // The blocks: the parts whose pins the alias file lists and which are no element of the
    // circuit (a block netlisted flat has no device of its own there).
    std::vector<std::string> blocks;
    for (const std::string& pin : pins) {
        const size_t colon = pin.rfind(':');
        const std::string part = colon == std::string::npos ? std::string() : pin.substr(0, colon);
        if (part.empty() || std::find(blocks.begin(), blocks.end(), part) != blocks.end())
            continue;
        const std::optional<std::string> device = aliases.mapAliasName(part);
        if (!device || !devices.count(upper(*device)))
            blocks.push_back(part);
    }
    std::vector<std::pair<std::string, double>> out;
    for (const std::string& block : blocks) {
        // The devices inside the block, with the nodes of their pins.
        std::vector<std::pair<std::string, const std::vector<std::string>*>> inside;
        bool allKnown = true;
        const std::string prefix = upper(block) + ".";
        for (const std::string& part : parts) {
            if (upper(part).rfind(prefix, 0) != 0)
                continue;
            const std::optional<std::string> innerDevice = aliases.mapAliasName(part);
            const auto found = innerDevice ? devices.find(upper(*innerDevice)) : devices.end();
            if (found == devices.end())
                continue; // a block inside it: its devices are listed too
            if (!found->second)
                allKnown = false;
            else
                inside.emplace_back(found->first, &*found->second);
        }
        if (!allKnown || inside.empty())
            continue;
        for (const std::string& pin : pins) {
            if (upper(pin).rfind(upper(block) + ":", 0) != 0 ||
                pin.find(':', block.size() + 1) != std::string::npos)
                continue;
            const std::optional<std::string> node = aliases.mapPinName(pin);
            if (!node)
                continue;
            double sum = 0;
            bool met = false, complete = true;
            for (const auto& [innerDevice, nodes] : inside)
                for (size_t k = 0; k < nodes->size(); ++k)
                    if ((*nodes)[k] == upper(*node)) {
                        const auto current =
                            known.find("I" + std::to_string(k + 1) + "(" + innerDevice + ")");
                        met = true;
                        if (current == known.end())
                            complete = false;
                        else
                            sum += current->second;
                    }
            // The block is no device of the netlist: its pin is named as the schematic names it.
            if (met && complete)
                out.emplace_back("I(" + pin + ")", sum);
        }
    }
    return out;
}

} // namespace capture::simrun
