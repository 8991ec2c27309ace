// The bundled example from netlist text to records, and those records loaded into a BoardDb
// database through its exported functions.
#include "netlist_fixture.h"
#include "netlist_records.h"

#include "messages.h"

#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/packages.h"
#include "boarddb/record_files.h"

#include <map>
#include <set>
#include <sstream>

namespace asciixchg::test {
namespace {

using boarddb::DbRecordKind;

// One letter for each kind lets a test compare the order of a whole stream as a single string.
char kindLetter(DbRecordKind kind) {
    switch (kind) {
    case DbRecordKind::Header:
        return 'H';
    case DbRecordKind::Db:
        return 'D';
    case DbRecordKind::Pack:
        return 'P';
    case DbRecordKind::Sym:
        return 'S';
    case DbRecordKind::Comp:
        return 'C';
    case DbRecordKind::Attr:
        return 'A';
    case DbRecordKind::Net:
        return 'N';
    case DbRecordKind::Conn:
        return 'c';
    case DbRecordKind::Eof:
        return 'E';
    default:
        return '?';
    }
}

// Puts the packages, components and nets into a new database the way a reader of the file
// does: each record's names from the Name records before it, by position. (Footprints of a
// netlist have no padstacks yet; EcoEditor takes them from the libraries.)
void loadIntoDatabase(const std::vector<NamedRecord>& records) {
    CreateDatabase("AMPLIFIER");
    DbInit();
    // The numbers by which records refer to one another are not translated, so entries must be
    // created in file order for a component's package number to fit. A failed ASSERT in here
    // leaves only this function, and the calling test goes on.
    for (const NamedRecord& r : records) {
        std::vector<uint8_t> b = r.payload;
        // The payload holds only the record's own bytes; the rest of the buffer is filled with
        // zeros.
        b.resize(size_t(UnionBufferSize));
        const auto name = [&](size_t i) { return int32_t(NameCreate(r.names.at(i).c_str())); };
        switch (r.kind) {
        case DbRecordKind::Pack: {
            const int32_t pins = getField(b.data(), PackRec::pinCount);
            // A package has its own name first, then a gate name and a pin name for each pin.
            // Three pins make 7 names, and the last pin, i = 2, takes names 5 and 6.
            ASSERT_EQ(r.names.size(), size_t(2 * pins + 1));
            setField(b.data(), PackRec::name, name(0));
            for (int32_t i = 0; i < pins; ++i) {
                uint8_t* pin = element(b.data(), PackRec::pins, i);
                setField(pin, PackPin::gateName, name(size_t(1 + 2 * i)));
                setField(pin, PackPin::pinName, name(size_t(2 + 2 * i)));
            }
            PackPut(PackCreate(), b.data());
            break;
        }
        case DbRecordKind::Comp:
            // A component may bring more than three names; only the first three are used here.
            ASSERT_GE(r.names.size(), 3u);
            setField(b.data(), CompRec::name, name(0));
            setField(b.data(), CompRec::partName, name(1));
            setField(b.data(), CompRec::value, name(2));
            CompPut(CompCreate(), b.data());
            break;
        case DbRecordKind::Net:
            ASSERT_EQ(r.names.size(), 1u);
            setField(b.data(), NetRec::name, name(0));
            NetPut(NetCreate(), b.data());
            break;
        default:
            break;
        }
    }
}

using AmplifierTest = NetlistTest;

TEST_F(AmplifierTest, BundledNetlistBecomesItsRecords) {
    const Conversion c =
        convert(tsn::test::readFile(tsn::test::projectDir() / "examples/amplifier/amplifier.asc"));
    EXPECT_EQ(c.job.result, 1);
    EXPECT_EQ(c.report.back(), "Success:ASCII Extraction complete.");
    EXPECT_EQ(c.errorLines(), 0);

    std::string kinds;
    for (const NamedRecord& r : c.records)
        kinds += kindLetter(r.kind);
    // Three packages, each followed by its footprint, then five components, one attribute and
    // seven nets, each followed by its connections: 11 in all. Name records have no letter because
    // they are folded into the record they precede.
    EXPECT_EQ(kinds, "HDPSPSPSCCCCCANcNccNcNcccNccNcNcE");

    // Which pins each net joins, from the connection records and their pin names.
    std::map<std::string, std::set<std::string>> pinsOfNet;
    std::vector<std::string> designators;
    std::vector<std::string> netNames;
    for (const NamedRecord& r : c.records) {
        if (r.kind == DbRecordKind::Comp)
            designators.push_back(r.names[0]);
        if (r.kind == DbRecordKind::Net)
            netNames.push_back(r.names[0]);
        // Records count nets and components from 1, the vectors from 0. One pass is enough because
        // a connection comes after its net and after all components. The pin is taken from the
        // connection's name, which gives entries such as "R2.2".
        if (r.kind == DbRecordKind::Conn)
            pinsOfNet[netNames.at(size_t(field16(r, ConnRec::net.offset) - 1))].insert(
                designators.at(size_t(field16(r, ConnRec::fromComp.offset) - 1)) + "." + r.names[0]);
    }
    EXPECT_EQ(pinsOfNet["COLLECTOR"], (std::set<std::string>{"R2.2", "Q1.C", "C1.1"}));
    EXPECT_EQ(pinsOfNet["0"], (std::set<std::string>{"R3.2"}));
    // Seven entries for seven nets: a net only enters the map through a connection, so none is
    // left without a pin.
    EXPECT_EQ(pinsOfNet.size(), 7u);

    loadIntoDatabase(c.records);
    DbRec header{};
    DbGet(&header);
    EXPECT_EQ(header.compCount, 5);
    EXPECT_EQ(header.netCount, 7);
    EXPECT_EQ(header.packageCount, 3);

    const int32_t q1 = CompFind("Q1");
    ASSERT_GT(q1, 0);
    uint8_t comp[CompRec::size];
    CompGet(q1, comp);
    EXPECT_STREQ(NameStr(getField(comp, CompRec::partName)), "2N3904");
    const int32_t npn = getField(comp, CompRec::package);
    // The number stored in the component must be the one the database gave the package, which
    // shows that creation order matched the references.
    EXPECT_EQ(npn, PackFind("NPN"));
    EXPECT_EQ(PackPads(npn), 3);
    uint8_t pin[PackPin::size];
    // The last pin's name comes from the end of the package's name list, so a shift in the pairs
    // of gate and pin names would show here.
    PackGetPad(npn, 3, pin);
    EXPECT_STREQ(NameStr(getField(pin, PackPin::pinName)), "E");
    EXPECT_GT(NetFind("COLLECTOR"), 0);
    // Both tests call their database AMPLIFIER, so each deletes its own when it is done.
    DeleteNamedDatabase("AMPLIFIER");
}

// The records of a binary netlist file read back through BoardDb's record-file reader, each
// with the Name records before it.
std::vector<NamedRecord> readBack(const std::string& path) {
    std::vector<NamedRecord> records;
    EXPECT_EQ(DbOpenFile(path.c_str(), 'r'), 1);
    std::vector<uint8_t> buffer(static_cast<size_t>(UnionBufferSize));
    std::vector<std::string> names;
    for (;;) {
        // Set to 0 before each read, so that a read that delivers no kind ends the loop even when
        // no Eof record was met.
        int32_t kind = 0;
        const int32_t length = DbRead(&kind, buffer.data());
        if (kind == 0)
            break;
        if (kind == boarddb::DbKind::Name) {
            names.emplace_back(reinterpret_cast<const char*>(buffer.data()));
            continue;
        }
        // The buffer is shared by all reads and larger than most records need, so only the length
        // that DbRead returned is taken.
        records.push_back(
            {DbRecordKind(kind), names, std::vector<uint8_t>(buffer.begin(), buffer.begin() + length)});
        // Names belong to one record only; without this the next record would start with the names
        // of this one and every position would be off.
        names.clear();
        // The Eof record is kept before the loop ends, so it takes part in the comparison of
        // counts.
        if (kind == boarddb::DbKind::Eof)
            break;
    }
    EXPECT_EQ(DbCloseFile('r'), 1);
    return records;
}

TEST_F(AmplifierTest, TheBinaryNetlistFileLoadsBackThroughBoardDb) {
    tsn::test::writeFile("amplifier.asc",
                         tsn::test::readFile(tsn::test::projectDir() / "examples/amplifier/amplifier.asc"));
    const AsciiJobResult job = convertAsciiNetlist({"amplifier.asc", "amplifier.mnl", ""});
    ASSERT_EQ(job.result, 1);
    const std::vector<NamedRecord> records = readBack("amplifier.mnl");
    // Both sides have their names folded into the records, so the counts can be compared directly.
    EXPECT_EQ(records.size(), namedRecords(job.records).size())
        << "every record of the stream is in the file";
    loadIntoDatabase(records);
    DbRec header{};
    DbGet(&header);
    EXPECT_EQ(header.compCount, 5);
    EXPECT_EQ(header.netCount, 7);
    EXPECT_EQ(header.packageCount, 3);
    EXPECT_GT(CompFind("C1"), 0);
    EXPECT_GT(PackFind("CAP"), 0);
    EXPECT_GT(NetFind("EMITTER"), 0);
    DeleteNamedDatabase("AMPLIFIER");
}

// Every message the tool declares, with the classes of its arguments.
struct CatalogueUse {
    int32_t number;
    std::string signature;
};
std::vector<CatalogueUse> catalogueUses() {
    std::vector<CatalogueUse> uses;
// The list macro calls this once for each message, so a message added to the list is checked
// without a change here.
#define ASCIIXCHG_LIST_MESSAGE(name, code, ...) uses.push_back({name.number, decltype(name)::signature()});
    ASCIIXCHG_MESSAGE_LIST(ASCIIXCHG_LIST_MESSAGE)
#undef ASCIIXCHG_LIST_MESSAGE
    return uses;
}

// Checks one direction only: the catalogue may hold messages that this tool does not declare.
TEST(AsciiXchgCatalogue, EveryMessageIsInTheCatalogueWithItsArguments) {
    std::map<int32_t, std::string> declared;
    std::istringstream lines(tsn::test::readFile(tsn::test::projectDir() / "data/layout/messages.txt"));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t tab = line.find('\t');
        // A line is a number, a signature and a text, parted by tabs. In "12", tab, "sd", tab,
        // "text" the tabs are at 2 and 5, so the signature is the 5 - 2 - 1 = 2 characters from 3.
        declared[std::stoi(line.substr(0, tab))] = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
    }
    for (const CatalogueUse& use : catalogueUses()) {
        // Must come before the look-up below, since operator[] would add an empty signature for a
        // missing number.
        ASSERT_TRUE(declared.count(use.number)) << use.number;
        EXPECT_EQ(declared[use.number], use.signature) << use.number;
    }
}

} // namespace
} // namespace asciixchg::test
