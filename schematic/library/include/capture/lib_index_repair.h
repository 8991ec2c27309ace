#pragma once
// Library index repair: a symbol (.slb) or package (.plb) library whose "@index" no longer
// agrees with its definitions (edited by hand, a damaged save) is written anew from the
// definitions themselves. The file is cut at every line that begins a definition ("*symbol",
// "*package"); each definition is copied byte for byte, its offset and length recomputed, and
// a fresh index and version stamp written. Definitions whose base symbol is missing or placed
// after them are reported. The output is replaced atomically; nothing is written over a file
// that cannot be replaced (read-only), and every failure gives an error line.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace capture {

struct libBlock {
    int64_t position = 0;  // offset from the first block of its kind
    std::string bytes;     // the definition's text, header line included
    std::string name;      // the names word of the header line ("74LS00,7400")
    std::string baseName;  // the base after "ako", empty when none
    bool baseFlag = false; // "b": the definition is a base symbol
};

class libIndexRepair {
public:
    // Cuts the file's bytes into header and blocks; positions end relative to the first block.
    void read(std::string_view file);
    // Names, base names and base flags from each block's first line.
    void parseHeads();
    // The repaired library: version line, index and blocks.
    std::string write() const;
    // The version line's stamp over the blocks written (4294967295 with none).
    uint32_t stamp() const;
    // Lines about base symbols missing or placed after their derived symbols; a "=== path ==="
    // heading before the first line of a file.
    void report(const std::string& inputPath, std::vector<std::string>& errors) const;
    // Position of the symbol block with that name (any case), or -1.
    int indexOfName(const std::string& name) const;

    // Gives each block the aliases an old index line still lists for it.
    void keepAliases(std::vector<libBlock>& blocks) const;

    // The whole repair of one file into another (which may be the same file). False when the
    // input could not be read or the output not written; the reason is in errors.
    static bool repairFile(const std::string& input, const std::string& output, std::vector<std::string>& errors);

    std::string header;
    std::string oldIndex; // the damaged index's lines, for the aliases they still name
    std::vector<libBlock> symbols;
    std::vector<libBlock> packages;
};

// Repairs every "*.slb", then every "*.plb" of a folder into its sub-folder "Index_Repair"
// (created when missing), each under its own file name. False when the output folder cannot
// be made or any file failed; errors collects every file's lines.
bool repairLibraryFolder(const std::string& folder, std::vector<std::string>& errors);

// The output name of the single-file command: ".slb" or ".plb" (by the chosen filter) appended
// when the name's file part holds no point.
std::string repairOutputName(const std::string& chosen, bool packageFilter);

} // namespace capture
