/*
 * Runs complete conversions on text and prepares the results for the tests. convert() writes the
 * input into the work folder, calls the job with a save callback that stores nothing, loads the
 * report lines and groups the records with their names. It then activates a database of the tests'
 * own, in which name ids can be resolved.
 */
#include "netlist_fixture.h"

#include "toolshell/tool_shell.h"

#include "boarddb/database.h"

#include <sstream>

namespace asciixchg::test {

using boarddb::DbRecordKind;

// Names are collected until a record of another kind arrives and takes them. Names at the very end
// of the stream, with no record after them, are dropped.
std::vector<NamedRecord> namedRecords(const RecordStream& stream) {
    std::vector<NamedRecord> out;
    std::vector<std::string> names;
    for (const NetlistRecord& r : stream.records()) {
        if (r.kind == DbRecordKind::Name) {
            names.emplace_back(r.nameText());
            continue;
        }
        out.push_back({r.kind, std::move(names), r.payload});
        // A moved-from vector has no guaranteed content, so it is emptied before the next names
        // are collected.
        names.clear();
    }
    return out;
}

std::vector<NamedRecord> Conversion::of(DbRecordKind kind) const {
    std::vector<NamedRecord> out;
    for (const NamedRecord& r : records)
        if (r.kind == kind)
            out.push_back(r);
    return out;
}

bool Conversion::reportedError(std::string_view text) const {
    for (const std::string& line : report)
        if (line.starts_with("Error:") && line.find(text) != std::string::npos)
            return true;
    return false;
}

int Conversion::errorLines() const {
    int n = 0;
    for (const std::string& line : report)
        n += line.starts_with("Error:") ? 1 : 0;
    return n;
}

NetlistTest::NetlistTest() {
    // The fixture is constructed anew for every test, but the host is set up once per process.
    // Being static, it outlives the single tests that use it.
    static toolshell::HeadlessHost host;
    static const bool bound =
        toolshell::UiInit(toolshell::ToolInterfaceVersion, host, nullptr, "AsciiXchg tests") == 1;
    EXPECT_TRUE(bound);
}

Conversion NetlistTest::convert(const std::string& text, bool withReport) {
    tsn::test::writeFile(work / "in.asc", text);
    AsciiJobFiles files;
    files.input = (work / "in.asc").string();
    files.output = (work / "out.mnl").string();
    if (withReport)
        files.report = (work / "out.log").string();
    Conversion c;
    c.job = convertAsciiNetlist(files, [](const std::string&, const RecordStream&) {
        return SaveResult{true, {}};
    });
    // Without a report the file is not opened, as out.log could be left from an earlier conversion
    // in the same test.
    if (withReport) {
        std::istringstream lines(tsn::test::readFile(work / "out.log"));
        for (std::string line; std::getline(lines, line);)
            c.report.push_back(line);
    }
    c.records = namedRecords(c.job.records);
    // The reader's own database is gone; the tests read numbered names in one of theirs.
    if (FindDatabaseName("NETLIST TESTS") == 0) {
        // Created by the first conversion only; later ones find it by name and share it.
        CreateDatabase("NETLIST TESTS");
        DbInit();
    }
    SetActiveDatabaseName("NETLIST TESTS");
    return c;
}

Conversion NetlistTest::convertBody(const std::string& body) {
    return convert("*USER 60\n*INCH 0.00001666666666666667\n*START\n" + body + "\n*END\n");
}

int32_t field16(const NamedRecord& r, size_t offset) {
    return tsn::test::getI16(r.payload.data(), offset);
}
// The result is signed, so a mask with all bits set reads as -1.
int32_t field32(const NamedRecord& r, size_t offset) {
    return tsn::test::getI32(r.payload.data(), offset);
}
uint8_t field8(const NamedRecord& r, size_t offset) {
    return tsn::test::getU8(r.payload.data(), offset);
}

} // namespace asciixchg::test
