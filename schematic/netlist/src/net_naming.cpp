#include "capture/netlist/net_naming.h"

#include "capture/netlist/alias_mapper.h"
#include "capture/netlist/flat_part.h"
#include "capture/netlist/name_rules.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_progress.h"
#include "capture/netlist/netlist_status.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace capture {

namespace {

int compareNoCase(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int x = std::tolower(static_cast<unsigned char>(a[i]));
        int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void reportCollision(const std::string& name, netNameSets& sets, int& status) {
    if (sets.reported.checkUnique(name, 1)) {
        netlistLog::instance().reportText(
            nlcode::nameCollision,
            formatMessage("Signal name %s conflicts with the netlister's automatic assigning of signal names",
                          name.c_str())
                .c_str(),
            -1, -1);
        if (status == 0)
            status = nlcode::nameCollision;
    }
}

bool onlyPldPins(const flatNet& n) { return !n.isBoundary(); }

} // namespace

netlistNameSet::netlistNameSet() = default;

int netlistNameSet::checkUnique(const std::string& name, int add) {
    key_.resize(name.size());
    for (size_t i = 0; i < name.size(); ++i)
        key_[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    if (!add)
        return names_.find(key_) ? 0 : 1;
    return names_.tryEmplace(key_, true).second ? 1 : 0;
}

long& generatedNameCounter() {
    static long counter = 0;
    return counter;
}

std::string formatNameTemplate(const std::string& templ, long number) {
    // Accept text with "%%" and exactly one conversion: flags, width, an optional 'l', and d, i, u,
    // x or X. Anything else is text, and the number goes at its end.
    std::string conversion;
    size_t at = std::string::npos, end = 0;
    for (size_t i = 0; i < templ.size(); ++i) {
        if (templ[i] != '%')
            continue;
        if (i + 1 < templ.size() && templ[i + 1] == '%') {
            ++i;
            continue;
        }
        if (at != std::string::npos)
            return templ + std::to_string(number);
        size_t j = i + 1;
        while (j < templ.size() && std::string_view("-+ #0").find(templ[j]) != std::string_view::npos)
            ++j;
        size_t widthStart = j;
        while (j < templ.size() && std::isdigit(static_cast<unsigned char>(templ[j])))
            ++j;
        if (j - widthStart > 3)
            return templ + std::to_string(number);
        std::string flags = templ.substr(i + 1, j - i - 1);
        if (j < templ.size() && templ[j] == 'l')
            ++j;
        if (j >= templ.size() || std::string_view("diuxX").find(templ[j]) == std::string_view::npos)
            return templ + std::to_string(number);
        conversion = "%" + flags + "l" + templ[j];
        at = i;
        end = j + 1;
        i = j;
    }
    auto unescape = [](const std::string& text) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            out += text[i];
            if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%')
                ++i;
        }
        return out;
    };
    if (at == std::string::npos)
        return unescape(templ) + std::to_string(number);
    // The conversion was checked above: one integer with flags and a width of at most 3 digits.
    char buffer[64];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(buffer, sizeof buffer, conversion.c_str(), number);
#pragma GCC diagnostic pop
    return unescape(templ.substr(0, at)) + buffer + unescape(templ.substr(end));
}

std::string pinListText(const flatNet& net) {
    std::string out;
    for (size_t i = 0; i < net.sortedPins.size(); ++i) {
        if (i)
            out += ',';
        out += net.sortedPins[i];
    }
    if (const flatAttr* polarity = net.attribute("POLARITY"); polarity && polarity->value) {
        if (!net.sortedPins.empty())
            out += ',';
        out += *polarity->value;
    }
    return out;
}

int numberPldNets(netList& nets, const std::string& pldTemplate) {
    nets.sortedPld.clear();
    for (auto it = nets.begin(); it != nets.end(); ++it)
        if ((*it)->isLive() && ((*it)->flags & netflag::pldPins))
            nets.sortedPld.push_back(*it);
    std::stable_sort(nets.sortedPld.begin(), nets.sortedPld.end(), [](const flatNet* a, const flatNet* b) {
        return compareNoCase(pinListText(*a), pinListText(*b)) < 0;
    });
    long sequence = 1;
    for (flatNet* n : nets.sortedPld) {
        bool numbered = false;
        std::string name;
        bool internal = onlyPldPins(*n) && !(n->flags & netflag::preferred);
        if (internal && (n->flags & netflag::tiedHi))
            name = "NPL_HI";
        else if (internal && (n->flags & netflag::tiedLo))
            name = "NPL_LO";
        else {
            name = formatNameTemplate(pldTemplate, sequence);
            numbered = true;
        }
        bool used = false;
        n->outputName(name, &used);
        if (used && numbered)
            ++sequence;
    }
    return 0;
}

int assignNetNames(netList& nets, const std::string& nameTemplate, const std::string& pldTemplate,
                   netNameSets& sets, netlistProgress* progress) {
    numberPldNets(nets, pldTemplate);
    int status = 0;
    int total = nets.liveCount();
    int k = 0;
    double shown = -1.0;
    long& counter = generatedNameCounter();
    for (auto it = nets.begin(); it != nets.end(); ++it) {
        flatNet& n = **it;
        if (!n.isLive())
            continue;
        double percent = total ? 100.0 * k / total : 0.0;
        ++k;
        if (progress && percent > shown + 0.1) {
            shown = percent;
            if (progress->setPercent(static_cast<int>(std::lround(percent)))) {
                status = nlcode::aborted;
                break;
            }
        }
        std::string candidate = formatNameTemplate(nameTemplate, counter + 1);
        bool usedDefault = false;
        const std::string& name = n.outputName(candidate, &usedDefault);
        if (usedDefault) {
            ++counter;
            sets.generated.checkUnique(name, 1);
            if (!sets.taken.checkUnique(name, 0))
                reportCollision(name, sets, status);
        } else {
            sets.taken.checkUnique(name, 1);
            if (!sets.generated.checkUnique(name, 0))
                reportCollision(name, sets, status);
        }
    }
    return status;
}

void writePldSignatures(const netList& nets, std::string& out) {
    std::vector<const flatNet*> hi, lo;
    for (const flatNet* n : nets.sortedPld) {
        bool internal = onlyPldPins(*n) && !(n->flags & netflag::preferred);
        if (internal && (n->flags & netflag::tiedHi)) {
            hi.push_back(n);
            continue;
        }
        if (internal && (n->flags & netflag::tiedLo)) {
            lo.push_back(n);
            continue;
        }
        std::string name = n->storedName();
        if (n->flags & netflag::preferred)
            name += '*';
        if (n->isBoundary())
            name += '*';
        out += formatMessage("%-8s %s\n", name.c_str(), pinListText(*n).c_str());
    }
    for (auto* tied : {&hi, &lo}) {
        if (tied->empty())
            continue;
        out += formatMessage("%-8s ", tied == &hi ? "NPL_HI*" : "NPL_LO*");
        for (size_t i = 0; i < tied->size(); ++i)
            out += (i ? "," : "") + pinListText(*(*tied)[i]);
        out += '\n';
    }
}

void writeDeviceNodes(const netList& nets, std::string& out, bool rawNames) {
    for (const flatNet* n : nets.sortedPld) {
        if (!n->isPldBoundary())
            continue;
        std::string name = rawNames ? n->storedName() : n->displayName();
        name = rawNames ? makeEdifName(name) : makeSimulatorNodeName(name);
        out += "+ " + name + "\n";
    }
}

void writeTieOffResistor(const flatNet& net, std::string& out, int& counter, const std::string& largeResistor) {
    ++counter;
    std::string name = copyWithoutBrackets(dotsToUnderscores(net.storedName()));
    out += formatMessage("R__UC%04d    %s  0  %s\n", counter, name.c_str(), largeResistor.c_str());
}

void writePinEntries(const flatNet& net, std::string& out, const char* headerFormat, const char* entryFormat,
                     const char* attributeFormat, const char* headerValue) {
    // The formats are the writers' own constants, never text from a file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    out += formatMessage(headerFormat, headerValue ? headerValue : "", "");
    if (attributeFormat && net.attributes)
        for (const flatAttr& a : *net.attributes)
            if (!a.name.empty() && a.value)
                out += formatMessage(attributeFormat, a.name.c_str(), a.value->c_str());
    std::string entry = entryFormat ? entryFormat : "";
    // An empty entry format writes no pin lines (a list of the net names alone).
    if (!entry.empty() && entry.back() == '\n') {
        for (const flatNet::pinEntry& e : net.pinEntries)
            out += formatMessage(entry.c_str(), e.partName.c_str(), e.pinName.c_str());
    } else if (!entry.empty()) {
        std::string line;
        for (const flatNet::pinEntry& e : net.pinEntries) {
            std::string cell = formatMessage("%-11s ", formatMessage(entry.c_str(), e.partName.c_str(), e.pinName.c_str()).c_str());
            if (!line.empty() && line.size() + cell.size() > 79) {
                out += line + "\n";
                line.clear();
            }
            line += cell;
        }
        if (!line.empty())
            out += line + "\n";
    }
    if (attributeFormat && !net.attributes)
        out += formatMessage(attributeFormat, "", "");
#pragma GCC diagnostic pop
}

std::string fpgaNodeName(const std::string& text, bool keepNames) {
    if (keepNames)
        return text;
    std::string out = "X_" + dotsToUnderscores(text);
    if (size_t slash = out.find('/'); slash != std::string::npos)
        out[slash] = '.';
    return out;
}

void writeAliases(const flatNet& net, aliasMapper& aliases, bool keepNames, bool globalize) {
    if (!net.isLive() || !net.hasNames())
        return;
    std::string node = dotsToUnderscores(net.displayName());
    if ((net.flags & netflag::fpgaPins) && !net.isBoundary())
        node = fpgaNodeName(node, keepNames);
    else if ((net.flags & netflag::pldPins) && !net.isBoundary() &&
             !(net.flags & (netflag::tiedHi | netflag::tiedLo)))
        node = "X$UPL." + node;
    if (globalize && (net.flags & netflag::preferred))
        globalNodeName(node);
    for (const auto* list : {&net.globalNames, &net.labels})
        for (const std::string& name : *list) {
            if (name == "0" || name.rfind("$$P", 0) == 0)
                continue;
            aliases.addNodeAlias(name, node);
        }
}

} // namespace capture
