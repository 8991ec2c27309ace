// The writer table.

#include "capture/netlist_driver/writer_table.h"

#include "platform/text.h"

namespace capture {

// Keeps the factories that make netlist writers, layout ones by format name and the others by kind
// number. One table serves the whole process, so a replaced entry stays replaced until it is set
// again. Layout keys use the spelling of this list, which layoutFormatOf finds from a name in any
// case.
const std::vector<std::string>& layoutFormatNames() {
    static const std::vector<std::string> names = {"wendaro", "pads",    "torvy", "pcad",    "protel",
                                                   "tango",   "cadstar", "edif",  "scicards"};
    return names;
}

netlistWriterTable::netlistWriterTable() {
    // Registration goes through *this because instance() is still constructing its static here and
    // must not be re-entered.
    registerLayoutWriters(*this);
    registerSimulatorWriters(*this);
    registerLogicWriters(*this);
}

netlistWriterTable& netlistWriterTable::instance() {
    static netlistWriterTable table;
    return table;
}

std::string netlistWriterTable::layoutFormatOf(const std::string& formatName) {
    for (const std::string& name : layoutFormatNames())
        if (platform::compareNoCase(name, formatName) == 0)
            return name;
    return {};
}

namespace {

// Replaces the entry of the key; answers the factory it held.
template <typename Key>
netlistWriterFactory replaceWriterEntry(std::vector<std::pair<Key, netlistWriterFactory>>& entries, const Key& key,
                                        netlistWriterFactory factory) {
    netlistWriterFactory previous;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->first == key) {
            previous = std::move(it->second);
            entries.erase(it);
            break;
        }
    // An empty factory only removes the entry, so the make methods then answer null instead of
    // calling it.
    if (factory)
        entries.emplace_back(key, std::move(factory));
    return previous;
}

} // namespace

netlistWriterFactory netlistWriterTable::setLayoutWriter(const std::string& formatName, netlistWriterFactory factory) {
    std::string format = layoutFormatOf(formatName);
    // "TORVY" is stored as "torvy"; "foo" stores nothing, and its empty answer looks the same as
    // that of a known format without a writer.
    if (format.empty())
        return {};
    return replaceWriterEntry(layout_, format, std::move(factory));
}

netlistWriterFactory netlistWriterTable::setKindWriter(int kind, netlistWriterFactory factory) {
    return replaceWriterEntry(kinds_, kind, std::move(factory));
}

// The match is exact: "pads" can be found, "PADS" cannot, so pass the name through layoutFormatOf
// first.
std::unique_ptr<netlistWriter> netlistWriterTable::makeLayoutWriter(const std::string& layoutFormat) const {
    for (const auto& [name, make] : layout_)
        if (name == layoutFormat)
            return make();
    return nullptr;
}

std::unique_ptr<netlistWriter> netlistWriterTable::makeKindWriter(int kind) const {
    for (const auto& [k, make] : kinds_)
        if (k == kind)
            return make();
    return nullptr;
}

} // namespace capture
