#include "capture/gate_desc.h"

#include "capture/lib_messages.h"

#include <algorithm>
#include <strings.h>

namespace capture {

namespace {

std::string trimmedPackageItem(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n'))
        --e;
    return s.substr(b, e - b);
}

bool sameName(const std::string& a, const char* b) {
    return b && strcasecmp(a.c_str(), b) == 0;
}

} // namespace

std::vector<std::string> packageWords(const std::string& line) {
    std::vector<std::string> out;
    size_t p = 0;
    while (p < line.size()) {
        while (p < line.size() && std::isspace(static_cast<unsigned char>(line[p])))
            ++p;
        size_t e = p;
        while (e < line.size() && !std::isspace(static_cast<unsigned char>(line[e])))
            ++e;
        if (e > p)
            out.push_back(line.substr(p, e - p));
        p = e;
    }
    return out;
}

std::vector<std::string> splitPackageList(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        out.push_back(trimmedPackageItem(text.substr(start, comma == std::string::npos ? std::string::npos
                                                                                       : comma - start)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return out;
}

std::string joinPackageList(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i)
            out += ',';
        out += items[i];
    }
    return out;
}

bool collectDuplicateNames(const std::vector<std::string>& candidates, std::vector<std::string>* out) {
    bool found = false;
    for (size_t i = 0; i < candidates.size(); ++i) {
        for (size_t j = i + 1; j < candidates.size(); ++j) {
            if (strcasecmp(candidates[i].c_str(), candidates[j].c_str()) != 0)
                continue;
            found = true;
            if (out && std::none_of(out->begin(), out->end(),
                                    [&](const std::string& s) { return sameName(s, candidates[i].c_str()); }))
                out->push_back(candidates[i]);
        }
    }
    return found;
}

gateDesc::gateDesc(const char* typeName, int32_t gateCount) : name(typeName ? typeName : "") {
    gates.assign(static_cast<size_t>(std::max(gateCount, 0)), std::string());
}

int gateDesc::nameIs(const char* other) const {
    return !other || sameName(name, other) ? 1 : 0;
}

int gateDesc::readRow(const std::string& line) {
    const std::vector<std::string> words = packageWords(line);
    if (words.size() < 2 || words[1].size() > pkgWordMax)
        return libmsg::errorReadingGateTypes;
    name = words[1];
    const std::string list = words.size() > 2 ? words[2] : std::string();
    if (list.size() > pkgGateListMax)
        return libmsg::errorReadingGateTypes;
    gates = list.empty() ? std::vector<std::string>{std::string()} : splitPackageList(list);
    for (const std::string& g : gates)
        if (g.size() > pkgWordMax)
            return libmsg::errorReadingGateTypes;
    return 0;
}

void gateDesc::addSwapRow(const std::string& line) {
    size_t p = 1;
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t'))
        ++p;
    std::string group = line.substr(p);
    while (!group.empty() && (group.back() == '\n' || group.back() == '\r'))
        group.pop_back();
    if (!swaps)
        swaps.emplace();
    swaps->push_back(group);
}

std::string gateDesc::rowText() const {
    std::string out = "g " + name + " " + joinPackageList(gates) + "\n";
    if (swaps)
        for (const std::string& s : *swaps)
            out += "w " + s + "\n";
    return out;
}

int32_t gateDesc::setGatesFromText(const char* list) {
    const std::string text = list ? list : "";
    gates = text.empty() ? std::vector<std::string>{std::string()} : splitPackageList(text);
    for (std::string& g : gates)
        if (g.size() > pkgWordMax)
            g.resize(pkgWordMax);
    return count();
}

int gateDesc::insertGate(int32_t index, const char* gateName) {
    if (!gateName)
        return libmsg::invalidGate;
    if (index < 0 || index > count())
        return libmsg::invalidGateIndex;
    gates.insert(gates.begin() + index, gateName);
    return 0;
}

int gateDesc::removeGate(int32_t index) {
    if (index < 0 || index >= count())
        return libmsg::invalidGateIndex;
    gates.erase(gates.begin() + index);
    return 0;
}

int gateDesc::setGateName(const char* gateName, int32_t index) {
    if (index < 0 || index >= count())
        return libmsg::invalidGateIndex;
    gates[static_cast<size_t>(index)] = gateName ? gateName : "";
    return 0;
}

int gateDesc::pinNameAt(int32_t index, std::string& out) const {
    if (index < 0 || index >= count())
        return libmsg::invalidGateIndex;
    out = gates[static_cast<size_t>(index)];
    return 0;
}

int gateDesc::findPin(const char* gateName, int32_t* index) const {
    for (int32_t i = 0; gateName && i < count(); ++i) {
        if (sameName(gates[static_cast<size_t>(i)], gateName)) {
            if (index)
                *index = i;
            return 0;
        }
    }
    return libmsg::invalidGate;
}

int gateDesc::hasGate(const char* gateName) const {
    int32_t i = 0;
    return findPin(gateName, &i) == 0 ? 1 : 0;
}

std::string gateDesc::pinNamesText(int32_t* countOut) const {
    if (countOut)
        *countOut = count();
    return joinPackageList(gates);
}

const std::string* gateDesc::swapGroupOf(const char* pin) const {
    if (!swaps || !pin)
        return nullptr;
    for (const std::string& group : *swaps)
        for (const std::string& member : splitPackageList(group))
            if (sameName(member, pin))
                return &group;
    return nullptr;
}

int gateDesc::addSwapGroup(const char* groupText, bool force) {
    if (!groupText)
        return libmsg::invalidSwap;
    if (!force)
        for (const std::string& member : splitPackageList(groupText))
            if (swapGroupOf(member.c_str()))
                return libmsg::invalidSwap;
    if (!swaps)
        swaps.emplace();
    swaps->push_back(groupText);
    return 0;
}

int gateDesc::removeSwapGroup(const char* groupText) {
    if (!swaps || !groupText)
        return libmsg::invalidSwap;
    const auto it = std::find(swaps->begin(), swaps->end(), std::string(groupText));
    if (it == swaps->end())
        return libmsg::invalidSwap;
    swaps->erase(it);
    return 0;
}

int gateDesc::removePinFromSwaps(const char* pin) {
    if (!swapGroupOf(pin))
        return libmsg::invalidSwap;
    std::vector<std::string> kept;
    for (const std::string& group : *swaps) {
        std::vector<std::string> members = splitPackageList(group);
        const size_t before = members.size();
        members.erase(std::remove_if(members.begin(), members.end(),
                                     [pin](const std::string& m) { return sameName(m, pin); }),
                      members.end());
        if (members.size() == before)
            kept.push_back(group);
        else if (members.size() >= 2)
            kept.push_back(joinPackageList(members));
    }
    *swaps = std::move(kept);
    return 0;
}

int gateDesc::renamePinInSwaps(const char* oldName, const char* newName) {
    if (!oldName || !swapGroupOf(oldName))
        return libmsg::noSuchPin;
    if (!newName)
        return libmsg::invalidPinName;
    if (strcasecmp(oldName, newName) == 0)
        return 0;
    while (const std::string* group = swapGroupOf(oldName)) {
        std::vector<std::string> members = splitPackageList(*group);
        for (std::string& m : members)
            if (sameName(m, oldName))
                m = newName;
        const std::string replaced = joinPackageList(members);
        removeSwapGroup(group->c_str());
        addSwapGroup(replaced.c_str(), true);
    }
    return 0;
}

void gateDesc::setSwapGroups(const std::vector<std::string>* groups) {
    if (!groups || groups->empty())
        swaps.reset();
    else
        swaps = *groups;
}

int gateDesc::checkSwapsUnique(std::vector<std::string>* list) const {
    if (!swaps)
        return 0;
    std::vector<std::string> all;
    for (const std::string& group : *swaps)
        for (const std::string& m : splitPackageList(group))
            all.push_back(m);
    return collectDuplicateNames(all, list) ? libmsg::pinInTwoSwaps : 0;
}

} // namespace capture
