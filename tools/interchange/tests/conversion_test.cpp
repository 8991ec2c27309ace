/*
 * Converts a sample library text and broken variants of it, and checks both what is written and
 * what is reported. The fixture's tests share one converter, while folder and sink belong to each
 * test, so the converter is initialised with the current sink before it is used. A separate Python
 * script reads the good library back, so that an error in the converter's own view of the format
 * would show. The bad texts are edits of the good one. The naming functions are tested on plain
 * strings, without files.
 */
#include "conversion_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace interchange;

// A library file with every section kind a footprint library holds.
constexpr const char* Library = R"(! parts for the import tests
(MIN (VERSION 7001) (L 2) (V 1) (MAJORREV 3) (MINORREV 1)
 (BEGIN
  (HEADER (GRID 500) (VIAGRID 250) (USERDIV 1000) (ORIGIN 0 0) (INCHFACTOR 0.0000166667) (METRIC YES) (OFFGRID NO))
  (L 1 "TOP" (ETCH) (TT 600))
  (L 2 "BOTTOM" (ETCH YES) (MIRROR 1))
  (THRU "PAD60" (UID 11) (L 1 (ROUND 3600)) (L 2 (ROUND 3600)))
  (PADSTACK "SMD1" (TESTPT) (L 1 (RECT 600 1200 600 1200) (R 5400)))
  (SYM "DIP2" (UID 7 1 2 3 4) (P 1 (N "1") 0 0 "PAD60") (P "2" 6000 0 1 (VIAUNDER) (EXITRULE LONG)))
  (SYM "CHIP" (TESTPT) (P "A" -1200 0 "SMD1") (P "K" 1200 0 2 (FORCEDTHERMAL)))
  (PACKAGE "DIODE" (WITHIN) (P "G1" "A" 1 0) (P "G1" "K" 1 1))
  (NOTE "made by hand")
  (END)))
)";

using Conversion = interchange_test::ConversionFixture;

TEST_F(Conversion, ALibraryFileBecomesAFootprintLibraryThatAnotherReaderReads) {
    TSN_REQUIRE_PYTHON("struct");
    ASSERT_TRUE(converter().InitConverter(sink));
    const fs::path input = dir / "parts.min";
    tsn::test::writeFile(input, Library);
    std::string path = input.string();
    ASSERT_TRUE(converter().ConvertMinFile(path)) << errors();
    // ConvertMinFile replaces the path it was given with that of the library it wrote, so the same
    // string is handed to the reader script below.
    EXPECT_EQ(path, (dir / "PARTS.LLB").string());
    EXPECT_EQ(sink.errorCount(), 0);
    for (int key : {InfoFile, InfoVersion, InfoLayers, InfoVias, InfoPadstacks, InfoFootprints, InfoSaving})
        EXPECT_TRUE(sink.entries().count(key)) << key;
    const tsn::test::ToolResult read = tsn::test::runTool(
        {tsn::test::pythonProgram(), (tsn::test::sourceDir() / "read_library.py").string(), path});
    ASSERT_EQ(read.exitCode, 0) << read.output;
    // The last number of each pad holds its option bits: 258 on pin 2 of DIP2 is VIAUNDER together
    // with EXITRULE LONG, and 128 on pin K is FORCEDTHERMAL. Pin A names its padstack and pin K
    // gives number 2, yet both must show /2.
    EXPECT_EQ(read.output, "layers 2\n"
                           "thru PAD60 flags=0 L1=1:3600,3600,3600,3600:0:0 L2=1:3600,3600,3600,3600:0:0\n"
                           "thru SMD1 flags=1 L1=4:600,1200,600,1200:0:5400\n"
                           "sym DIP2 flags=0 pads=2 1@0,0/1:0 2@6000,0/1:258\n"
                           "sym CHIP flags=64 pads=2 A@-1200,0/2:0 K@1200,0/2:128\n"
                           // the free via's footprint that every design keeps for its via padstack
                           "sym PAD60 flags=32 pads=1 FV@0,0/1:128\n"
                           "pack DIODE flags=1 G1.A:1/0 G1.K:1/1\n");
}

TEST_F(Conversion, BadFilesAreReportedWithTheirLineAndWriteNothing) {
    ASSERT_TRUE(converter().InitConverter(sink));
    const std::string body = Library;
    struct Case {
        const char* id;
        std::string text;
        const char* message;
    };
    // Most texts gain one section before (END). The reach is 1073741823: EDGE's pin at 1073741000
    // is within it, but placed at 5000 it comes to 1073746000. For BIG, 2000000 times the divisor
    // 1000 is 2000000000. Its version text is replaced by one of equal length, so the position of
    // (END) found in the unedited body still fits.
    const Case cases[] = {
        {"truncated", body.substr(0, body.find("(SYM \"CHIP\"")), "The file ends inside an open list"},
        {"unknown section", std::string(body).insert(body.find("(END)"), "(WIDGET 1)\n  "),
         "Unknown section WIDGET"},
        {"unknown section again", std::string(body).insert(body.find("(END)"), "(WIDGET 2)\n  "),
         "Unknown section WIDGET"},
        {"huge number",
         std::string(body).insert(body.find("(END)"), "(SYM \"BIG\" (P \"1\" 99999999999 0 1))\n  "),
         "The value must lie between"},
        {"deep nesting", std::string(body).insert(body.find("(END)"), "(SYM ((((((((((1))))))))))\n  "),
         "Lists are nested more than 9 deep"},
        {"unterminated quote", std::string(body).insert(body.find("(END)"), "(NOTE \"open\n  "),
         "A quoted text is not closed on its line"},
        {"pad without pin name",
         std::string(body).insert(body.find("(END)"), "(SYM \"Y\" (P (Q) 0 0 1))\n  "),
         "A name is expected here"},
        {"package pin without names",
         std::string(body).insert(body.find("(END)"), "(PACKAGE \"Z\" (P (Q) 1 0))\n  "),
         "A name or a number is expected here"},
        {"padstack not found",
         std::string(body).insert(body.find("(END)"), "(SYM \"X\" (P \"1\" 0 0 \"NOPE\"))\n  "),
         "Padstack or footprint not found"},
        // Values the board cannot hold: the store would add them beyond 32 bits.
        {"pad as wide as the number range",
         std::string(body).insert(body.find("(END)"),
                                  "(PADSTACK \"WIDE\" (L 1 (RECT 2147483647 1200 600 1200)))\n  "),
         "The value must lie between -1073741823 and 1073741823"},
        {"pin at the end of the number range",
         std::string(body).insert(body.find("(END)"), "(SYM \"FAR\" (P \"1\" 2147483647 0 1))\n  "),
         "The value must lie between -1073741823 and 1073741823"},
        {"component whose pin is carried beyond reach",
         std::string(body).insert(
             body.find("(END)"),
             "(SYM \"EDGE\" (P \"1\" 1073741000 0 1))\n  (COMP \"U1\" (SYM \"EDGE\") (5000 5000))\n  "),
         "The component's pins would lie beyond what the board can hold"},
        {"component placed beyond reach",
         std::string(body).insert(body.find("(END)"), "(COMP \"U1\" (SYM \"DIP2\") (-2000000000 0))\n  "),
         "The value must lie between -1073741823 and 1073741823"},
        {"pad size beyond reach once scaled",
         std::string(body)
             .replace(body.find("(VERSION 7001)"), 14, "(VERSION 7000)")
             .insert(body.find("(END)"), "(PADSTACK \"BIG\" (L 1 (ROUND 2000000)))\n  "),
         "Times the user divisor, the value must lie between"},
    };
    // The converter is not initialised again between cases, so each also shows that the failure
    // before it does not disturb the next run. The repeated unknown section must be reported a
    // second time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Without this, a message left by an earlier case could satisfy the search below.
        sink.clear();
        const fs::path input = dir / "bad.min";
        tsn::test::writeFile(input, c.text);
        // Removed beforehand, so that the last check of the loop speaks of this run alone.
        fs::remove(dir / "BAD.LLB");
        std::string path = input.string();
        EXPECT_FALSE(converter().ConvertMinFile(path));
        const std::string e = errors();
        EXPECT_NE(e.find(c.message), std::string::npos) << e;
        EXPECT_NE(e.find("line "), std::string::npos) << e;
        EXPECT_FALSE(fs::exists(dir / "BAD.LLB"));
    }
    // This file is not created, which tests the failure to open; there is no line to name, so none
    // is looked for.
    std::string missing = (dir / "none.min").string();
    EXPECT_FALSE(converter().ConvertMinFile(missing));
    EXPECT_NE(errors().find("Cannot open the file"), std::string::npos);
}

TEST(LibraryNames, FromTheInterchangeFile) {
    // The last part of the path is put in capitals and the folders keep their case, with either
    // kind of separator.
    EXPECT_EQ(MakeLibraryName(StripExtension("/lib/parts.min")), "/lib/PARTS.LLB");
    EXPECT_EQ(MakeLibraryName(StripExtension("c:\\lib\\parts.min")), "c:\\lib\\PARTS.LLB");
    // A dot in a folder name does not begin an extension.
    EXPECT_EQ(StripExtension("a.b/c"), "a.b/c");
    // A name that still has an extension keeps it, in capitals, and gets no .LLB.
    EXPECT_EQ(MakeLibraryName("lib/x.y"), "lib/X.Y");
}

} // namespace
