/*
 * Runs complete plots and swaps the database's colour rules that decide what they show. A
 * ColourRulesKeeper made before the rules are replaced puts the old ones back when it goes out of
 * scope. Both plot commands work on a copy of the caller's device settings.
 */
#include "pcb/plot/plot_commands.h"

#include "pcb/plot/dxf_plot.h"
#include "pcb/plot/plot_drawing.h"
#include "pcb/plot/print_manager.h"

#include "boarddb/color_rec.h"
#include "boarddb/colour_rules.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"

namespace pcb {

using namespace boarddb;

namespace {

// Going from the last id down keeps the ids still to be deleted valid even if later rules move up.
void deleteAllRules() {
    DbRec h{};
    DbGet(&h);
    for (int32_t i = h.colourCount; i >= 1; --i)
        DbColorDelete(i);
}

void addRule(const uint8_t* r) {
    const int32_t id = DbColorCreate();
    DbColorPut(id, r);
}

} // namespace

// Writes one layer-default rule for each entry, which applies to all object kinds. Layers not
// listed have no rule left and stay hidden.
void plotShowLayers(const std::vector<std::pair<int32_t, uint32_t>>& layers) {
    deleteAllRules();
    for (const auto& [layer, colour] : layers) {
        uint8_t r[ColorRec::size] = {};
        setField(r, ColorRec::objectClass, ColorClassLayerDefault);
        setField(r, ColorRec::layer, uint8_t(layer));
        setField(r, ColorRec::value, colour);
        addRule(r);
    }
}

void plotShowRules(const std::vector<std::vector<uint8_t>>& rules) {
    deleteAllRules();
    // A record shorter than ColorRec::size is skipped, because only its address is passed on.
    for (const std::vector<uint8_t>& r : rules)
        if (r.size() >= size_t(ColorRec::size))
            addRule(r.data());
}

ColourRulesKeeper::ColourRulesKeeper() {
    DbRec h{};
    DbGet(&h);
    for (int32_t i = 1; i <= h.colourCount; ++i) {
        std::vector<uint8_t> r(ColorRec::size);
        DbColorGet(i, r.data());
        rules_.push_back(std::move(r));
    }
}

// Adds the saved records back in the order they were read.
ColourRulesKeeper::~ColourRulesKeeper() {
    deleteAllRules();
    for (const std::vector<uint8_t>& r : rules_)
        addRule(r.data());
}

bool plotDxf(const std::string& file, int32_t units, const OutputDevice& settings) {
    OutputDevice d = settings;
    d.deviceKind = DeviceKind::Dxf;
    d.outputFile = file;
    d.units = units;
    if (!DxfInit(d))
        return false;
    const int drawn = drawAll(d);
    // Called even when drawing failed, so that the open file is let go and the failure reported.
    const bool closed = closeOutputFile();
    return drawn && closed;
}

bool printPdf(const std::string& file, const std::string& designName, bool watermark, const OutputDevice& settings) {
    OutputDevice d = settings;
    d.deviceKind = DeviceKind::PrintManager;
    d.designName = designName;
    d.outputFile = file;
    d.toFile = 1;
    d.watermark = watermark ? 1 : 0;
    const int printed = printManagerStart(d);
    printManagerEnd();
    return printed == 1;
}

} // namespace pcb
