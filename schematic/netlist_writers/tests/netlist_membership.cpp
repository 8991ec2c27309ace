#include "netlist_membership.h"

#include "tsn_test/support.h"

#include <map>
#include <regex>

namespace capture::writertest {

netMembership flatMembership(flatDesign& design) {
    std::map<const flatNet*, std::set<std::string>> byNet;
    for (const auto& part : design.parts.parts) {
        if (!(part->flags & partflag::packaged) || part->hasAttribute("SIMULATIONONLY"))
            continue;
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
    static const std::regex net(R"(ha:([^\s{]+)\s*\{\s*li:conn\s*\{([^}]*)\})");
    static const std::regex pin(R"([^\s;]+)");
    for (std::sregex_iterator it(saved.begin() + static_cast<long>(netlists), saved.end(), net), end; it != end;
         ++it) {
        std::set<std::string> pins;
        const std::string conns = (*it)[2];
        for (std::sregex_iterator p(conns.begin(), conns.end(), pin); p != end; ++p)
            pins.insert(p->str());
        if (pins.size() >= 2)
            out.insert(pins);
    }
    return out;
}

} // namespace capture::writertest
