// Forward ECOs in memory: random edits of a netlist, written as a forward ECO file, read back and
// carried into the first netlist's text, give exactly the edited netlist.
#include "capture/eco/forward_eco.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <random>

namespace capture {
namespace {

// The fixed head of each netlist: symbols 1 and 3 are the footprints for RES, symbol 2 the one for
// CAP. It ends with *COMP so that component lines can follow directly.
const char* const kLibrary =
    "*TORVY\n*VERSION 10.2\n*START\n"
    "*PACKAGE 1 \"RES\"\n1 \"A\" \"1\" 1 1\n2 \"A\" \"2\" 1 1\n*SYMBOL 1 \"RES400\"\n1 \"1\"\n2 \"2\"\n"
    "*PACKAGE 2 \"CAP\"\n1 \"A\" \"1\" 1 1\n2 \"A\" \"2\" 1 1\n*SYMBOL 2 \"CK05\"\n1 \"1\"\n2 \"2\"\n"
    "*SYMBOL 3 \"SM0805\"\n1 \"1\"\n2 \"2\"\n*COMP\n";

// The netlist text of parts (ref -> type, footprint number) and nets (name -> pins).
std::string netlistText(const std::map<std::string, std::pair<std::string, int>>& parts,
                        const std::map<std::string, std::vector<std::string>>& nets) {
    // A part P1 of {"RES", 3} becomes the line P1 "RES" SYMBOL=3 PACKAGE="RES", which makes its
    // footprint SM0805.
    std::string t = kLibrary;
    for (const auto& [ref, p] : parts)
        t += ref + " \"" + p.first + "\" SYMBOL=" + std::to_string(p.second) + " PACKAGE=\"" + p.first +
             "\"\n";
    // Nets without pins are left out, so a net that loses its last pin through the edits is simply
    // absent from the target text.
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
        // The seed alone decides parts, nets and edits, so the number shown with a failure is
        // enough to repeat it.
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        // Gives 0 to n - 1, so n must be above zero. The plain remainder keeps the sequence the
        // same with each standard library, which the library's distributions do not promise.
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        std::map<std::string, std::pair<std::string, int>> parts;
        const int count = 2 + pick(12);
        // Builds 2 to 13 parts. For RES, 1 + pick(2) * 2 gives symbol 1 or 3; CAP has only symbol
        // 2.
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
            // The name is copied because erase destroys the element. It is needed afterwards to
            // take the part's pins off the nets, with the dot in the prefix so that deleting P1
            // removes P1.2 but leaves P12.1 alone.
            const std::string gone = it->first;
            after.erase(it);
            for (auto& [name, pins] : netsAfter)
                std::erase_if(pins, [&](const std::string& p) { return p.rfind(gone + ".", 0) == 0; });
        }
        for (int i = 0, n = pick(4); i < n; ++i) {
            // Q names cannot clash with the P parts. Nets N0 to N8 reach beyond the first wiring,
            // which uses N6 at most, so a new pin may join an old net or start a new one.
            const std::string ref = "Q" + std::to_string(i);
            after[ref] = {"RES", 1};
            netsAfter["N" + std::to_string(pick(9))].push_back(ref + ".1");
            netsAfter["N" + std::to_string(pick(9))].push_back(ref + ".2");
        }
        // Only RES has a second footprint to change to, so about one in five of these parts flips
        // between 1 and 3.
        for (auto& [ref, p] : after)
            if (p.first == "RES" && pick(5) == 0)
                p.second = p.second == 1 ? 3 : 1;
        // Map keys cannot be changed in place, so the nets go into a new map. No net has the _R
        // suffix yet, so a renamed net cannot land on another one.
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
            // The target may be the old name of a net that has just become N3_R. N3 then exists
            // again with different pins, and the comparison must not take it for the renamed net.
            netsAfter["N" + std::to_string(pick(9))].push_back(pin);
        }

        ecoNetlistText before, target;
        ASSERT_EQ(before.parse(netlistText(parts, netsBefore)), 0);
        ASSERT_EQ(target.parse(netlistText(after, netsAfter)), 0);
        const auto path = (dir / ("f" + std::to_string(seed) + ".eco")).string();
        {
            // The block ends the writer's life before the reader opens the same file.
            frsimECOWriter w(5000 + seed);
            writeForwardChanges(before.netlist(), target.netlist(), w);
            ASSERT_EQ(w.openFile(path, "a"), 0);
            ASSERT_EQ(w.write(forwardEcoHeader), 0);
        }
        frsimECOReader r;
        ASSERT_EQ(r.openFile(path, "rt"), 0);
        ASSERT_EQ(r.read("forwardECO", 0), 0);
        // The same order the board's side uses: merge, reorder, then apply. The last step changes
        // the first netlist in place, which is why it is compared with the target afterwards.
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

TEST(ForwardEco, TheLayoutNetlistersOneLineFormIsReadForComparisonOnly) {
    // Nets are first declared bare and later repeated with their pins. Names come out in upper
    // case (c1, Sig), the carriage return is ignored, and UNUSED, which never gets a pin, does not
    // appear in the result.
    const std::string text = "*Torvy\n*USER 60\n*START\n"
                             "*COMP c1 \"C\" Footprint=\"CK05\"\n"
                             "*COMP R1 \"R\" Footprint=\"RC05\" VALUE=\"1K\"\n"
                             "*NET \"GND\"\n*NET \"Sig\"\n*NET \"UNUSED\"\n"
                             "*NET \"GND\"  C1.\"2\"      R1.\"2\"    \r\n"
                             "*NET \"Sig\"  C1.\"1\" R1.\"1\"\n*END\n";
    ecoNetlistText n;
    ASSERT_EQ(n.parse(text), 0) << n.error();
    EXPECT_TRUE(n.oneLineForm());
    ecoNetlist want;
    want.parts = {{"C1", {"C", "CK05"}}, {"R1", {"R", "RC05"}}};
    want.nets = {{"GND", {"C1.2", "R1.2"}}, {"SIG", {"C1.1", "R1.1"}}};
    EXPECT_EQ(n.netlist(), want);
    // The same design in the sectioned form compares equal: no change to write.
    ecoNetlistText sectioned;
    ASSERT_EQ(sectioned.parse("*SYMBOL 1 \"CK05\"\n*SYMBOL 2 \"RC05\"\n*COMP\nC1 \"C\" SYMBOL=1\n"
                              "R1 \"R\" SYMBOL=2\n*NET \"GND\"\nC1.2 R1.2\n*NET \"SIG\"\nC1.1 R1.1\n*END\n"),
              0);
    frsimECOWriter w(5);
    EXPECT_EQ(writeForwardChanges(sectioned.netlist(), n.netlist(), w), 0);
    // ECOs are not carried into it: the text stays as it was.
    frsimECO set;
    // Even an empty set is refused, so the refusal comes from the form of the text and not from a
    // change in it.
    EXPECT_EQ(n.apply(set), ecoerr::cannotApply);
    EXPECT_NE(n.error().find("one-line form"), std::string::npos);
    EXPECT_EQ(n.text(), text);

    const std::string head = "*START\n*COMP C1 \"C\" Footprint=\"CK05\"\n";
    struct {
        const char* what;
        std::string text;
        const char* reason;
    } damaged[] = {
        {"cut before *END", head + "*NET \"GND\" C1.\"2\"\n", "ends before *END"},
        {"no footprint", head + "*COMP R1 \"R\"\n*END\n", "line 3: component R1 without a footprint"},
        {"a component twice", head + head.substr(7) + "*END\n", "C1 stands twice"},
        {"a pin without its part", head + "*NET \"GND\" \"2\"\n*END\n", "pin 2 of net GND"},
        {"a pin cut after the dot", head + "*NET \"GND\" C1.\n*END\n", "pin C1. of net GND"},
        {"an empty footprint", "*COMP C1 \"C\" Footprint=\"\"\n*END\n", "without its designator"},
    };
    for (const auto& d : damaged) {
        ecoNetlistText bad;
        EXPECT_EQ(bad.parse(d.text), ecoerr::cannotApply) << d.what;
        EXPECT_NE(bad.error().find(d.reason), std::string::npos) << d.what << ": " << bad.error();
        // C1 may have been read well before the damage, but a failed parse must not leave a
        // partial list of parts behind.
        EXPECT_TRUE(bad.netlist().parts.empty()) << d.what;
    }
}

} // namespace
} // namespace capture
