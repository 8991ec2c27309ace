#pragma once
// The tool table: one translator record per netlist or change-file format, read at start-up
// from the configuration section "<program> INTERFACES" (key: the format's name, value: the
// record's text form), followed by the four built-in formats; at shutdown the records that
// changed are written back. The netlisting, change-file and companion-program code look a
// format up by name.

#include "capture/translator_def.h"

#include <memory>
#include <string>
#include <vector>

namespace capture {

// The translator kinds the table knows; records read from the configuration are `layout`.
enum class toolKind { layout = 3, simulator = 1, signalIntegrity = 2, fpga = 5 };

class toolDescArray {
public:
    // The first record whose name equals `name` ignoring case, or null.
    translatorDef* find(const char* name);
    const std::vector<std::unique_ptr<translatorDef>>& entries() const { return entries_; }
    void append(std::unique_ptr<translatorDef> entry) { entries_.push_back(std::move(entry)); }

    // Reads the INTERFACES section of the global configuration (at most 1024 characters of key
    // names, 1024 of each value), then appends the built-in records.
    void fill();
    // Writes every changed record of a kind the configuration keeps (not the built-in
    // simulator, signal-integrity and FPGA ones); a written record is unchanged afterwards.
    // Answers the number of records whose write failed.
    int save();

private:
    std::vector<std::unique_ptr<translatorDef>> entries_;
};

// The program's table (null before loadToolTable and after releaseToolTable).
toolDescArray* toolTable();
void loadToolTable();
int saveToolTable();
// Saves the table, then deletes it.
void releaseToolTable();

} // namespace capture
