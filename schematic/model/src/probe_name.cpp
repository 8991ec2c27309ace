#include "capture/bus_names.h"
#include "capture/hier_path.h"
#include "capture/marker.h"
#include "capture/page_store.h"
#include "capture/symdef.h"
#include "line_scan.h"

#include <cstring>

namespace capture {

namespace {

constexpr size_t kProbeNameLength = 99;
constexpr size_t kPinRangeBuffer = 100;

// What the walks found: the name, the part it came from, its designator, and whether the name
// is global (no path in front) or hierarchical.
struct probeFind {
    std::string name;
    std::string designator;
    bool hasDesignator = false;
    bool global = false;
    bool hierarchical = false;
    epart* part = nullptr;
    int pinCount = 0;
    int32_t pin = -1;
};

const char* valueOfAttr(const schitem* item, int kind) {
    return item && item->attrs ? item->attrs->valueOfKind(kind) : nullptr;
}

// The designator and the name of a part's pin, by the flag: 1 REFDES and the pin's name (a '*'
// name becomes the pin's range), 0 PKGREF and the pin's display name.
void takeDesignator(probeFind& f, epart& p, int32_t pin, int flag) {
    f.part = &p;
    f.pin = pin;
    f.pinCount = p.getSymbol() ? p.getSymbol()->getPinCount() : 0;
    if (flag) {
        if (const char* refdes = valueOfAttr(&p, akREFDES)) {
            f.designator = refdes;
            f.hasDesignator = true;
        }
        if (!f.name.empty() && f.name[0] == '*') {
            char range[kPinRangeBuffer] = {0};
            if (const char* r = p.pinRange(pin, range, sizeof range); r && *r)
                f.name = r;
        }
        return;
    }
    const char* pkgref = valueOfAttr(&p, akPKGREF);
    if (!p.attrs || !pkgref)
        return;
    f.designator = pkgref;
    f.hasDesignator = true;
    if (const char* shown = p.pinDisplayName(pin))
        f.name = shown;
}

char typeLetterOf(const schitem* item) {
    const symdef* sym = item ? item->getSymbol() : nullptr;
    return sym ? sym->typeLetter : 0;
}

std::string withoutBrackets(const std::string& name) {
    std::string out;
    for (char c : name)
        if (c != '[' && c != ']')
            out += c;
    return out;
}

bool startsWithNoCase(const std::string& s, const char* prefix) {
    return s.size() >= std::strlen(prefix) &&
           equalNoCase(std::string_view(s).substr(0, std::strlen(prefix)), prefix);
}

} // namespace

probeLinkWalks& installedProbeLinkWalks() {
    static probeLinkWalks walks{junctionFarSides, wireNearestDevicePin};
    return walks;
}

std::string spellOutNameSymbols(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<')
            out += "lt";
        else if (c == '=')
            out += "eq";
        else if (c == '>')
            out += "gt";
        else if (c == '\\' && i + 1 < name.size() && name[i + 1] == '\\') {
            out += "bar";
            ++i;
        } else if (c != '\\')
            out += c;
    }
    return out;
}

namespace {

// The steps shared by a marker's probe name and the item base's form (itemForm): the far sides
// of the item's junctions are walked for a name, which then takes the form of the probe type.
int buildProbeNameWith(schitem& self, bool itemForm, int type, const hierPath* path, std::string& out,
                       int flag) {
    out.clear();
    int result = type == mtCurrent                 ? probeerr::currentIgnored
                 : itemForm && type == mtViewPoint ? probeerr::viewpointIgnored
                                                   : probeerr::notConnected;
    const probeLinkWalks& walks = installedProbeLinkWalks();
    const std::vector<probeLink> links = walks.farSides ? walks.farSides(self) : std::vector<probeLink>{};
    probeFind found;
    bool named = false;

    // A pin of a global port names the node for the whole design.
    for (const probeLink& l : links) {
        int isPin = 0;
        const char* n = l.item ? l.item->getPinName(l.pin, &isPin) : nullptr;
        if (isPin && typeLetterOf(l.item) == 'g') {
            found.global = true;
            if (!itemForm) {
                found.name = n ? n : "";
                named = true;
            }
            break;
        }
    }
    if (itemForm) {
        // Ports and labelled wires answer the name themselves; a part's pin name is no net's.
        int ownIsPin = 0;
        if (const char* own = self.getPinName(0, &ownIsPin); own && *own && !ownIsPin) {
            found.name = own;
            named = true;
        }
    }

    const probeLink* remembered = nullptr;
    for (size_t i = 0; !named && i < links.size(); ++i) {
        const probeLink& l = links[i];
        int isPin = 0;
        const char* n = l.item ? l.item->getPinName(l.pin, &isPin) : nullptr;
        auto* p = dynamic_cast<epart*>(l.item);
        if (isPin && p) {
            const char letter = typeLetterOf(p);
            if (letter && std::strchr("cdeinv", letter))
                continue;
            probeFind f;
            f.global = found.global;
            f.name = n ? n : "";
            if (letter == 'g' || letter == 'o') {
                if (const char* label = valueOfAttr(p, akLABEL))
                    f.name = label;
                f.global = f.global || letter == 'g';
            } else if (letter == 'h' && !flag) {
                found = f;
                named = true;
                break;
            } else if (letter == 'h') {
                f.hierarchical = true;
            }
            takeDesignator(f, *p, l.pin, flag);
            found = f;
            named = true;
            break;
        }
        if (type == mtCurrent || type == mtDevice) {
            result = probeerr::currentIgnored;
            continue;
        }
        if (n && *n) {
            found.name = n;
            named = true;
            break;
        }
        if (!remembered) {
            remembered = &l;
            result = itemForm && type == mtViewPoint ? 0 : probeerr::notLabelled;
        }
    }
    if (!named) {
        if (!remembered || !walks.nearestDevicePin)
            return result;
        const probeLink device = walks.nearestDevicePin(*remembered);
        auto* p = dynamic_cast<epart*>(device.item);
        if (!p)
            return result;
        int isPin = 0;
        const char* n = p->getPinName(device.pin, &isPin);
        found.name = n ? n : "";
        found.hierarchical = typeLetterOf(p) == 'h';
        takeDesignator(found, *p, device.pin, flag);
        if (found.name.empty())
            return result;
    }

    const std::string pathText = path ? path->toString() : std::string();
    std::string name = spellOutNameSymbols(found.name.substr(0, kProbeNameLength));
    switch (type) {
    case mtDevice:
        if (found.hasDesignator)
            out = pathText + found.designator;
        return 0;
    case mtCurrent: {
        const char* templ = valueOfAttr(found.part, akTEMPLATE);
        if (!templ || !*templ || !found.hasDesignator)
            return probeerr::currentIgnored;
        const char t = templ[0];
        const char* function = self.attrs ? self.attrs->valueOfName("FUNCTION") : nullptr;
        const std::string f = function ? function : "";
        const std::string who = pathText + found.designator;
        const char* twoTerminal = itemForm ? "CDEFGHILRSVWcdefghilrsvw" : "CDFHILRSVWcdfhilrsvw";
        if (std::strchr(twoTerminal, t)) {
            out = (!name.empty() && (name[0] == '2' || name[0] == '-') ? "-I" : "I") + f + "(" + who + ")";
        } else if (std::strchr("BJMQZbjmqz", t)) {
            if ((t == 'M' || t == 'm') && !name.empty() && (name[0] == 's' || name[0] == 'S') &&
                found.pinCount == 3)
                out = "(I" + name + f + "(" + who + ")+IB" + f + "(" + who + "))";
            else
                out = "I" + name + f + "(" + who + ")";
        } else if (itemForm) {
            return probeerr::currentIgnored;
        } else if (!std::strchr("EGeg", t)) {
            out = "I(" + who + ":" + name + ")";
        } else if (equalNoCase(name, "1") || equalNoCase(name, "2") || startsWithNoCase(name, "in")) {
            return probeerr::currentIgnored;
        } else {
            out = "I(" + who + ":" + name + ")";
        }
        return 0;
    }
    default:
        if (found.hasDesignator) {
            out = pathText + found.designator + ":" + name;
        } else if (found.hierarchical && !pathText.empty()) {
            out = pathText.substr(0, pathText.size() - 1) + ":" + name;
        } else {
            if (busMemberCount(name.c_str()) == 1)
                name = withoutBrackets(name);
            out = (found.global ? std::string() : pathText) + name;
        }
        return 0;
    }
}

} // namespace

int marker::buildProbeName(int type, const hierPath* path, std::string& out, int flag) {
    return buildProbeNameWith(*this, false, type, path, out, flag);
}

int buildCurrentProbeName(schitem& item, int kind, const hierPath* path, std::string& out, int mode) {
    out.clear();
    if (!item.getJunctionsConst())
        return -1;
    return buildProbeNameWith(item, true, kind, path, out, mode);
}

int marker::makeProbeText(pageStore* pg, const hierPath* path, std::string& out, int flag) {
    out.clear();
    const int type = getMarkerType();
    std::string name;
    if (const int rc = buildProbeName(type, path, name, flag))
        return rc;
    const char* function = attrs->valueOfName("FUNCTION");
    switch (type) {
    case mtNode:
    case mtDevice: {
        if (busMemberCount(name.c_str()) > 1) {
            const size_t bracket = name.find('[');
            std::string tail = bracket == std::string::npos ? std::string() : name.substr(bracket);
            std::string fixed;
            for (size_t i = 0; i < tail.size(); ++i) {
                if (tail[i] == '-') {
                    fixed += ':';
                } else if (tail[i] == '.' && i + 1 < tail.size() && tail[i + 1] == '.') {
                    fixed += ':';
                    ++i;
                } else {
                    fixed += tail[i];
                }
            }
            name = "{" + (bracket == std::string::npos ? name : name.substr(0, bracket)) + fixed + "}";
        }
        out = function ? std::string(function) + "(" + name + ")" : name;
        return 0;
    }
    case mtVoltageDiff: {
        const char* node = attrs->valueOfKind(akNODE);
        auto* partner = dynamic_cast<marker*>(markerNetOf(pg));
        if (!node || !attrs->valueOfKind(akLABEL) || !partner)
            return probeerr::pairMissing;
        std::string other;
        if (const int rc = partner->buildProbeName(mtVoltageDiff, path, other, 1))
            return rc;
        const bool plus = node[0] == '+';
        out = "V" + std::string(function ? function : "") + "(" + (plus ? name : other) + "," +
              (plus ? other : name) + ")";
        return 0;
    }
    default:
        out = name;
        return 0;
    }
}

} // namespace capture
