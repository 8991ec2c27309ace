// Forward ECOs in memory: random edits of a netlist, written as a forward ECO file, read back and
// carried into the first netlist's text, give exactly the edited netlist.
#include "capture/eco/forward_eco.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <random>

namespace capture {
namespace {

const char* const kLibrary =
    "*TORVY\n*VERSION 10.2\n*START\n"
    "*PACKAGE 1 \"RES\"\n1 \"A\" \"1\" 1 1\n2 \"A\" \"2\" 1 1\n*SYMBOL 1 \"RES400\"\n1 \"1\"\n2 \"2\"\n"
    "*PACKAGE 2 \"CAP\"\n1 \"A\" \"1\" 1 1\n2 \"A\" \"2\" 1 1\n*SYMBOL 2 \"CK05\"\n1 \"1\"\n2 \"2\"\n"
    "*SYMBOL 3 \"SM0805\"\n1 \"1\"\n2 \"2\"\n*COMP\n";

// The netlist text of parts (ref -> type, footprint number) and nets (name -> pins).
std::string netlistText(const std::map<std::string, std::pair<std::string, int>>& parts,
                        const std::map<std::string, std::vector<std::string>>& nets) {
    std::string t = kLibrary;
    for (const auto& [ref, p] : parts)
        t += ref + " \"" + p.first + "\" SYMBOL=" + std::to_string(p.second) + " PACKAGE=\"" + p.first +
             "\"\n";
    for (const auto& [name, pins] : nets) {
        if (pins.empty())
            continue;
        t += "*NET \"" + name + "\" W: 12\n";
        for (const auto& pin : pins)
            t += pin + "\n";
    }
    return t + "*END\n";
}

TEST(ForwardEco, RandomEditsComeOutExactly) {
    tsn::test::TempDir dir;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        std::map<std::string, std::pair<std::string, int>> parts;
        const int count = 2 + pick(12);
        for (int i = 1; i <= count; ++i)
            parts["P" + std::to_string(i)] =
                pick(2) ? std::pair{"RES", 1 + pick(2) * 2} : std::pair{"CAP", 2};
        // Every pin on one of a few nets.
        auto wire = [&](const auto& ps, int netCount) {
            std::map<std::string, std::vector<std::string>> nets;
            for (const auto& [ref, p] : ps)
                for (const char* pin : {".1", ".2"})
                    nets["N" + std::to_string(pick(netCount))].push_back(ref + pin);
            return nets;
        };
        const auto netsBefore = wire(parts, 2 + pick(6));
        auto after = parts;
        auto netsAfter = netsBefore;
        // Edits: parts deleted, added, given other footprints; nets renamed; pins moved.
        for (int i = 0, n = pick(4); i < n && after.size() > 1; ++i) {
            auto it = std::next(after.begin(), pick(static_cast<int>(after.size())));
            const std::string gone = it->first;
            after.erase(it);
            for (auto& [name, pins] : netsAfter)
                std::erase_if(pins, [&](const std::string& p) { return p.rfind(gone + ".", 0) == 0; });
        }
        for (int i = 0, n = pick(4); i < n; ++i) {
            const std::string ref = "Q" + std::to_string(i);
            after[ref] = {"RES", 1};
            netsAfter["N" + std::to_string(pick(9))].push_back(ref + ".1");
            netsAfter["N" + std::to_string(pick(9))].push_back(ref + ".2");
        }
        for (auto& [ref, p] : after)
            if (p.first == "RES" && pick(5) == 0)
                p.second = p.second == 1 ? 3 : 1;
        std::map<std::string, std::vector<std::string>> renamed;
        for (auto& [name, pins] : netsAfter)
            renamed[pick(4) == 0 ? name + "_R" : name] = pins;
        netsAfter = renamed;
        for (int i = 0, n = pick(3); i < n; ++i) {
            auto from = std::next(netsAfter.begin(), pick(static_cast<int>(netsAfter.size())));
            if (from->second.empty())
                continue;
            const std::string pin = from->second.back();
            from->second.pop_back();
            netsAfter["N" + std::to_string(pick(9))].push_back(pin);
        }

        ecoNetlistText before, target;
        ASSERT_EQ(before.parse(netlistText(parts, netsBefore)), 0);
        ASSERT_EQ(target.parse(netlistText(after, netsAfter)), 0);
        const auto path = (dir / ("f" + std::to_string(seed) + ".eco")).string();
        {
            frsimECOWriter w(5000 + seed);
            writeForwardChanges(before.netlist(), target.netlist(), w);
            ASSERT_EQ(w.openFile(path, "a"), 0);
            ASSERT_EQ(w.write(forwardEcoHeader), 0);
        }
        frsimECOReader r;
        ASSERT_EQ(r.openFile(path, "rt"), 0);
        ASSERT_EQ(r.read("forwardECO", 0), 0);
        r.mergeAll();
        r.reorder();
        ASSERT_EQ(before.apply(r), 0) << before.error();
        EXPECT_EQ(before.netlist(), target.netlist());
        // The text written for the board reads back as the same netlist.
        ecoNetlistText again;
        ASSERT_EQ(again.parse(before.text()), 0);
        EXPECT_EQ(again.netlist(), target.netlist());
    }
}

} // namespace
} // namespace capture
