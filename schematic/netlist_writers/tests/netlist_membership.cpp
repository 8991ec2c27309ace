/*
 * Reduces a netlist to the pins that each net joins, once from the flattened design and once from
 * the board pcb-rnd builds out of a written file, so that a test can compare the two with ==. Net
 * names are dropped, and nets of fewer than two distinct pins are left out on both sides, so a
 * renamed or single-pin net makes no difference.
 */
#include "netlist_membership.h"

#include "tsn_test/support.h"

#include <map>
#include <cctype>

namespace capture::writertest {

netMembership flatMembership(flatDesign& design) {
    std::map<const flatNet*, std::set<std::string>> byNet;
    for (const auto& part : design.parts.parts) {
        if (!(part->flags & partflag::packaged) || part->hasAttribute("SIMULATIONONLY"))
            continue;
        // Gates are counted under their package: pin 3 of U1A with PKGREF U1 becomes U1-3. A part
        // without PKGREF goes by its own designator.
        const std::string ref = part->attribute("PKGREF").value_or(part->refdes());
        for (const pinGroup& g : part->groups)
            for (const memberPin& m : g.members)
                if (m.ref && m.ref->net)
                    byNet[m.ref->net.get()].insert(ref + "-" + m.pinNumber);
    }
    netMembership out;
    for (auto& [net, pins] : byNet)
        if (pins.size() >= 2)
            out.insert(pins);
    return out;
}

netMembership importedMembership(const std::filesystem::path& file, const char* actionPattern,
                                 const std::filesystem::path& workDir) {
    const std::filesystem::path board = workDir / "imported.lht";
    // A board left by an earlier call would pass for this one's result if pcb-rnd failed; with it
    // gone, a failed run yields an empty set.
    std::filesystem::remove(board);
    std::string action = actionPattern;
    action.replace(action.find("%s"), 2, file.string());
    const std::string script = action + "\nSaveTo(LayoutAs, " + board.string() + ", lihata)\n";
    tsn::test::runTool({"env", "--chdir=" + workDir.string(), "pcb-rnd", "--gui", "batch"}, script);
    const std::string saved = tsn::test::tryReadFile(board).value_or("");
    netMembership out;
    const size_t netlists = saved.find("ha:netlists {");
    if (netlists == std::string::npos)
        return out;
    // Each net of the saved board: "ha:<name> {" followed by "li:conn { <part>-<pin>; ... }".
    for (size_t at = saved.find("li:conn", netlists); at != std::string::npos; at = saved.find("li:conn", at + 1)) {
        const size_t open = saved.find('{', at);
        const size_t close = saved.find('}', open);
        if (open == std::string::npos || close == std::string::npos)
            break;
        std::set<std::string> pins;
        std::string pin;
        // The closing brace is walked too, so a last pin with no semicolon behind it is still
        // stored.
        for (size_t i = open + 1; i <= close; ++i) {
            const char c = saved[i];
            if (c == ';' || c == '}' || std::isspace(static_cast<unsigned char>(c))) {
                if (!pin.empty())
                    pins.insert(pin);
                pin.clear();
            } else {
                pin += c;
            }
        }
        if (pins.size() >= 2)
            out.insert(pins);
    }
    return out;
}

} // namespace capture::writertest
