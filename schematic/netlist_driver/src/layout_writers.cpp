// The layout netlist writers in the writer table: each format name runs the layout writer of
// that name over the flattened design.

#include "capture/netlist_driver/netlist_driver.h"

#include "capture/cfg_registry.h"
#include "capture/netlist/cross_reference.h"
#include "capture/netlist/flat_design.h"
#include "capture/netlist/name_rules.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist_writers/layout_writer.h"
#include "capture/rev_record.h"
#include "capture/schematic.h"
#include "capture/translator_def.h"
#include "capture/wizards/footprint_index.h"
#include "nimbconfig/nimb_config.h"
#include "vendorsettings/vendor_settings.h"

namespace capture {

namespace {

constexpr size_t kServiceNameLength = 256;

// The units of the manufacturing preset the run names, else of the one the user's settings name,
// else of the one the installation's vendor settings name (TECHNOLOGIES,
// Full_Feature_Technology_Name); none when none names one or the preset is unknown.
std::optional<int> layoutPresetUnits(const netlistWriteContext& context) {
    std::string service;
    if (context.presetService) {
        service = *context.presetService;
    } else {
        char buffer[kServiceNameLength] = {};
        if (const char* named = cfgRegistry::global().readKey("TECHNOLOGIES", "Full_Feature_Technology_Name",
                                                              buffer, sizeof buffer, 0))
            service = named;
        else
            vendorsettings::VendorSetting(service, "TECHNOLOGIES", "Full_Feature_Technology_Name");
    }
    if (service.empty())
        return std::nullopt;
    const nimbconfig::INimbConfig* preset = nimbconfig::GetConfig(service.c_str());
    if (!preset)
        return std::nullopt;
    return preset->GetUnits();
}

// The footprints of the layout program's libraries (NimbPCB.ini, section LIBRARY) with their pad
// names in pad order, for the package and symbol blocks; empty when no library is listed or one
// of them cannot be read.
std::vector<footprintPads> layoutLibraryFootprints() {
    footprintIndex index;
    std::vector<footprintEntry> entries;
    if (!index.load() || !index.collectAll(entries, footprintFilter()))
        return {};
    std::vector<footprintPads> out;
    out.reserve(entries.size());
    for (footprintEntry& e : entries)
        out.push_back({std::move(e.name), std::move(e.pinNames)});
    return out;
}

class layoutTableWriter final : public netlistWriter {
public:
    int write(netlistWriteContext& context) override {
        if (context.design.filePath.empty() && context.outputPath.empty()) {
            // A design never saved has no folder for its netlist: say so rather than write a
            // file named after "<new>" wherever the process happens to stand.
            netlistLog::instance().report(drvcode::cannotOpen, context.designPath.c_str(), -1, -1);
            return drvcode::cannotOpen;
        }
        layoutWriterSettings settings;
        settings.libraryLines = context.libraryLines;
        if (const revRecord* link = context.design.revisions.find('b', "WENDARO"))
            settings.lastBackAnnotation = link->time;
        settings.presetUnits = layoutPresetUnits(context);
        // Only the layout netlist of the suite's own layout program names the footprints' pads.
        if (sameName(context.def.name.value_or(""), "torvy"))
            settings.footprints = layoutLibraryFootprints();
        settings.progress = context.progress;
        settings.outputPath = context.outputPath;
        // A layout netlist of kind 3 and its cross-reference file replace the old pair together:
        // a netlist whose cross-reference file cannot be written is not written either.
        if (context.def.kind == nlkind::layout && !context.design.filePath.empty()) {
            const flatPartList& parts = context.flat.parts;
            settings.companion = layoutWriterSettings::companionFile{
                crossReferenceFile(context.design), [&parts] { return crossReferenceText(parts); },
                kCrossReferenceWriteError};
            context.crossReferenceWritten = true;
        }
        auto writer = makeLayoutWriter(context.def, context.designPath, std::move(settings));
        return writer ? writer->writeNetlist(context.flat, context.timeStamp) : 0;
    }
};

} // namespace

void registerLayoutWriters(netlistWriterTable& table) {
    for (const std::string& name : layoutFormatNames())
        table.setLayoutWriter(name, [] { return std::make_unique<layoutTableWriter>(); });
}

} // namespace capture
