// The XNF netlist of an FPGA schematic.

#include "capture/netlist_writers/xnf_netlist.h"

#include "capture/name_stepping.h"
#include "capture/netlist/flat_connector.h"
#include "capture/netlist/flat_design.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_progress.h"
#include "capture/string_table.h"
#include "platform/atomic_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <ctime>
#include <fnmatch.h>
#include <strings.h>

namespace capture {

namespace fs = std::filesystem;

// writeNetlist calls this before it logs anything, since its log.report calls pass a code and a
// path but no wording. Later calls do nothing.
void registerXnfStrings() {
    static const bool registered = [] {
        static const resString texts[] = {
            {xnfcode::noFolder, "Can't create directory "},
            {xnfcode::notXilinx, "Not implemented as a Xilinx Schematic (%s)"},
            {xnfcode::familyMismatch, "Mismatch of families:  This Schematic (%s) is of family %s, top-level "
                                      "schematiic (%s) is of family %s"},
            {xnfcode::notXilinxPart, "Not a Xilinx part (%s), missing IMPL=XILINX attribute"},
            {xnfcode::mixedFamily, "This part (%s) can not be mixed with XILINX family %s"},
            {xnfcode::noStimulus, "Stimulus was not setup for part %s"},
            {xnfcode::globalPort, "Global Ports not supported in Xilinx designs"},
        };
        addResStrings(texts);
        return true;
    }();
    (void)registered;
}

namespace {

constexpr const char* kXnfVersion = "16.6.0";
// The limit applies to the translated name: 1024 characters pass, 1025 do not.
constexpr size_t kLongestXnfName = 1024;

// Attribute names that never become XNF parameters, and the patterns that join them.
constexpr std::array<const char*, 13> kNotParameters = {"IMPL",   "FAMILY",    "PART",      "REFDES", "PKGTYPE",
                                                        "PKGREF", "XNFDEVICE", "COMPONENT", "GATE",   "GATETYPE",
                                                        "TEMPLATE", "MODEL",   "SCHNM"};
// Matched by fnmatch without regard to case, so "cfg1" and "IPIN(A)" are both held back. The CFG
// values have their own lines in writeSymbol.
constexpr std::array<const char*, 2> kNotParameterPatterns = {"IPIN(*", "CFG*"};
constexpr std::array<const char*, 4> kPadKinds = {"IPAD", "OPAD", "BPAD", "UPAD"};

bool sameText(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

bool isParameterName(const std::string& name) {
    for (const char* n : kNotParameters)
        if (sameText(name, n))
            return false;
    for (const char* p : kNotParameterPatterns)
        if (fnmatch(p, name.c_str(), FNM_CASEFOLD) == 0)
            return false;
    return true;
}

// Having EXT is not enough: a part whose EXT value is none of the four pad kinds is written as an
// ordinary symbol.
bool isPadPart(const flatPart& part) {
    const auto ext = part.attribute("EXT");
    return ext && std::any_of(kPadKinds.begin(), kPadKinds.end(), [&](const char* k) { return sameText(*ext, k); });
}

// Only lower-case b, i and o are recognised; every other pin type is written as U.
const char* pinTypeLetter(char erc) {
    switch (erc) {
    case 'b': return "B";
    case 'i': return "I";
    case 'o': return "O";
    default: return "U";
    }
}

std::string instanceNameOf(const flatPart& part) {
    if (auto r = part.attribute("refdes"))
        return *r;
    return part.attribute("pkgref").value_or("");
}

// The scan runs over the format and not over the result, so a "%s" inside an inserted name stays
// as it is. When the values run out, the remaining placeholders are kept literally.
std::string fill(const char* format, std::initializer_list<std::string> values) {
    std::string out, f = format;
    auto value = values.begin();
    for (size_t i = 0; i < f.size(); ++i) {
        if (f.compare(i, 2, "%s") == 0 && value != values.end()) {
            out += *value++;
            ++i;
        } else {
            out += f[i];
        }
    }
    return out;
}

// Null when the pin has no reference or its reference has no net; callers test for it before they
// use the net.
const flatNet* netOf(const memberPin& m) {
    return m.ref ? static_cast<const flatNet*>(m.ref->net) : nullptr;
}

bool netUsable(const flatNet* net) {
    return net && !(net->flags & netflag::noConnect) && !net->generatedName().empty();
}

} // namespace

xilinxNetlist::xilinxNetlist(xnfWriterSettings settings) : settings_(std::move(settings)) {}

// The top schematic's path without its extension serves as a folder. With top "a/top.sch",
// schematic "b/alu.sch" and extension ".xnf" the result is "a/top/alu.xnf". The extension must
// bring its own dot, because it is joined as plain text.
fs::path xilinxNetlist::outputFile() const {
    return fs::path(settings_.topPath).replace_extension() /
           (settings_.schematicPath.stem().string() + settings_.extension);
}

// A name needs at least one letter or symbol: "12" is invalid, while "N12" and "$1" are valid.
// Square brackets are not accepted, so signal names must pass through signalName first.
bool xilinxNetlist::isInvalidXnfName(const std::string& name) {
    if (name.empty() || name.size() > kLongestXnfName)
        return true;
    bool letterOrSymbol = false;
    for (unsigned char c : name) {
        // strchr also finds the string's closing zero, hence the separate test that keeps a zero
        // byte from counting as a symbol.
        const bool symbol = std::strchr("$_-<>", c) != nullptr && c != 0;
        if (!std::isalnum(c) && !symbol)
            return true;
        if (std::isalpha(c) || symbol)
            letterOrSymbol = true;
    }
    return !letterOrSymbol;
}

// Translates a net name to XNF spelling and tells whether its brackets are acceptable. "A[3..0]"
// becomes "A<3-0>", and "A[3:0]" becomes the same. Only the first bracket of each kind, the first
// colon and the first ".." are changed. The translated text is left in out even when the result is
// false.
bool xilinxNetlist::signalName(const std::string& name, const std::string& pathText, std::string& out) {
    out = name;
    if (!pathText.empty() && out.compare(0, pathText.size(), pathText) == 0)
        out.erase(0, pathText.size());
    // Both positions are taken after the path prefix is gone and before any replacement, because
    // the checks below need to know where the original brackets stood.
    const size_t close = out.find(']');
    const size_t open = out.find('[');
    if (close != std::string::npos)
        out[close] = '>';
    if (open != std::string::npos)
        out[open] = '<';
    if (const size_t colon = out.find(':'); colon != std::string::npos)
        out[colon] = '-';
    if (const size_t dots = out.find(".."); dots != std::string::npos)
        out.replace(dots, 2, "-");
    const bool closeInside = close != std::string::npos && close > 0;
    const bool openInside = open != std::string::npos && open > 0;
    // One bracket at the very start with its partner further on is refused, as in "[3]A". A lone
    // bracket does not fail here.
    if ((closeInside && open == 0) || (close == 0 && openInside))
        return false;
    // This can only refuse a name whose "]" stands before its "[". In "a]-b-[1" the brackets are
    // at 1 and 5 and the dashes at 2 and 4, so both dashes lie between them and the name fails.
    if (closeInside && openInside) {
        const size_t first = out.find('-', close);
        const size_t second = first == std::string::npos ? first : out.find('-', first + 1);
        if (second != std::string::npos && second < open)
            return false;
    }
    return true;
}

// The result starts with ", " on every path, so callers can append it directly; writeSymbol also
// counts on those two characters. An empty value gives the bare name, as in ", NAME".
std::string xilinxNetlist::paramText(const std::string& name, const std::string& value) {
    if (value.empty())
        return ", " + name;
    if (sameText(name, "LOC"))
        return value.rfind("<>", 0) == 0 ? ", LOC<>" + value : ", LOC=" + value;
    if (sameText(name, "LOC<>"))
        return ", LOC" + value;
    return ", " + name + "=" + value;
}

// The name is translated before it is tested, so "A[3]" passes as "A<3>" although the character
// check itself knows no square brackets.
bool xilinxNetlist::isSignalNameInvalid(const std::string& name) const {
    std::string out;
    return !signalName(name, settings_.pathText, out) || isInvalidXnfName(out);
}

// The verdict of signalName can be ignored here, since it fills out in either case. Judging names
// is the task of the check methods.
std::string xilinxNetlist::xnfName(const std::string& name) const {
    std::string out;
    signalName(name, settings_.pathText, out);
    return out;
}

// Carries on after a fault, so that one run reports everything wrong with the part. A single fault
// is enough to make the result false, and writeNetlist then produces no file.
bool xilinxNetlist::checkPart(const flatPart& part) const {
    bool ok = true;
    const std::string refdes = part.attribute("refdes").value_or("");
    // Only packaged parts are held to this test; either the fpga flag or isFpgaPart satisfies it.
    if ((part.flags & partflag::packaged) && !(part.flags & partflag::fpga) && !part.isFpgaPart()) {
        part.reportAt(xnfcode::notXilinxPart, fill("Not a Xilinx part (%s), missing IMPL=XILINX attribute", {refdes}));
        ok = false;
    }
    // XBLOX and XILINX go with any top-level family. Another family must equal the top one,
    // ignoring case, and a part without FAMILY is not tested.
    if (auto family = part.attribute("FAMILY"))
        if (!sameText(*family, "XBLOX") && !sameText(*family, "XILINX") &&
            strcasecmp(family->c_str(), settings_.topFamily.c_str()) != 0) {
            part.reportAt(xnfcode::mixedFamily,
                          fill("This part (%s) can not be mixed with XILINX family %s", {refdes, settings_.topFamily}));
            ok = false;
        }
    if (part.hasAttribute("STIMULUS") && !part.hasValue("STIMULUS")) {
        part.reportAt(xnfcode::noStimulus, fill("Stimulus was not setup for part %s", {refdes}));
        ok = false;
    }
    // A part with neither pkgref nor refdes ends up with an empty name here, which
    // isInvalidXnfName rejects.
    const std::string instance = part.attribute("pkgref").value_or(refdes);
    if (isInvalidXnfName(instance)) {
        part.reportAt(2420, "Improper reference designator: " + instance);
        ok = false;
    }
    for (const pinGroup& g : part.groups)
        for (const memberPin& m : g.members) {
            const flatNet* net = netOf(m);
            // Pins left open or marked as no-connect need no legal name. A net with an empty
            // generated name is not skipped and gets reported as invalid.
            if (!net || (net->flags & netflag::noConnect))
                continue;
            const std::string name = net->generatedName();
            if (isSignalNameInvalid(name)) {
                part.reportAt(2482, fill("Signal name %s contains characters not valid for this type of netlist",
                                         {"\"" + name + "\""}));
                ok = false;
            }
        }
    return ok;
}

// An unnamed connector passes without a message. A named global port is refused whatever its name,
// and other connectors are judged by the name alone.
bool xilinxNetlist::checkConnector(const flatConnector& connector) const {
    if (connector.name.empty())
        return true;
    netlistLog& log = netlistLog::instance();
    if (connector.kind == 'g') {
        log.reportText(xnfcode::globalPort, ("Global Ports not supported in Xilinx designs, " + connector.name).c_str(),
                       -1, -1, -1, settings_.instanceLocation.empty() ? nullptr : settings_.instanceLocation.c_str());
        return false;
    }
    if (isSignalNameInvalid(connector.name)) {
        log.reportText(2482,
                       fill("Signal name %s contains characters not valid for this type of netlist",
                            {"\"" + connector.name + "\""})
                           .c_str(),
                       connector.x, connector.y, connector.page);
        return false;
    }
    return true;
}

// The message carries no position, only the name. The same net may also be reported by checkPart,
// there at the part whose pin is on it.
bool xilinxNetlist::checkNetName(const flatNet& net) const {
    const std::string name = net.generatedName();
    if (!isSignalNameInvalid(name))
        return true;
    netlistLog::instance().reportText(
        2482, fill("Signal name %s contains characters not valid for this type of netlist", {"\"" + name + "\""}).c_str(),
        -1, -1);
    return false;
}

// Only text_ grows here. Nothing reaches the disk until writeNetlist hands over the whole text at
// its end.
void xilinxNetlist::writeLine(const std::string& line) {
    // Lines are written whole, however long.
    text_ += line;
    text_ += '\n';
}

// Writes one symbol as a block: the SYM line, CFG lines for CLB and IOB parts, the PIN lines, then
// END and a blank line. writeNetlist calls it only for parts that passed checkPart.
void xilinxNetlist::writeSymbol(const flatPart& part) {
    const std::string instance = instanceNameOf(part);
    // The first attribute present wins, in the order component, part, pkgref, refdes.
    std::string type = part.attribute("component")
                           .value_or(part.attribute("part").value_or(part.attribute("pkgref").value_or(
                               part.attribute("refdes").value_or(""))));
    std::string line;
    // With XNFDEVICE the device takes the type's place on the line, and the type moves to SCHNM
    // unless the part has an SCHNM attribute of its own.
    if (auto device = part.attribute("XNFDEVICE"))
        line = "SYM, " + instance + ", " + *device + ", SCHNM=" + part.attribute("SCHNM").value_or(type);
    else
        line = "SYM, " + instance + ", " + type;
    // A part that is not packaged points to the netlist of its implementation. "lib/alu.xff" is
    // kept as it stands, folder included, while "lib/alu.sch" turns into "alu.XNF".
    if (!(part.flags & partflag::packaged) && !part.implementation.empty()) {
        const fs::path file(part.implementation);
        const std::string ext = file.extension().string();
        if (sameText(ext, ".XNF") || sameText(ext, ".XFF") || sameText(ext, ".XTF"))
            line += ", FILE=" + part.implementation;
        else
            line += ", FILE=" + file.stem().string() + ".XNF";
    }
    const bool xblox = part.attribute("FAMILY") && sameText(*part.attribute("FAMILY"), "XBLOX");
    for (const flatAttr& a : part.attrs) {
        if (!isParameterName(a.name))
            continue;
        std::string p = paramText(a.name, a.value.value_or(""));
        // Position 2 is just behind the ", " that paramText puts first, so ", NAME=4" becomes ",
        // =NAME=4". LIBVER and DEF keep the plain form even on XBLOX parts.
        if ((xblox || sameText(a.name, "STIMULUS")) && !sameText(a.name, "LIBVER") && !sameText(a.name, "DEF"))
            p.insert(2, "=");
        line += p;
    }
    writeLine(line);

    const auto partName = part.attribute("part");
    if (partName && (sameText(*partName, "CLB") || sameText(*partName, "IOB"))) {
        // Gaps are allowed: with only CFG1 and CFG3 set, two lines come out in that order. The
        // blank line follows even when there are none.
        for (int i = 1; i <= 99; ++i)
            if (auto cfg = part.attribute("CFG" + std::to_string(i)))
                writeLine("    CFG, " + *cfg);
        writeLine("");
    }

    struct pinEntry {
        std::string member, net;
        const pinGroup* group;
    };
    // Kept in naturalCompare order, with one entry per pin name. The group pointers refer to
    // part.groups, which must not change while the entries are in use.
    std::vector<pinEntry> entries;
    for (const pinGroup& g : part.groups)
        for (const memberPin& m : g.members) {
            const flatNet* net = netOf(m);
            if (!netUsable(net))
                continue;
            const std::string netName = net->generatedName();
            auto same = std::find_if(entries.begin(), entries.end(),
                                     [&](const pinEntry& e) { return e.member == m.name; });
            if (same != entries.end()) {
                if (strcasecmp(same->net.c_str(), netName.c_str()) == 0)
                    part.reportAt(xnfcode::duplicatePin, "Duplicate pin " + m.name);
                continue;
            }
            // Inserting before the first greater name keeps the list sorted at every step, so no
            // sort is needed afterwards.
            auto at = std::find_if(entries.begin(), entries.end(), [&](const pinEntry& e) {
                return naturalCompare(e.member.c_str(), m.name.c_str()) > 0;
            });
            entries.insert(at, {m.name, netName, &g});
        }
    for (const pinEntry& e : entries) {
        std::string pin = "    PIN, " + xnfName(e.member) + ", " + pinTypeLetter(e.group->erc) + ", " + xnfName(e.net);
        bool first = true;
        for (const flatAttr& a : e.group->attributes) {
            // The extra comma leaves an empty field between the net and the first parameter: "PIN,
            // A, I, N1,, NAME=4". A pin without attributes ends after its net.
            if (first)
                pin += ",";
            first = false;
            pin += paramText(a.name, a.value.value_or(""));
        }
        writeLine(pin);
    }
    writeLine("END");
    writeLine("");
}

// Runs in two stages: first every part, connector and live net is checked and sorted into lists,
// then the text is built from those lists and saved. Returns 0 on success and an xnfcode
// otherwise. The lists hold plain pointers into flat, so its parts, connectors and nets must stay
// in place until the end.
int xilinxNetlist::writeNetlist(flatDesign& flat) {
    registerXnfStrings();
    text_.clear();
    netlistLog& log = netlistLog::instance();
    // Both the top and this schematic must be FPGA designs; otherwise the run ends before a folder
    // is made or a message logged.
    if (!settings_.topFpga || !settings_.schematicFpga)
        return xnfcode::failed;

    // The same folder that outputFile builds its path on, so it must exist before the file is
    // written. It is made before the checks and remains if they fail.
    const fs::path folder = fs::path(settings_.topPath).replace_extension();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec || !fs::is_directory(folder)) {
            log.report(xnfcode::noFolder, folder.string().c_str(), -1, -1);
            return xnfcode::noFolder;
        }
    }

    // From here on faults only clear this flag, so a family or implementation mismatch does not
    // hide faults in the parts and nets.
    bool ok = true;
    const char* where = settings_.instanceLocation.empty() ? nullptr : settings_.instanceLocation.c_str();
    if (!settings_.family.empty() && !sameText(settings_.family, "XBLOX") && !sameText(settings_.family, "XILINX") &&
        strcasecmp(settings_.family.c_str(), settings_.topFamily.c_str()) != 0) {
        log.reportText(xnfcode::familyMismatch,
                       fill("Mismatch of families:  This Schematic (%s) is of family %s, top-level schematiic (%s) "
                            "is of family %s",
                            {settings_.schematicPath.string(), settings_.family, settings_.topPath.string(),
                             settings_.topFamily})
                           .c_str(),
                       -1, -1, -1, where);
        ok = false;
    }
    // A schematic without an implementation is refused, as is one whose implementation differs
    // from the top's in more than letter case.
    if (!settings_.hasImpl || strcasecmp(settings_.impl.c_str(), settings_.topImpl.c_str()) != 0) {
        log.reportText(xnfcode::notXilinx,
                       fill("Not implemented as a Xilinx Schematic (%s)", {settings_.schematicPath.string()}).c_str(),
                       -1, -1, -1, where);
        ok = false;
    }

    netlistProgress* progress = settings_.progress;
    bool cancelled = progress && progress->setPercent(0);
    std::vector<const flatPart*> power, pads, symbols;
    std::vector<const flatConnector*> externals;
    std::vector<const flatNet*> signals;
    const bool isTop = settings_.schematicPath == settings_.topPath;
    // Live nets are counted in a pass of their own because the total must be known before the
    // first step. Each part, connector and live net then makes one step, which brings the count to
    // the total.
    size_t liveNets = 0;
    flat.nets().forEachLive([&](flatNet&) { ++liveNets; });
    const size_t total = flat.parts.size() + flat.connectors().size() + liveNets;
    size_t done = 0;
    // A true result from setPercent means cancel. It is only noted here; the loops run to their
    // end and the flag is tested after them. Step 3 of 8 shows as 37 percent.
    auto step = [&] {
        ++done;
        if (progress && total && progress->setPercent(static_cast<int>(100 * done / total)))
            cancelled = true;
    };
    // A part goes into one list at most. The power test comes before the pad test, so a part that
    // meets both gives a PWR entry and no EXT line.
    for (const auto& owned : flat.parts.parts) {
        const flatPart& part = *owned;
        if (!checkPart(part))
            ok = false;
        else if (part.hasAttribute("XNFGROUND") || part.hasAttribute("XNFPOWER"))
            power.push_back(&part);
        else if (isPadPart(part))
            pads.push_back(&part);
        else
            symbols.push_back(&part);
        step();
    }
    for (const auto& c : flat.connectors()) {
        // Only the top schematic's connectors become external signals. Global ports are looked at
        // on every level so that checkConnector can refuse them.
        if (c->kind == 'g' || isTop) {
            if (checkConnector(*c))
                externals.push_back(c.get());
            else
                ok = false;
        }
        step();
    }
    flat.nets().forEachLive([&](flatNet& net) {
        // The attributes must be collected before they are read. A net gets a SIG line only if it
        // has one besides LABEL; other nets appear just through the pins on them.
        net.collectAttributes();
        const bool named = net.attributes && std::any_of(net.attributes->begin(), net.attributes->end(),
                                                         [](const flatAttr& a) { return !sameText(a.name, "LABEL"); });
        if (named) {
            if (checkNetName(net))
                signals.push_back(&net);
            else
                ok = false;
        }
        step();
    });
    if (progress)
        progress->setPercent(100);
    // Leaving here means text_ is still empty and the output file has not been touched.
    if (!ok || cancelled)
        return xnfcode::failed;

    // The header.
    writeLine("LCANET,6");
    char stamp[101] = {};
    // The time is shown in the local zone, so the same time stamp can give a different PROG line
    // on a machine set to another zone.
    const std::time_t t = static_cast<std::time_t>(settings_.timeStamp);
    std::tm local{};
    localtime_r(&t, &local);
    // The date in the locale's short form (two-digit year in the C locale), as the tools expect.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-y2k"
    std::strftime(stamp, sizeof stamp, "%a %X %x", &local);
#pragma GCC diagnostic pop
    writeLine(std::string("PROG,Brevane,") + kXnfVersion + ",\"Created from " + settings_.schematicPath.string() +
              " at " + stamp + "\"");
    writeLine("USER,BREVANE,FAMILY," + settings_.topFamily);

    // Power and ground nets.
    std::vector<std::string> grounds, supplies;
    // A net reached through several power symbols is listed once, under its translated name. A
    // part with both attributes counts as ground.
    for (const flatPart* part : power)
        for (const pinGroup& g : part->groups)
            for (const memberPin& m : g.members) {
                const flatNet* net = netOf(m);
                if (!net)
                    continue;
                std::vector<std::string>& list = part->hasAttribute("XNFGROUND") ? grounds : supplies;
                const std::string name = xnfName(net->generatedName());
                if (std::find(list.begin(), list.end(), name) == list.end())
                    list.push_back(name);
            }
    // Grounds come first as level 0, then supplies as level 1, for example "PWR, 1, VCC, VDD". An
    // empty list writes no line.
    for (auto [list, head] : {std::pair{&grounds, "PWR, 0"}, std::pair{&supplies, "PWR, 1"}}) {
        if (list->empty())
            continue;
        std::string line = head;
        for (const std::string& n : *list)
            line += ", " + n;
        writeLine(line);
    }
    if (!grounds.empty() || !supplies.empty())
        writeLine("");

    for (const flatPart* part : symbols)
        writeSymbol(*part);
    for (const flatConnector* c : externals) {
        std::string line = "EXT, " + xnfName(c->name) + ", " + pinTypeLetter(c->group.erc);
        bool first = true;
        for (const flatAttr& a : c->attributes) {
            if (sameText(a.name, "LABEL") || sameText(a.name, "STIMULUS"))
                continue;
            // The separator goes in once, ahead of the first parameter, and leaves an empty field:
            // "EXT, CLK, I, , NAME=4".
            if (first)
                line += ", ";
            first = false;
            line += paramText(a.name, a.value.value_or(""));
        }
        writeLine(line);
    }
    writeLine("");
    // A pad is written from the first pin of its first group, which supplies both the net and the
    // direction letter. A pad without pins is skipped.
    for (const flatPart* part : pads) {
        if (part->groups.empty() || part->groups.front().members.empty())
            continue;
        const pinGroup& g = part->groups.front();
        const flatNet* net = netOf(g.members.front());
        std::string line = "EXT, " + xnfName(net ? net->generatedName() : std::string()) + ", " + pinTypeLetter(g.erc);
        bool first = true;
        for (const flatAttr& a : part->attrs) {
            // EXT is left out because it only marks the part as a pad, and the record itself
            // already says so.
            if (!isParameterName(a.name) || sameText(a.name, "LIBVER") || sameText(a.name, "EXT"))
                continue;
            if (first)
                line += ", ";
            first = false;
            line += paramText(a.name, a.value.value_or(""));
        }
        writeLine(line);
    }
    for (const flatNet* net : signals) {
        std::string line = "SIG, " + xnfName(net->generatedName());
        // The attributes pointer cannot be null here: a net entered signals only after an
        // attribute other than LABEL was found on it.
        for (const flatAttr& a : *net->attributes)
            if (!sameText(a.name, "LABEL"))
                line += paramText(a.name, a.value.value_or(""));
        writeLine(line);
    }
    writeLine("");
    writeLine("EOF");
    if (progress)
        progress->setPercent(-1);

    // The finished text is passed on in one call. If that fails, the reason is logged after the
    // path and the caller gets cannotOpen.
    std::string error;
    if (!platform::writeFileAtomically(outputFile(), text_, &error)) {
        log.report(xnfcode::cannotOpen, (outputFile().string() + ": " + error).c_str(), -1, -1);
        return xnfcode::cannotOpen;
    }
    return 0;
}

} // namespace capture
