#pragma once
// A set of names as the file holds them. The serialiser writes whatever XML cannot hold as
// U+FFFD, so two names that differ only in such characters ("DUP\x01", "DUP\x02") are one name
// in the file: registries compare names as written, and the second is refused as a duplicate
// instead of breaking the schema's keys and making references ambiguous.

#include "xml_text.h"

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

namespace IPC2581ExportModule {

class NameSet {
public:
    // True when the name was not there yet.
    bool insert(std::string_view name) { return names_.insert(asWritten(name)).second; }
    std::size_t count(std::string_view name) const { return names_.count(asWritten(name)); }
    bool empty() const { return names_.empty(); }
    void clear() { names_.clear(); }

private:
    // The escaped attribute value: escaping maps distinct texts to distinct texts, so equal
    // forms mean equal written names.
    static std::string asWritten(std::string_view name) {
        std::string out;
        AppendEscapedXml(out, name, true);
        return out;
    }
    std::set<std::string> names_;
};

} // namespace IPC2581ExportModule
