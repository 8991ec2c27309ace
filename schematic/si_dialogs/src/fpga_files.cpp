/*
 * Reads the external pins of an FPGA from a netlist file, and writes the Xilinx netlists for the
 * FPGA references of a design hierarchy. The pin reader first turns EXT lines into entries, with
 * bus names brought to one bracket form, and then goes over the bus entries. The netlist writer
 * starts from the hierarchy's root and keeps a sub schematic open only while its netlist is
 * written. installFpgaServices hands the pin reader, the family list and the digital options
 * editor to the code that calls them through hooks.
 */
#include "capture/si_dialogs/fpga_files.h"
#include "capture/si_dialogs/digital_setup.h"
#include "capture/sim_dialogs/digital_dialogs.h"

#include "capture/block.h"
#include "capture/hier_path.h"
#include "capture/name_checks.h"
#include "capture/schematic.h"
#include "capture/schematic_list.h"
#include "capture/shell/fpga_models.h"
#include "capture/si_dialogs/si_job.h"

#include "capture/si_dialogs/fpga_settings.h"
#include "platform/paths.h"

#include <strings.h>

#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>

namespace capture {

namespace fs = std::filesystem;

namespace {

// A run of separators counts as one, so "EXT CLK,, I" gives three tokens. No token is ever empty,
// which lets readExtPinList look at a token's first character unchecked.
std::vector<std::string> tokensOf(const std::string& line) {
    std::vector<std::string> out;
    std::string token;
    for (char c : line) {
        if (c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n') {
            if (!token.empty())
                out.push_back(std::move(token));
            // A moved-from string has no defined content, so it is cleared before the next token.
            token.clear();
        } else {
            token += c;
        }
    }
    if (!token.empty())
        out.push_back(std::move(token));
    return out;
}

// "D[0:7]" as its base and the two indexes.
struct busRange {
    std::string base;
    long first = 0, last = 0;
};

std::optional<busRange> busOf(const std::string& name) {
    const size_t open = name.find('[');
    const size_t colon = name.find(':', open == std::string::npos ? 0 : open);
    // An empty name has no bracket and is turned away before back() is reached, which needs at
    // least one character.
    if (open == std::string::npos || colon == std::string::npos || name.back() != ']')
        return std::nullopt;
    busRange r;
    r.base = name.substr(0, open);
    const char* a = name.data() + open + 1;
    const char* b = name.data() + colon + 1;
    const auto first = std::from_chars(a, name.data() + colon, r.first);
    const auto last = std::from_chars(b, name.data() + name.size() - 1, r.last);
    // Both numbers must fill their place up to the colon and the closing bracket. "D[0x:7]" fails
    // because from_chars stops at the x.
    if (first.ec != std::errc() || first.ptr != name.data() + colon || last.ec != std::errc() ||
        last.ptr != name.data() + name.size() - 1)
        return std::nullopt;
    // "D[7:0]" and "D[0:7]" give the same range, so callers can count upwards from first.
    if (r.first > r.last)
        std::swap(r.first, r.last);
    return r;
}

} // namespace

// A file that cannot be opened gives an empty list, the same result as one without EXT lines.
std::vector<pinEntry> readExtPinList(const std::string& path) {
    std::vector<pinEntry> pins;
    std::ifstream in(path);
    if (!in)
        return pins;
    std::string line;
    while (std::getline(in, line)) {
        // Lines were read in pieces of 2047 characters; a longer one reads as several.
        for (size_t at = 0; at == 0 || at < line.size(); at += 2047) {
            const std::vector<std::string> t = tokensOf(line.substr(at, 2047));
            if (t.size() < 3 || strcasecmp(t[0].c_str(), "EXT") != 0)
                continue;
            // The direction must be a single letter, i, o or b in either case, and is stored in
            // lower case. Lines with anything else are passed over.
            const char d = static_cast<char>(std::tolower(static_cast<unsigned char>(t[2][0])));
            if (t[2].size() != 1 || (d != 'i' && d != 'o' && d != 'b'))
                continue;
            std::string name = t[1];
            for (char& c : name)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // "data<7-0>" arrives here as "DATA<7-0>" and leaves as "DATA[7:0]", the form busOf
            // reads. The dash is searched from the "<" on, so one in the base name is kept.
            if (const size_t lt = name.find('<'); lt != std::string::npos) {
                name[lt] = '[';
                if (const size_t dash = name.find('-', lt); dash != std::string::npos)
                    name[dash] = ':';
                if (const size_t gt = name.find('>', lt); gt != std::string::npos)
                    name[gt] = ']';
            }
            pins.push_back({name, d});
        }
    }
    // A bus pin stands for its single pins; a huge range in a damaged file is walked no
    // further than the list itself is long.
    for (size_t i = 0; i < pins.size(); ++i) {
        const std::optional<busRange> bus = busOf(pins[i].name);
        if (!bus)
            continue;
        for (long index = bus->first;
             index <= bus->last && index - bus->first <= static_cast<long>(pins.size()); ++index) {
            const std::string single = bus->base + std::to_string(index);
            for (size_t j = 0; j < pins.size(); ++j)
                if (strcasecmp(pins[j].name.c_str(), single.c_str()) == 0) {
                    // bus holds its own copy of the name and range, so erasing from the list does
                    // not disturb it. An entry removed ahead of the bus moves the bus down one
                    // place, and i has to follow.
                    pins.erase(pins.begin() + static_cast<long>(j));
                    if (j < i)
                        --i;
                    break;
                }
        }
    }
    return pins;
}

bool isReferenceOfType(const implEntry& reference, const std::string& type) {
    return type.empty() || strcasecmp(reference.implementation.c_str(), type.c_str()) == 0;
}

// Returns 0 or the first failure met. A reference that fails does not stop the ones after it, so
// later netlists may have been written even when the result is not 0.
int createAllXnf(schematic& design, fpgaRunHost& host) {
    schematic& root = *design.root();
    const std::vector<implEntry> references = fpgaReferencesOf(root);
    const std::string own = companionPath(root, ".sch");
    int result = 0;
    bool any = false;
    for (const implEntry& ref : references) {
        // When the root itself is a Xilinx design, its references are taken whatever type they
        // name.
        if (!isReferenceOfType(ref, "XILINX") && !root.isXilinxImplementation())
            continue;
        // A reference without a file stands for the root's own schematic.
        const std::string file = ref.file.empty() ? own : platform::toNativePath(ref.file).string();
        if (!isSchematicFileName(file.c_str()))
            continue; // an XNF netlist given as the implementation needs no writing
        any = true;
        schematic* fpga = &root;
        bool opened = false;
        // The paths are compared in normal form, so a different spelling of the root's file does
        // not open the root a second time.
        if (fs::path(file).lexically_normal() != fs::path(own).lexically_normal()) {
            schematicListMgr* list = schematicListMgr::installed();
            fpga = nullptr;
            if (list && list->openSchematic(file, &root, ref.location, hierPath(), &fpga) == 0 && fpga) {
                opened = true;
            } else {
                if (host.show)
                    host.show(805, file); // "Cannot open file: "
                if (result == 0)
                    result = 1;
                continue;
            }
        }
        const int written = createXilinxNetlist(*fpga, true, host);
        // Only a schematic opened in this round is released, and only after its netlist is
        // written; the root belongs to the caller.
        if (opened)
            schematicListMgr::installed()->release(fpga, 0);
        // 2453 is let through like 0 and does not count as a failure.
        if (written != 0 && written != 2453 && result == 0)
            result = written;
    }
    // No reference led to a schematic, which is reported as a failure of its own. The strings are
    // registered first so that the message has its text.
    if (!any) {
        registerFpgaSettingStrings();
        if (host.show)
            host.show(fpgamsg::noSubDesign, "");
        return 1;
    }
    return result;
}

void installFpgaServices() {
    blockServices& services = installedBlockServices();
    services.readFpgaPins = readExtPinList;
    services.fpgaSettings = configuredFpgaFamilies;
    // The digital options dialog behind Analysis Setup's "Digital Setup..." and "Options...".
    installDigitalOptionsEditor([](analysisSet& set) { return editDigitalSetup(set); });
}

} // namespace capture
