#include "capture/footprint_lib.h"

#include "capture/cfg_registry.h"
#include "capture/index_list.h"
#include "capture/name_stepping.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace capture {

namespace {

constexpr const char* kFootprintSection = "WENDARO FOOTPRINTS";
constexpr const char* kFootprintExtension = ".flb";

bool hasExtension(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    size_t dot = path.rfind('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

bool nameBefore(const footprintRow& a, const footprintRow& b) {
    return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
}

} // namespace

pfplib::pfplib() : genericLib(std::make_unique<indexpfplist>()) {}

pfplib::pfplib(const indexCacheRecord& record) : genericLib(std::make_unique<indexpfplist>(), record) {}

pfplib::~pfplib() = default;

pfpliblist::~pfpliblist() = default;

int pfpliblist::openLibrary(const zpath& path, libraryRef& out, const indexCacheRecord* record, bool load) {
    auto lib = record ? std::make_shared<pfplib>(*record) : std::make_shared<pfplib>();
    if (load)
        if (const int code = lib->load(path))
            return code;
    out = lib;
    return 0;
}

libraryRef pfpliblist::findByPath(const std::string& path) const {
    for (const libraryRef& l : snapshot())
        if (strcasecmp(l->getPath().fullPath().c_str(), path.c_str()) == 0)
            return l;
    return nullptr;
}

int pfpliblist::loadFromIni() {
    int result = 0;
    char key[32] = "LIB";
    for (;;) {
        if (incrementName(key, sizeof key) != 0)
            break;
        char value[260] = "";
        cfgRegistry::global().readKey(kFootprintSection, key, value, sizeof value, 0);
        std::string path = value;
        if (path.empty())
            break;
        if (path.front() == '"')
            path = path.size() >= 2 ? path.substr(1, path.size() - 2) : std::string();
        if (!hasExtension(path))
            path += kFootprintExtension;
        if (addLibrary(path.c_str(), false) != 0)
            result = 1;
    }
    loaded_ = true;
    owns_ = true;
    return result;
}

void pfpliblist::ensureLoaded() {
    if (!loaded_)
        loadFromIni();
    loaded_ = true;
}

const std::vector<footprintRow>& pfpliblist::buildFootprintTable(bool sort) {
    if (tableBuilt_)
        return table_;
    ensureLoaded();
    for (const libraryRef& l : snapshot()) {
        std::string file = l->getFileName();
        for (std::string& name : l->listNames(false))
            table_.push_back({std::move(name), file});
    }
    tableBuilt_ = true;
    if (sort && table_.size() > 1) {
        sortTable();
        removeDuplicateRows();
    }
    return table_;
}

void pfpliblist::sortTable() {
    std::stable_sort(table_.begin(), table_.end(), nameBefore);
}

void pfpliblist::removeDuplicateRows() {
    auto last = std::unique(table_.begin(), table_.end(), [](const footprintRow& a, const footprintRow& b) {
        return strcasecmp(a.name.c_str(), b.name.c_str()) == 0;
    });
    table_.erase(last, table_.end());
}

} // namespace capture
