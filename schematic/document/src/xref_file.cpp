#include "capture/xref_file.h"

#include "capture/cfg_keys.h"
#include "capture/document_strings.h"
#include "capture/file_errors.h"
#include "capture/target_attr.h"
#include "capture/zfile.h"
#include "capture/zpath.h"

#include "platform/atomic_file.h"

#include <filesystem>
#include <fstream>
#include <strings.h>

namespace capture {

namespace {

// The fields of a line. A line with tabs is split at each tab, so that an empty package
// between two others keeps its place. A line without tabs (written by hand, or by another
// program) is split at white space, the first field running to the first white space outside
// double quotes (a quoted instance name may hold blanks).
std::vector<std::string> xrefFields(const std::string& line) {
    std::vector<std::string> fields;
    if (line.find('\t') != std::string::npos) {
        size_t start = 0;
        for (;;) {
            const size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        return fields;
    }
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    size_t i = 0;
    bool quoted = false;
    std::string first;
    for (; i < line.size() && (quoted || !blank(line[i])); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        first += line[i];
    }
    fields.push_back(first);
    while (i < line.size()) {
        while (i < line.size() && blank(line[i]))
            ++i;
        if (i == line.size())
            break;
        const size_t start = i;
        while (i < line.size() && !blank(line[i]))
            ++i;
        fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// "<key> <refdes>[:<gate>] [<package> [<pin-out type>]]", anything after ignored; false when
// the line has no instance name or no designator.
bool parseXrefLine(const std::string& line, xrfFile::entry& out) {
    const std::vector<std::string> fields = xrefFields(line);
    if (fields.size() < 2 || fields[0].empty() || fields[1].empty())
        return false;
    const size_t colon = fields[1].find(':');
    out.key = fields[0];
    out.refdes = fields[1].substr(0, colon);
    out.gate = colon == std::string::npos ? std::string() : fields[1].substr(colon + 1);
    out.package = fields.size() > 2 ? fields[2] : std::string();
    out.pinOutType = fields.size() > 3 ? fields[3] : std::string();
    out.live = true;
    return !out.refdes.empty();
}

} // namespace

int xrfFile::load(const zpath& path, bool oldFormat) {
    registerDocumentStrings();
    entries.clear();
    loadedPath_.clear();
    changed = false;
    const auto native = path.existingNativePath();
    // An empty cross-reference file holds nothing and is deleted, as no file is written for a
    // design without entries.
    std::error_code ec;
    if (!path.isEmpty() && std::filesystem::is_regular_file(native, ec) &&
        std::filesystem::file_size(native, ec) == 0 && !ec) {
        std::filesystem::remove(native, ec);
        return docerr::noXrefFile;
    }
    std::ifstream in(native, std::ios::binary);
    if (path.isEmpty() || !in)
        return docerr::noXrefFile;
    loadedPath_ = native.string();
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#' || line[0] == '\x1a')
            continue;
        entry e;
        if (!parseXrefLine(line, e))
            return docerr::badXrefLine;
        if (oldFormat) {
            targetAttr converted(e.key.c_str(), "", "");
            converted.convertOldPath();
            e.key = converted.targetPath();
        }
        entries.push_back(std::move(e));
    }
    changed = oldFormat && !entries.empty();
    return 0;
}

std::string xrfFile::text(const std::vector<entry>* extra) const {
    std::string out;
    auto put = [&out](const entry& e) {
        if (e.live)
            out += e.key + '\t' + e.refdes + ':' + e.gate + '\t' + e.package + '\t' + e.pinOutType + '\n';
    };
    for (const entry& e : entries)
        put(e);
    if (extra)
        for (const entry& e : *extra)
            put(e);
    return out;
}

int xrfFile::save(const zpath& path) {
    if (path.isEmpty())
        return 0;
    if (!changed && !loadedPath_.empty() && path.nativePath().string() == loadedPath_)
        return 0;
    // Nothing read and nothing changed here: a file at the path is one a netlist run wrote while
    // the design was open, which an empty save would wipe out.
    if (!changed && entries.empty())
        return 0;
    const std::string body = text();
    if (body.empty() && !path.exists())
        return 0;
    if (!platform::writeFileAtomically(path.nativePath(), body))
        return fileErr::diskFull;
    loadedPath_ = path.nativePath().string();
    changed = false;
    return 0;
}

int xrfFile::writeTo(const zpath& path, const std::vector<entry>& extra) const {
    if (path.isEmpty())
        return 0;
    return platform::writeFileAtomically(path.nativePath(), text(&extra)) ? 0 : fileErr::diskFull;
}

int xrfFile::backup() {
    if (loadedPath_.empty())
        return 0;
    zpath source;
    source.constructNormalized(loadedPath_);
    if (!source.exists())
        return 0;
    zfile file(source, "rb");
    return file.backupTo(std::string(cfg::BACKUP.value));
}

void xrfFile::clear() {
    entries.clear();
    changed = false;
}

int xrfFile::lookupColumns(const std::string& refdes, std::string& package, std::string& pinOutType) const {
    for (const entry& e : entries) {
        if (e.live && strcasecmp(e.refdes.c_str(), refdes.c_str()) == 0) {
            package = e.package;
            pinOutType = e.pinOutType;
            return 0;
        }
    }
    return docerr::noXrefEntry;
}

int xrfFile::findKey(const std::string& refdesGate, std::string& key) const {
    for (const entry& e : entries) {
        if (e.live && strcasecmp((e.refdes + e.gate).c_str(), refdesGate.c_str()) == 0) {
            key = e.key;
            return 0;
        }
    }
    return docerr::noXrefEntry;
}

std::vector<std::string> xrfFile::keysOf(const std::string& refdes) const {
    std::vector<std::string> keys;
    for (const entry& e : entries)
        if (e.live && strcasecmp(e.refdes.c_str(), refdes.c_str()) == 0)
            keys.push_back(e.key);
    return keys;
}

int xrfFile::reassign(const std::string& key, const std::string& refdes, const std::string& gate) {
    for (entry& e : entries) {
        if (e.live && e.key == key) {
            entry copy = e;
            e.live = false;
            copy.refdes = refdes;
            copy.gate = gate;
            entries.push_back(std::move(copy));
            changed = true;
            return 0;
        }
    }
    return docerr::noXrefEntry;
}

} // namespace capture
