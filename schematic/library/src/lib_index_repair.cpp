/*
 * Rebuilds a library's index from the definition texts alone, since those show where each
 * definition begins and what it is called. The file is cut at its markers, names and bases are
 * taken from the head lines, and aliases are recovered from whatever is left of the old index.
 * Positions are then counted afresh and everything is written out under a new version line. Heads
 * must be parsed before nameless blocks are dropped, and blocks renumbered after that, or the new
 * index would not match the texts.
 */
#include "capture/lib_index_repair.h"

#include "capture/name_checks.h"
#include "capture/zfile.h"
#include "platform/atomic_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <map>
#include <set>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <system_error>

namespace capture {

namespace {

enum class marker { none, index, symbol, package };

bool endsWord(std::string_view file, size_t at) {
    // The end of the file ends a word, and so does a zero byte, because strchr also finds the
    // terminator of its list.
    return at >= file.size() || std::strchr(" \t\r\n", file[at]) != nullptr;
}

// A marker counts where its word ends and, within a definition, only where a line begins:
// "*symbol" inside a description or "*symbols" is text of the definition. Within the header
// and the index a marker counts anywhere, so a definition glued to an index line cut short
// is still found.
marker markerAt(std::string_view file, size_t i, bool inDefinition) {
    if (inDefinition && i > 0 && file[i - 1] != '\n' && file[i - 1] != '\r')
        return marker::none;
    const std::string_view rest = file.substr(i);
    // The length is tested first because a string_view has no terminator to stop the comparison.
    // This marker is accepted in any case, the two below just as spelled.
    if (rest.size() >= 6 && strncasecmp(rest.data(), "@index", 6) == 0 && endsWord(file, i + 6))
        return marker::index;
    if (rest.substr(0, 7) == "*symbol" && endsWord(file, i + 7))
        return marker::symbol;
    if (rest.substr(0, 8) == "*package" && endsWord(file, i + 8))
        return marker::package;
    return marker::none;
}

std::vector<std::string> splitWords(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        if (c == ' ' || c == '\t') {
            if (!word.empty())
                words.push_back(std::move(word));
            // A moved-from string has no specified content, so it is emptied before the next word.
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

std::string_view firstLine(std::string_view text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

// The error lines of one file, headed by its path before the first.
struct fileErrors {
    // Both members are references, so the path and the list must outlive this object. The heading
    // is remembered per object, not per file.
    const std::string& path;
    std::vector<std::string>& lines;
    bool headed = false;
    void add(const std::string& line) {
        if (!headed)
            lines.push_back("=== " + path + " ===");
        headed = true;
        lines.push_back(line);
    }
};

std::string upperName(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Positions count from the end of the index, so the length of the index itself does not affect
// them. Blocks of 300 and 200 bytes are listed as "0 300" and "300 200".
std::string indexLines(const std::vector<libBlock>& blocks, bool symbols) {
    std::string out = "@index\n";
    for (const libBlock& b : blocks) {
        out += "symloc " + b.name;
        if (!b.baseName.empty())
            out += ":" + b.baseName;
        out += " " + std::to_string(b.position) + " " + std::to_string(b.bytes.size());
        if (symbols && b.baseFlag)
            out += " b";
        out += "\n";
    }
    return out;
}

// Must run again whenever blocks are removed. Sizes 300, 200 and 50 give positions 0, 300 and 500.
void renumber(std::vector<libBlock>& blocks) {
    int64_t at = 0;
    for (libBlock& b : blocks) {
        b.position = at;
        at += static_cast<int64_t>(b.bytes.size());
    }
}

} // namespace

// Each marker closes the piece before it and opens its own, so a piece runs from its marker up to
// the next one. A file without markers becomes all header and yields no blocks.
void libIndexRepair::read(std::string_view file) {
    header.clear();
    oldIndex.clear();
    symbols.clear();
    packages.clear();
    marker open = marker::none; // the kind of the piece being collected
    size_t start = 0;
    bool headerTaken = false;
    auto close = [&](size_t end) {
        const std::string_view piece = file.substr(start, end - start);
        if (open == marker::symbol)
            symbols.push_back({0, std::string(piece), {}, {}, false});
        else if (open == marker::package)
            packages.push_back({0, std::string(piece), {}, {}, false});
        else if (open == marker::index)
            oldIndex += std::string(piece);
        else if (!headerTaken)
            header = std::string(piece);
        headerTaken = true;
    };
    for (size_t i = 0; i < file.size(); ++i) {
        const marker m = markerAt(file, i, open == marker::symbol || open == marker::package);
        if (m == marker::none)
            continue;
        close(i);
        open = m;
        start = i;
    }
    // No marker follows the last piece, so it is closed by the end of the file.
    close(file.size());
    // Blocks are written one after the other, whatever stood between them in the old file.
    renumber(symbols);
    renumber(packages);
}

// Reads heads such as "*symbol NAME b ako BASE", where both the b and the ako pair may be absent.
// A head without a second word leaves the name empty, and repairFile drops such a block.
void libIndexRepair::parseHeads() {
    for (libBlock& b : symbols) {
        const std::vector<std::string> w = splitWords(firstLine(b.bytes));
        b.name = w.size() > 1 ? w[1] : std::string();
        if (w.size() > 2 && w[2] == "b") {
            b.baseFlag = true;
            if (w.size() > 4 && w[3] == "ako")
                b.baseName = w[4];
        } else if (w.size() > 3 && w[2] == "ako") {
            b.baseName = w[3];
        }
    }
    for (libBlock& b : packages) {
        const std::vector<std::string> w = splitWords(firstLine(b.bytes));
        b.name = w.size() > 1 ? w[1] : std::string();
        if (w.size() > 3 && w[2] == "ako")
            b.baseName = w[3];
    }
    // Has to follow the loops above, because aliases are looked up by the names they set.
    keepAliases(symbols);
    keepAliases(packages);
}

// Aliases live only in the index ("symloc 74LS00,7400,74HC00 ..."); a definition's header
// names it once. Whatever old index line still names a definition gives back its aliases,
// unless another definition of the file claims one of them.
void libIndexRepair::keepAliases(std::vector<libBlock>& blocks) const {
    std::map<std::string, std::string> aliasesOf; // upper-case first name -> names word
    std::stringstream lines(oldIndex);
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> w = splitWords(firstLine(line));
        if (w.size() < 2 || strcasecmp(w[0].c_str(), "symloc") != 0)
            continue;
        const std::string names = w[1].substr(0, w[1].find(':'));
        // emplace keeps the first line found for a name, so later duplicates in the old index have
        // no effect.
        aliasesOf.emplace(upperName(names.substr(0, names.find(','))), names);
    }
    std::set<std::string> taken;
    // All definition names are claimed before any alias is given out. With definitions 74LS00 and
    // 7400, the old word "74LS00,7400,74HC00" gives back just 74HC00.
    for (const libBlock& b : blocks)
        taken.insert(upperName(b.name));
    for (libBlock& b : blocks) {
        const auto it = aliasesOf.find(upperName(b.name));
        if (it == aliasesOf.end() || b.name.find(',') != std::string::npos)
            continue;
        std::stringstream names(it->second);
        std::string alias;
        std::getline(names, alias, ','); // the name itself
        // insert reports whether the alias was still unclaimed, so each goes to the first block
        // that asks for it.
        while (std::getline(names, alias, ','))
            if (!alias.empty() && taken.insert(upperName(alias)).second)
                b.name += "," + alias;
    }
}

uint32_t libIndexRepair::stamp() const {
    uint32_t c = 0xFFFFFFFFu;
    // Each result is the starting value for the next block, so the order of blocks counts. Just
    // the kind that write() puts out is covered.
    for (const libBlock& b : symbols.empty() ? packages : symbols)
        c = checksumBytes(b.bytes.data(), b.bytes.size(), c);
    return c;
}

std::string libIndexRepair::write() const {
    std::vector<std::string> words = splitWords(firstLine(header));
    // A header without a version (lost with the damage) takes this program's: a library
    // without one cannot be opened again.
    if (words.size() < 2 || words[0] != "*version")
        words = {"*version", std::to_string(programVersionMajor) + "." + std::to_string(programVersionMinor)};
    // The first two header words are kept and the rest of the line is replaced by the new stamp.
    std::string out = words[0] + " " + words[1] + " " + std::to_string(stamp()) + "\n";
    // Packages are written only when there are no symbols at all.
    const bool useSymbols = !symbols.empty();
    const std::vector<libBlock>& blocks = useSymbols ? symbols : packages;
    out += indexLines(blocks, useSymbols);
    // Must follow the same order as the index lines, whose positions were counted in it.
    for (const libBlock& b : blocks)
        out += b.bytes;
    return out;
}

// Searches symbols only, ignoring case, and gives the position of the first match or -1.
int libIndexRepair::indexOfName(const std::string& name) const {
    for (size_t i = 0; i < symbols.size(); ++i) {
        // The names word may carry aliases: "74LS00,7400"; any of them names the block.
        std::stringstream names(symbols[i].name);
        std::string one;
        while (std::getline(names, one, ','))
            if (strcasecmp(one.c_str(), name.c_str()) == 0)
                return static_cast<int>(i);
    }
    return -1;
}

// Reports on symbols whose base is absent or stands later in the file. It changes nothing in the
// blocks.
void libIndexRepair::report(const std::string& inputPath, std::vector<std::string>& errors) const {
    fileErrors out{inputPath, errors};
    for (size_t i = 0; i < symbols.size(); ++i) {
        const libBlock& b = symbols[i];
        if (b.baseName.empty())
            continue;
        const int base = indexOfName(b.baseName);
        if (base < 0)
            out.add("Symbol " + b.name + " requires base symbol " + b.baseName + ", which is not found in the library");
        else if (base > static_cast<int>(i))
            out.add("Symbol " + b.name + " is located before its base symbol " + b.baseName);
    }
}

// Returns false when the input cannot be read or the output cannot be written. Definitions left
// out and base problems are listed in errors but do not make it fail.
bool libIndexRepair::repairFile(const std::string& input, const std::string& output, std::vector<std::string>& errors) {
    fileErrors out{input, errors};
    std::error_code ec;
    if (!std::filesystem::is_regular_file(input, ec)) {
        out.add("The library could not be read: no such file");
        return false;
    }
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        out.add("The library could not be read: " + std::string(std::strerror(errno)));
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    const std::string bytes = all.str();
    libIndexRepair repair;
    repair.read(bytes);
    repair.parseHeads();
    bool ok = true;
    // Nameless blocks are reported before they are erased, while their first lines are still there
    // to quote.
    for (const auto* blocks : {&repair.symbols, &repair.packages})
        for (auto it = blocks->begin(); it != blocks->end(); ++it)
            if (it->name.empty())
                out.add("A definition without a name was left out: " + std::string(firstLine(it->bytes)));
    std::erase_if(repair.symbols, [](const libBlock& b) { return b.name.empty(); });
    std::erase_if(repair.packages, [](const libBlock& b) { return b.name.empty(); });
    // The erased blocks left gaps in the positions counted by read().
    renumber(repair.symbols);
    renumber(repair.packages);
    if (!repair.symbols.empty() && !repair.packages.empty())
        out.add("The library mixes symbols and packages; its " + std::to_string(repair.packages.size()) +
                " package(s) were left out");
    std::string error;
    if (!platform::writeFileAtomically(output, repair.write(), &error)) {
        out.add("The repaired library could not be written to " + output + ": " + error);
        ok = false;
    }
    repair.report(input, errors);
    return ok;
}

bool repairLibraryFolder(const std::string& folder, std::vector<std::string>& errors) {
    namespace fs = std::filesystem;
    const fs::path outFolder = fs::path(folder) / "Index_Repair";
    std::error_code ec;
    fs::create_directories(outFolder, ec);
    if (ec) {
        errors.push_back("=== " + folder + " ===");
        errors.push_back("The folder " + outFolder.string() + " could not be created: " + ec.message());
        return false;
    }
    bool ok = true;
    for (const char* extension : {".slb", ".plb"}) {
        std::vector<fs::path> files;
        // Looks at this folder alone, not below it, so repaired copies in the output folder are
        // not picked up as input.
        for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
            const std::string ext = e.path().extension().string();
            if (e.is_regular_file() && strcasecmp(ext.c_str(), extension) == 0)
                files.push_back(e.path());
        }
        // Directory order is unspecified; sorting gives the error lines a steady order.
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files)
            ok = libIndexRepair::repairFile(f.string(), (outFolder / f.filename()).string(), errors) && ok;
    }
    return ok;
}

std::string repairOutputName(const std::string& chosen, bool packageFilter) {
    const std::string file = std::filesystem::path(chosen).filename().string();
    // Looks for a dot in the file name alone: "lib.d/parts" still gets an extension, while
    // "parts.old" is kept as chosen.
    if (file.find('.') != std::string::npos)
        return chosen;
    return chosen + (packageFilter ? ".plb" : ".slb");
}

} // namespace capture
