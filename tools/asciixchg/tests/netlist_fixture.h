#pragma once
// Runs the ASCII netlist reader on a text and shows what it wrote: the records with the names
// that precede each, and the report file's lines.

#include "asciixchg/ascii_job.h"

#include "boarddb/record_kinds.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace asciixchg::test {

// A record of the binary netlist with the Name records written just before it.
struct NamedRecord {
    boarddb::DbRecordKind kind;
    std::vector<std::string> names;
    std::vector<uint8_t> payload;
};

std::vector<NamedRecord> namedRecords(const RecordStream& stream);

struct Conversion {
    AsciiJobResult job;
    std::vector<std::string> report; // lines of the report file
    std::vector<NamedRecord> records;

    // The records of one kind, in file order.
    std::vector<NamedRecord> of(boarddb::DbRecordKind kind) const;
    // Whether a report line starts with "Error:" and holds the text.
    bool reportedError(std::string_view text) const;
    int errorLines() const;
};

class NetlistTest : public ::testing::Test {
protected:
    NetlistTest();
    // Writes the text as an input file and converts it; the binary netlist is not saved.
    Conversion convert(const std::string& text, bool withReport = true);
    // "*START" ... "*END" around the body, after *USER 60 and *INCH 1/60000.
    Conversion convertBody(const std::string& body);

    tsn::test::TempDir work{"asciixchg-", true};
};

// Little-endian fields of a record payload.
int32_t field16(const NamedRecord& r, size_t offset);
int32_t field32(const NamedRecord& r, size_t offset);
uint8_t field8(const NamedRecord& r, size_t offset);

} // namespace asciixchg::test
