#pragma once
// AsciiXchg's job: the ASCII layout netlist (.asc) that NimbCapture writes becomes a binary
// netlist (.mnl), a BoardDb record file that EcoEditor applies to a board.
//
// The report file (third name on the command line) is read back by NimbCapture: every line is
// informational, or begins with "Warning:", "Error:" or, as the last line of a successful
// run, "Success:ASCII Extraction complete.".

#include "asciixchg/record_stream.h"

#include <cstdint>
#include <functional>
#include <string>

namespace asciixchg {

struct AsciiJobFiles {
    std::string input;  // the ASCII layout netlist
    std::string output; // the binary netlist
    std::string report; // the report file; empty for none
};

// Hands the finished stream to its file; the default writes it through BoardDb.
using NetlistSaver = std::function<SaveResult(const std::string& path, const RecordStream& stream)>;

struct AsciiJobResult {
    int32_t result = 0;     // 1 on success
    int32_t errorCount = 0; // parse errors and failures counted
    RecordStream records;   // the binary netlist as written (or as far as it got)
};

// One conversion, on a bound BoardDb. The names are used as given (no dialogs, no default
// extensions). The scratch database the reader works in is gone afterwards.
AsciiJobResult convertAsciiNetlist(const AsciiJobFiles& files, const NetlistSaver& save = saveBinaryNetlist);

// The tool shell's job: the names from the command line (".asc", ".mnl" appended when they
// have no extension; the file dialogs when they are missing), then the conversion. 1 on
// success, 0 on failure or when a dialog was cancelled.
int32_t extractAscii();

} // namespace asciixchg
