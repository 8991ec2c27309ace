/*
 * Builds a list of footprints and their pin names from binary library files named in a settings
 * file. load resolves the entries of the LIBRARY section to existing files and keeps them in
 * libraries_, where collectAll and collectFromLibrary look them up; collectFromFile takes a path
 * directly. Each of them goes through readLibrary, which gathers strings in pending_ until a
 * footprint record turns them into an entry of table_. That table is scratch space, cleared before
 * and after each collection, and emit copies out the entries the filter accepts.
 */
#include "capture/wizards/footprint_index.h"

#include "platform/paths.h"
#include "platform/settings_file.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>

namespace capture {

namespace {

// Strips spaces and tabs only; blank text has no first other character and gives an empty string.
std::string iniTrimmed(const std::string& text) {
    const size_t a = text.find_first_not_of(" \t"), b = text.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : text.substr(a, b - a + 1);
}

std::string sectionUpper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// How the index treats a record kind.
enum class recordRole { name, footprint, stop, skip, forget };

// Skipping leaves the names gathered so far alone, while forgetting drops them. Kinds outside 0 to
// 33 are skipped; unlisted ones inside that range, such as 2, forget.
recordRole roleOf(int16_t kind) {
    switch (kind) {
    case 5:
        return recordRole::name;
    case 8:
        return recordRole::footprint;
    case 11:
    case 12:
    case 13:
    case 14:
    case 20:
        return recordRole::stop;
    case 1:
    case 15:
    case 21:
    case 22:
    case 23:
    case 26:
    case 28:
    case 29:
    case 30:
    case 31:
    case 32:
        return recordRole::skip;
    default:
        return kind < 0 || kind > 33 ? recordRole::skip : recordRole::forget;
    }
}

} // namespace

// Answers 0 for the same names in the same order, 2 for different counts, 4 when only the sets of
// distinct names agree, else 3: {1, 2} against {2, 1} gives 4, against {1, 3} gives 3.
int footprintEntry::comparePins(const footprintEntry& other) const {
    if (pinNames.size() != other.pinNames.size())
        return 2;
    if (pinNames == other.pinNames)
        return 0;
    const std::set<std::string> mine(pinNames.begin(), pinNames.end());
    const std::set<std::string> theirs(other.pinNames.begin(), other.pinNames.end());
    return mine == theirs ? 4 : 3;
}

footprintFilter::footprintFilter(const std::string& pattern, bool anchored, int32_t minimum,
                                 int32_t maximum) {
    set(pattern, anchored, minimum, maximum);
}

// The bounds are stored even when the pattern is refused; the result speaks for the pattern alone.
bool footprintFilter::set(const std::string& pattern, bool anchored, int32_t minimum, int32_t maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    return names_.setPattern(pattern, anchored);
}

void footprintFilter::reset() {
    set("", names_.anchored(), -1, -1);
}

// The name is judged first, so an entry failing both tests gives 1. Bounds are inclusive and -1
// leaves one open: with 8 and -1, 8 pins pass and 7 give 2.
int footprintFilter::test(const footprintEntry& entry) const {
    if (!names_.matches(entry.name))
        return 1;
    const auto pins = static_cast<int64_t>(entry.pinNames.size());
    if ((minimum_ != -1 && pins < minimum_) || (maximum_ != -1 && pins > maximum_))
        return 2;
    return 0;
}

namespace {

// A relative library path names a file of the product folder of the install root, as the
// shipped settings list the bundled library.
std::optional<std::filesystem::path> productRelative(const std::string& value) {
    const std::filesystem::path stored = platform::toNativePath(value);
    if (!stored.is_relative())
        return std::nullopt;
    return platform::resolveIgnoringCase(platform::installRoot() / "Tessarine" / "1.1" / stored);
}

} // namespace

std::filesystem::path footprintIndex::defaultIniPath() {
    return platform::settingsFile("NimbPCB.ini");
}

bool footprintIndex::load(const std::filesystem::path& iniFile) {
    const std::filesystem::path ini = iniFile.empty() ? defaultIniPath() : iniFile;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(ini, ec))
        return false;
    iniPath_ = ini.string();
    std::ifstream in(ini);
    if (!in)
        return false;
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') // a file written on another system
            line.pop_back();
        if (line.empty())
            continue;
        if (line[0] == '[') {
            // Only the first LIBRARY section counts; the next header ends the reading.
            if (inSection)
                break;
            std::string name = line.substr(1);
            if (!name.empty() && name.back() == ']')
                name.pop_back();
            inSection = sectionUpper(name) == "LIBRARY";
            continue;
        }
        if (!inSection)
            continue;
        const size_t eq = line.find('=');
        std::string key = line, value;
        // A line without "=", or starting with it, stays whole as the key, which then serves as
        // the value below.
        if (eq != std::string::npos && eq >= 1) {
            key = line.substr(0, eq);
            value = line.substr(eq + 1);
        }
        key = iniTrimmed(key);
        value = iniTrimmed(value);
        if (value.empty())
            value = key;
        if (value.empty())
            continue;
        std::filesystem::path path;
        if (value[0] == '.') {
            // Beside the running program: its own file name is the first component, so
            // ".\..\lib\x.llb" names lib/x.llb in the program's folder.
            const std::filesystem::path program = programFile.empty() ? platform::programPath() : programFile;
            // Normalised as text, because ".." cannot be followed on disk through a program file:
            // /app/prog with ./../lib/x.llb becomes /app/lib/x.llb.
            path = (program / platform::toNativePath(value)).lexically_normal();
            if (auto found = platform::resolveIgnoringCase(path))
                path = *found;
            else
                continue;
        } else if (auto shipped = productRelative(value)) {
            // The product folder comes first, so a relative value found there never reaches
            // findStoredPath.
            path = *shipped;
        } else if (auto found = platform::findStoredPath(value)) {
            path = *found;
        } else {
            continue;
        }
        if (!std::filesystem::is_regular_file(path, ec))
            continue;
        // Keyed by file name without folder or extension, the name collectFromLibrary expects; a
        // later file with the same stem replaces the earlier one.
        libraries_[path.stem().string()] = path.string();
    }
    return !libraries_.empty();
}

bool footprintIndex::getLibraries(libraryMap& out) const {
    out = libraries_;
    return !out.empty();
}

// Adds to table_ without clearing it. True only when a stop record is reached; on failure, entries
// already read remain, so callers check the result before emitting.
bool footprintIndex::readLibrary(const std::string& path) {
    pending_.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string bytes;
    char block[65536];
    // The last, short block fails the read but still has a count; without the second test the
    // file's tail would be lost.
    while (in.read(block, sizeof block) || in.gcount() > 0)
        bytes.append(block, static_cast<size_t>(in.gcount()));
    size_t at = 0;
    bool first = true;
    bool ok = false;
    while (at + 4 <= bytes.size()) {
        const auto byte = [&](size_t i) {
            return static_cast<unsigned>(static_cast<unsigned char>(bytes[at + i]));
        };
        // Low byte first: 05 00 03 00 is kind 5 with 3 payload bytes.
        const auto kind = static_cast<int16_t>(byte(0) | (byte(1) << 8));
        const unsigned length = byte(2) | (byte(3) << 8);
        // Refusing a zero length also keeps length - 1 below from wrapping.
        if (length == 0 || at + 4 + length > bytes.size())
            break;
        const std::string_view payload(bytes.data() + at + 4, length);
        at += 4 + length;
        if (first) {
            if (kind != 1)
                break;
            first = false;
            continue;
        }
        const recordRole role = roleOf(kind);
        if (role == recordRole::stop) {
            ok = true;
            break;
        }
        if (role == recordRole::name) {
            // The last byte is dropped and the rest cut at the first zero: P, 1, 0, 0 gives "P1".
            const std::string_view text = payload.substr(0, length - 1);
            pending_.emplace_back(text.substr(0, text.find('\0')));
        } else if (role == recordRole::footprint) {
            // The board's free-via footprint and a temporary one (flag bits of the footprint
            // record's twelfth byte) stand in no package: the layout program lists neither.
            constexpr size_t flagsAt = 11;
            constexpr unsigned char temporaryOrFreeVia = 0x10 | 0x20;
            const bool placeable = payload.size() <= flagsAt ||
                                   (static_cast<unsigned char>(payload[flagsAt]) & temporaryOrFreeVia) == 0;
            if (!pending_.empty() && placeable) {
                // The first gathered name is the footprint's, the others its pins in file order:
                // U, 1, 2 makes U with pins 1 and 2.
                footprintEntry entry{pending_.front(), {pending_.begin() + 1, pending_.end()}};
                table_[entry.name] = std::move(entry);
            }
            // Cleared for a left-out footprint too, or its names would run into the next one.
            pending_.clear();
        } else if (role == recordRole::forget) {
            pending_.clear();
        }
    }
    pending_.clear();
    return ok;
}

void footprintIndex::emit(std::vector<footprintEntry>& out, const footprintFilter& filter) const {
    for (const auto& [name, entry] : table_)
        if (filter.accepts(entry))
            out.push_back(entry);
}

// One unreadable library leaves the result empty. Also false when the filter accepts nothing.
bool footprintIndex::collectAll(std::vector<footprintEntry>& out, const footprintFilter& filter) {
    out.clear();
    table_.clear();
    bool ok = true;
    for (const auto& [name, path] : libraries_)
        if (!readLibrary(path)) {
            ok = false;
            break;
        }
    if (ok)
        emit(out, filter);
    table_.clear();
    return !out.empty();
}

bool footprintIndex::collectFromLibrary(std::vector<footprintEntry>& out, const std::string& library,
                                        const footprintFilter& filter) {
    out.clear();
    const auto it = libraries_.find(library);
    return it != libraries_.end() && collectFromFile(out, it->second, filter);
}

// Unlike collectAll, true whenever the file holds listed footprints, even if the filter accepts
// none.
bool footprintIndex::collectFromFile(std::vector<footprintEntry>& out, const std::string& path,
                                     const footprintFilter& filter) {
    out.clear();
    table_.clear();
    const bool ok = readLibrary(path) && !table_.empty();
    if (ok)
        emit(out, filter);
    table_.clear();
    return ok;
}

} // namespace capture
