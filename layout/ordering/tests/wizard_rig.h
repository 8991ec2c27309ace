/*
 * Plays the program around the wizard, steered by plain fields that a test can set at any time.
 * env() fills an OrderingEnvironment with callbacks that read markers, abortScan and rulesOk when
 * they are called, so a change made after env() still counts. The callbacks also record what the
 * wizard asked for in checks, boxes and browsed. They hold pointers into the rig, as the preset
 * lookup does, so the rig must stay in place and outlive whatever uses the environment.
 */
#pragma once
// A board's figures, a set of presets and a scripted program around the ordering wizard, for the
// ordering tests and the wizard window's tests.

#include "pcb/ordering/ordering_wizard.h"

#include "fake_preset.h"

#include <string>
#include <vector>

namespace ordering_test {

using namespace pcb::ordering;

inline DesignFigures plainBoard() {
    DesignFigures d;
    d.copperLayers = 2;
    d.hasNets = true;
    d.minTraceWidth = 0.010;
    d.spacingMeasured = true;
    d.minSpacing = 0.008;
    d.drillTableEmpty = false;
    d.minHole = 0.028;
    // The area agrees with the extents, 4 x 3 = 12; change the three together.
    d.xExtent = 4, d.yExtent = 3, d.boardArea = 12;
    d.smdSides = "Top", d.maskSides = "Two Sides", d.legendSides = "Top";
    d.viaTechnology = "Through Holes";
    d.drillSizeCount = 4;
    return d;
}

struct Presets {
    FakePreset two{standardValues(2), nimbconfig::UnitsMils};
    FakePreset four{standardValues(4), nimbconfig::UnitsMils};
    FakePreset six{standardValues(6), nimbconfig::UnitsMils};
    FakePreset full{[] {
                        auto v = standardValues(12);
                        v["Via Technology"] = "through bbv micro";
                        v["Minimum Lead Time (Days)"] = "10";
                        return v;
                    }(),
                    nimbconfig::UnitsMils};
    // The function returned points at this object's members, and a name other than the four gives
    // null.
    PresetLookup lookup() {
        return [this](const std::string& name) -> const INimbConfig* {
            if (name == "S2")
                return &two;
            if (name == "S4")
                return &four;
            if (name == "S6")
                return &six;
            if (name == "FF")
                return &full;
            return nullptr;
        };
    }
};

// The wizard's pages with a scripted program around them.
struct WizardRig {
    Presets presets;
    int markers = 0;
    bool abortScan = false, rulesOk = true;
    int checks = 0;
    std::vector<std::string> boxes, browsed;
    OrderingEnvironment env() {
        OrderingEnvironment e;
        e.figures = plainBoard();
        e.runDesignCheck = [this](const std::function<bool(int, int, int)>& progress) {
            ++checks;
            // With abortScan set, progress is reported for passes 0 to 3 and the check then
            // returns false; a false from progress stops it at that pass too.
            for (int pass = 0; pass < 13; ++pass)
                if (!progress(pass, 10, 5) || (abortScan && pass == 3))
                    return false;
            return true;
        };
        e.openErrorMarkers = [this] { return markers; };
        e.runDesignRules = [this] { return rulesOk; };
        e.extract = [](IPC2581ExportClient::CIPC2581OutputMemory& m,
                       IPC2581ExportClient::CIPC2581ExportProgressIndicator* progress) {
            m.Open("x", true);
            progress->SetRange(0, 10);
            progress->SetPosition(5);
            progress->Step(-3); // never backwards
            m.Write("data", 4);
            m.Close();
        };
        e.askYesNo = [](const std::string&) { return true; };
        e.host.errorBox = [this](const std::string& t) { boxes.push_back(t); };
        e.host.openBrowser = [this](const std::string& u) {
            browsed.push_back(u);
            return true;
        };
        e.technologyNames = {"S2", "S4", "S6", "FF"};
        e.presets = presets.lookup();
        return e;
    }
};

} // namespace ordering_test
