/*
 * Turns the layout format named in a translator definition into the writer object for it. A fixed
 * table pairs each name with a factory instantiated from one template, and the lookup walks it
 * from the top, so the first matching name decides. The chosen factory takes over the settings,
 * and a name outside the table yields a null pointer.
 */
#include "capture/netlist/name_rules.h"
#include "capture/netlist_writers/edif_netlist.h"
#include "capture/netlist_writers/layout_writer.h"
#include "capture/netlist_writers/outside_netlists.h"
#include "capture/netlist_writers/qel_netlist.h"
#include "capture/translator_def.h"

namespace capture {

namespace {

template <class Writer>
std::unique_ptr<pcbPsectionNsectionNetlist> makeWriterOf(const translatorDef& def, const std::string& designPath,
                                                         layoutWriterSettings& settings) {
    // Moves out of the referenced settings, so one settings object can serve a single maker call.
    return std::make_unique<Writer>(def, designPath, std::move(settings));
}

using writerMaker = std::unique_ptr<pcbPsectionNsectionNetlist> (*)(const translatorDef&, const std::string&,
                                                                     layoutWriterSettings&);

// The layout formats by name, in the order they are matched.
const struct {
    const char* name;
    writerMaker make;
} kLayoutWriters[] = {
    {"wendaro", makeWriterOf<wendaroNetlist>}, {"pads", makeWriterOf<padsNetlist>},
    {"torvy", makeWriterOf<qelNetlist>},       {"pcad", makeWriterOf<pcadNetlist>},
    {"protel", makeWriterOf<protelNetlist>},   {"tango", makeWriterOf<tangoNetlist>},
    {"cadstar", makeWriterOf<cadsNetlist>},    {"edif", makeWriterOf<edifNetlist>},
    {"scicards", makeWriterOf<scicardsNetlist>},
};

} // namespace

// Taking the settings by value lets the maker move from this copy.
std::unique_ptr<pcbPsectionNsectionNetlist> makeLayoutWriter(const translatorDef& def, const std::string& designPath,
                                                             layoutWriterSettings settings) {
    const std::string name = def.name.value_or("");
    for (const auto& w : kLayoutWriters)
        if (sameName(name, w.name))
            return w.make(def, designPath, settings);
    return nullptr;
}

} // namespace capture
