// File search and file names, the product INI reader, the catalogue and the stroke font.
#include "frame_fixture.h"

#include "font_fixture.h"

#include "boarddb/file_names.h"
#include "boarddb/font.h"
#include "boarddb/ini.h"
#include "boarddb/lang.h"
#include "boarddb/memory.h"
#include "frame/byte_io.h"
#include "frame/catalogue_format.h"
#include "frame/font_file.h"
#include "frame/frame_internal.h"
#include "frame/messages.h"
#include "tsn_test/support.h"

#include "platform/paths.h"
#include "platform/registry.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>

namespace fs = std::filesystem;

namespace {

// A TSN_HOME of the test's own, whose settings file stands as the user's own too (the
// configuration folder is the same tree); restores the build's data tree afterwards.
struct FixtureHome {
    // Declared ahead of `config`, whose initialiser uses it; members are built in the order of
    // declaration.
    fs::path root;
    std::string previous;
    tsn::test::ScopedEnv config;
    FixtureHome() : root(frame_test::scratchFolder() / "home"), config("XDG_CONFIG_HOME", root.string()) {
        fs::create_directories(root / "Tessarine" / "1.1" / "NimbPCBData" / "library");
        // Saved before setenv replaces it. getenv returns null for an unset variable, and a
        // std::string can't be made from null.
        previous = std::getenv("TSN_HOME") ? std::getenv("TSN_HOME") : "";
        setenv("TSN_HOME", root.c_str(), 1);
    }
    ~FixtureHome() {
        // The variable is set back first, so it does not point into the folder while that is being
        // removed.
        setenv("TSN_HOME", previous.c_str(), 1);
        fs::remove_all(root);
    }
    // Creates the folders on the way and returns the full path, which tests compare with what a
    // search finds. Binary mode keeps line ends as given.
    fs::path write(const fs::path& relative, const std::string& text) {
        const fs::path path = root / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

// An empty result stands for "not found", which spares the tests the output buffer.
std::string find(const char* name) {
    char out[FilePathMax + 2];
    return SwFindFile(name, out) ? out : "";
}

} // namespace

// "both.txt" exists in the library folder and in the product folder, and the search must return
// the library's. "product.txt" is only in the product folder, so finding it shows that the search
// goes on to the next place.
TEST(FrameFileSearch, TheDataLibraryFolderComesFirst) {
    FixtureHome home;
    const fs::path library = home.write("Tessarine/1.1/NimbPCBData/library/both.txt", "1");
    home.write("Tessarine/1.1/both.txt", "2");
    const fs::path product = home.write("Tessarine/1.1/Product.TXT", "3");
    EXPECT_EQ(find("both.txt"), library.string());
    EXPECT_EQ(find("product.txt"), product.string()); // case is ignored within a folder
    EXPECT_EQ(find("nowhere.txt"), "");
}

// The table runs functions that edit a name in place, so each case works on a fresh copy in a
// buffer with room for an added extension. ComAddFileExt upper-cases the name but appends the
// extension as given, hence "BOARD.qel". An extension's dot must come after the last separator:
// the one in "c:\\x.y\\board" belongs to the folder.
TEST(FrameFileNames, EditsAndSplits) {
    const struct {
        const char* what;
        std::function<void(char*)> edit;
        const char* before;
        const char* after;
    } edits[] = {
        {"add: keeps an extension, upper-cases", [](char* n) { ComAddFileExt(n, ".tpl"); }, "board.qel",
         "BOARD.QEL"},
        {"add: a dot in the folder is no extension", [](char* n) { ComAddFileExt(n, ".qel"); },
         "c:\\x.y\\board", "C:\\X.Y\\BOARD.qel"},
        {"add: the first character is never an extension's dot", [](char* n) { ComAddFileExt(n, ".qel"); },
         ".hidden", ".HIDDEN.qel"},
        {"delete: a dot in the folder only", ComDeleteFileExt, "c:\\x.y\\board", "c:\\x.y\\board"},
        {"delete: the last extension", ComDeleteFileExt, "dir/a.b.c", "dir/a.b"},
        {"strip path", ComStripPath, "a\\b/c.qel", "c.qel"},
        {"strip path: nothing after the separator", ComStripPath, "a\\b/", "a\\b/"},
        {"strip name: a bare name", ComStripFileName, "board.qel", ""},
        {"strip name: a drive counts as a folder", ComStripFileName, "c:board.qel", "c:"},
    };
    for (const auto& e : edits) {
        char name[600];
        std::strcpy(name, e.before);
        e.edit(name);
        EXPECT_STREQ(name, e.after) << e.what;
    }

    // Starts at -1, so that a drive number left unwritten can't pass for 0, which means no drive.
    // Drives count from a = 1, so "c:" gives 3. The folder comes back without its closing
    // separator and the extension without its dot.
    int32_t drive = -1;
    char folder[600], base[600], ext[600];
    FileGetDirNameExt("c:\\x\\y\\a.b.c", &drive, folder, base, ext);
    EXPECT_EQ(drive, 3);
    EXPECT_STREQ(folder, "\\x\\y");
    EXPECT_STREQ(base, "a.b");
    EXPECT_STREQ(ext, "c");
    FileGetDirNameExt("plain", &drive, folder, base, ext);
    EXPECT_EQ(drive, 0);
    EXPECT_STREQ(folder, "");
    EXPECT_STREQ(ext, "");

    char full[600];
    // FileBuildFullName looks at the first file name given to ParseArgs, so that has to be set
    // before the calls below. "board.qel" is not rooted, and so the drive is written.
    ParseArgs("board.qel");
    FileBuildFullName(full, 3, "\\x\\y", "a", ".qel");
    EXPECT_STREQ(full, "c:\\x\\y\\a.qel");
    // Drive 0 writes no drive, and a folder without a leading separator gets one: "x" becomes
    // "\\x".
    FileBuildFullName(full, 0, "x", "a", ".qel");
    EXPECT_STREQ(full, "\\x\\a.qel");
    ParseArgs("\\boards\\board.qel"); // a rooted first file name: no drive is written
    FileBuildFullName(full, 3, "x", "a", ".qel");
    EXPECT_STREQ(full, "\\x\\a.qel");
    // With neither drive nor folder the current directory is put in front.
    FileBuildFullName(full, 0, "", "a", "");
    EXPECT_EQ(std::string(full), std::filesystem::current_path().string() + "\\a");
    ParseClose();

    char version[32];
    GetVersionStr(version, 0);
    EXPECT_STREQ(version, "16.2.0");
    EXPECT_EQ(FileGetTimestamp("/no/such/file"), 0u);
}

// One file is read in two ways. The sequential calls return each line nearly as it stands, with
// ";mm" kept in the value and ";Hidden" kept as a key. The profile call drops what follows a
// semicolon. Section names come back in upper case, even from "[Drc", which has no closing
// bracket.
TEST(FrameIni, SectionsCommandsAndProfileSections) {
    FixtureHome home;
    home.write("Tessarine/1.1/NimbPCB.ini", "# comment\n"
                                            "[Drc\n"
                                            "  Width = 12 ;mm\n"
                                            "Flag\n"
                                            ";Hidden=1\n"
                                            "\n"
                                            "[other]\n"
                                            "a=b\n"
                                            "[DRC]\n"
                                            "Second=2\n");
    ASSERT_EQ(ComIniOpen(), 1);
    char section[600], key[600], value[600];
    ASSERT_EQ(ComIniSection(section), 1);
    EXPECT_STREQ(section, "DRC");
    ASSERT_EQ(ComIniCommand(key, value), 1);
    EXPECT_STREQ(key, "Width");
    EXPECT_STREQ(value, "12 ;mm");
    ASSERT_EQ(ComIniCommand(key, value), 1);
    EXPECT_STREQ(key, "Flag");
    EXPECT_STREQ(value, "");
    ASSERT_EQ(ComIniCommand(key, value), 1);
    EXPECT_STREQ(key, ";Hidden");
    // Returns 0 on reaching "[other]" but leaves that line unread; otherwise the next
    // ComIniSection would skip to the second DRC.
    EXPECT_EQ(ComIniCommand(key, value), 0); // the next section stays for ComIniSection
    ASSERT_EQ(ComIniSection(section), 1);
    EXPECT_STREQ(section, "OTHER");
    EXPECT_EQ(ComIniClose(), 1);

    static IniEntry entries[IniSectionMax];
    EXPECT_EQ(ComIniGetProfileSection("drc", entries), 0);
    // The first entry carries the count for the whole array. Lines from both DRC sections are
    // joined in file order, and "12 " keeps the blank that stood before the semicolon.
    ASSERT_EQ(entries[0].count, 3); // both DRC sections, without the semicolon key
    EXPECT_STREQ(entries[0].key, "Width");
    EXPECT_STREQ(entries[0].value, "12 ");
    EXPECT_STREQ(entries[1].key, "Flag");
    EXPECT_STREQ(entries[2].key, "Second");
    ComIniFreeProfileSection(entries);
}

TEST(FrameIni, AMissingIniIsAResultNotTheEnd) {
    FixtureHome home;
    EXPECT_EQ(ComIniOpen(), 0);
    static IniEntry entries[IniSectionMax];
    // The result is 0 here as well as for a section that was found, so it is the count that tells
    // the two apart.
    EXPECT_EQ(ComIniGetProfileSection("LIBRARY", entries), 0);
    EXPECT_EQ(entries[0].count, 0);
    ComIniFreeProfileSection(entries);
}

// Makes no FixtureHome, so the search finds the INI of the build's data tree.
TEST(FrameIni, TheShippedIniHasTheSectionsTheLibraryReads) {
    ASSERT_EQ(ComIniOpen(), 1);
    std::vector<std::string> sections;
    char section[600];
    // Each call passes over the commands of the section before, so the loop lists every section
    // without reading its lines.
    while (ComIniSection(section))
        sections.push_back(section);
    ComIniClose();
    for (const char* wanted : {"LIBRARY", "PADSTACK_LIB", "SYMATTR", "NETATTR", "PINATTR"})
        EXPECT_NE(std::find(sections.begin(), sections.end(), wanted), sections.end()) << wanted;
    static IniEntry entries[IniSectionMax];
    EXPECT_EQ(ComIniGetProfileSection("SYMATTR", entries), 0);
    ASSERT_EQ(entries[0].count, 2);
    EXPECT_STREQ(entries[0].key, "VALUE");
    EXPECT_STREQ(entries[0].value, "3");
    EXPECT_STREQ(entries[1].key, "COMPHEIGHT");
    ComIniFreeProfileSection(entries);
}

// Compares three things for each message: the arguments the code declares, the conversions in the
// source text, and the text in the built catalogue. A mismatch would make a formatted message read
// its arguments wrongly.
TEST(FrameCatalogue, EveryMessageTheCodeUsesIsThereWithMatchingConversions) {
    const std::string source =
        tsn::test::readFile(fs::path(TSN_PROJECT_SOURCE_DIR) / "data" / "layout" / "messages.txt");
    std::string error;
    const auto messages = boarddb::catalogue::parseSource(source, error);
    ASSERT_TRUE(messages) << error;
    frame_test::bindOnce();
    struct MessageUse {
        int32_t number;
        std::string signature;
    };
    std::vector<MessageUse> used;
// BOARDDB_MESSAGE_LIST applies this macro to each of its messages, so a message added to the list
// is checked here without further work.
#define BOARDDB_LIST_MESSAGE(name, number, ...) used.push_back({number, boarddb::Msg<__VA_ARGS__>::signature()});
    BOARDDB_MESSAGE_LIST(BOARDDB_LIST_MESSAGE)
#undef BOARDDB_LIST_MESSAGE
    for (const auto& use : used) {
        SCOPED_TRACE(use.number);
        const auto it = std::find_if(messages->begin(), messages->end(),
                                     [&](const auto& m) { return m.number == use.number; });
        ASSERT_NE(it, messages->end());
        EXPECT_EQ(it->arguments, use.signature);
        EXPECT_EQ(boarddb::catalogue::conversionClasses(it->text), use.signature);
        char text[300];
        ASSERT_EQ(LangTest(use.number, 255, text), 1); // and the built catalogue holds it
        EXPECT_EQ(it->text, text);
    }
    // Numbers that code passes to the catalogue directly, anywhere in the layout side.
    const std::regex literal(R"(Lang(?:Str|Load|Test|Cache)\s*\(\s*(\d+))");
    for (const char* folder : {"boarddb", "layout"}) {
        const fs::path root = fs::path(TSN_PROJECT_SOURCE_DIR) / folder;
        if (!fs::exists(root))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            // Tests are left out because they ask on purpose for numbers that are not in the
            // catalogue, as the one below does with 41.
            if (entry.path().extension() != ".cpp" ||
                entry.path().string().find("/tests/") != std::string::npos)
                continue;
            const std::string code = tsn::test::readFile(entry.path());
            for (std::sregex_iterator m(code.begin(), code.end(), literal), end; m != end; ++m) {
                char text[300];
                EXPECT_EQ(LangTest(std::stoi((*m)[1]), 255, text), 1) << entry.path() << " uses " << (*m)[1];
            }
        }
    }
}

// Gives one letter per argument the format consumes, or "-" for none. A '*' takes an integer of
// its own, so "%*d" counts as "dd" and "%.*s" as "ds", while "%%" takes nothing. An unfinished
// conversion and "%n" have no classes.
TEST(FrameCatalogue, ConversionClassesOfTexts) {
    using boarddb::catalogue::conversionClasses;
    EXPECT_EQ(conversionClasses("plain"), "-");
    EXPECT_EQ(conversionClasses("%d of %s at %5.2f%%"), "dsf");
    EXPECT_EQ(conversionClasses("%*d %ld %lu %.*s"), "ddddds");
    EXPECT_EQ(conversionClasses("bad %"), std::nullopt);
    EXPECT_EQ(conversionClasses("%n"), std::nullopt);
}

namespace {

// A catalogue of two data blocks written with the format the library reads.
fs::path writeCatalogue(const fs::path& path, uint16_t signature) {
    namespace cat = boarddb::catalogue;
    // Block 0 is the directory and blocks 1 and 2 hold texts. The directory gives the highest
    // number each block covers, 20 and 40, so number 30 leads to block 2.
    std::vector<uint8_t> file(3 * cat::kBlockSize, 0);
    // The caller's signature goes into the directory block alone; the data blocks get the right
    // one. A file made with a wrong signature therefore differs in this one field.
    boarddb::putU16(file.data() + cat::kSignatureAt, signature);
    boarddb::putU16(file.data() + cat::kCountAt, 2);
    boarddb::putU16(file.data() + cat::kDirectoryAt, 20);
    boarddb::putU16(file.data() + cat::kDirectoryAt + cat::kDirectoryEntrySize, 40);
    auto block = [&](int k, std::vector<std::pair<uint16_t, std::string>> texts) {
        uint8_t* b = file.data() + k * cat::kBlockSize;
        boarddb::putU16(b + cat::kSignatureAt, cat::kSignature);
        boarddb::putU16(b + cat::kCountAt, static_cast<uint16_t>(texts.size()));
        // Texts start right after the entry table. In block 1 that is behind two entries, and the
        // second text follows three bytes later, after "ten".
        size_t offset = cat::kEntriesAt + texts.size() * cat::kEntrySize;
        for (size_t i = 0; i < texts.size(); ++i) {
            uint8_t* entry = b + cat::kEntriesAt + cat::kEntrySize * i;
            boarddb::putU16(entry + cat::kEntryNumberAt, texts[i].first);
            boarddb::putU16(entry + cat::kEntryOffsetAt, static_cast<uint16_t>(offset));
            boarddb::putU16(entry + cat::kEntryLengthAt, static_cast<uint16_t>(texts[i].second.size()));
            // The scrambling depends on the position within a text, so j starts at 0 for each one.
            for (size_t j = 0; j < texts[i].second.size(); ++j)
                b[offset + j] = cat::scramble(static_cast<uint8_t>(texts[i].second[j]), j);
            offset += texts[i].second.size();
        }
    };
    block(1, {{10, "ten"}, {20, "twenty and a long tail"}});
    block(2, {{30, "thirty"}});
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<char*>(file.data()), static_cast<long>(file.size()));
    return path;
}

} // namespace

// Replaces the open catalogue with a small one, so the shipped one is looked up first and opened
// again at the end for the tests that follow.
TEST(FrameCatalogue, ReadsByNumberAndTreatsMissingTextsGently) {
    frame_test::bindOnce();
    char shipped[FilePathMax + 2];
    ASSERT_EQ(SwFindFile("layout.ctl", shipped), 1);
    const fs::path path =
        writeCatalogue(frame_test::scratchFolder() / "test.ctl", boarddb::catalogue::kSignature);
    ASSERT_EQ(LangInit(path.c_str()), 1);
    char text[300];
    EXPECT_EQ(LangTest(20, 255, text), 1);
    EXPECT_STREQ(text, "twenty and a long tail");
    EXPECT_EQ(LangTest(20, 6, text), 1);
    EXPECT_STREQ(text, "twenty"); // cut to the maximum
    EXPECT_EQ(LangTest(30, 255, text), 1);
    // Number 15 lies in block 1's range but has no entry there, whereas 41 is above the last
    // directory entry; both are simply not found.
    EXPECT_EQ(LangTest(15, 255, text), 0);
    EXPECT_EQ(LangTest(41, 255, text), 0); // beyond the directory
    // A negative maximum reads as 0: the text is empty and nothing is written past it.
    std::vector<char> guarded(70000, 'G');
    EXPECT_EQ(LangTest(20, -1, guarded.data()), 1);
    EXPECT_EQ(guarded[0], '\0');
    EXPECT_EQ(std::count(guarded.begin() + 1, guarded.end(), 'G'), long(guarded.size()) - 1);
    // LangLoad writes a substitute text for an unknown number, and the maximum has to hold for
    // that text too.
    EXPECT_EQ(LangLoad(31, -1, guarded.data()), 0);
    EXPECT_EQ(guarded[0], '\0');
    EXPECT_EQ(guarded[1], 'G');
    EXPECT_STREQ(LangStr(31), "Msg #31 (undefined)");
    EXPECT_EQ(LangLoad(31, 255, text), 0);
    EXPECT_STREQ(text, "Msg #31 (undefined)");
    const char* cached = LangCache(10);
    EXPECT_STREQ(cached, "ten");
    // A second request returns the same pointer, so the text was kept and not loaded into a new
    // place.
    EXPECT_EQ(LangCache(10), cached);
    EXPECT_STREQ(LangCache(20), "twenty and a long ta"); // 20 characters

    // A damaged catalogue is refused and the open one stays.
    const fs::path bad = writeCatalogue(frame_test::scratchFolder() / "bad.ctl", 1234);
    EXPECT_EQ(LangInit(bad.c_str()), 0);
    // Number 30 is still found, so the refused file has not displaced the open catalogue.
    EXPECT_EQ(LangTest(30, 255, text), 1);
    ASSERT_EQ(LangInit(shipped), 1);
}

namespace {

std::vector<uint8_t> fontFile(const char* header, int16_t major, int16_t minor, int32_t cell,
                              std::vector<std::pair<int16_t, std::vector<int16_t>>> glyphs) {
    return font_test::fontFileBytes(header, major, minor, cell, std::move(glyphs));
}

// Writes the bytes to one scratch file, replaced on each call, and returns FontInit's result: 1
// for loaded, 0 for refused.
int32_t loadFont(const std::vector<uint8_t>& bytes) {
    const fs::path path = frame_test::scratchFolder() / "test.fnt";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    return FontInit(path.c_str());
}

} // namespace

TEST(FrameFont, TheShippedFontIsLoadedByDllInit) {
    frame_test::bindOnce();
    EXPECT_EQ(GetFontCellSize(), 21);
    void* list = MemAllocUnion();
    EXPECT_GT(GetRawCharSegs('A', list), 0);
    EXPECT_EQ(GetRawCharSegs(' ', list), 0);
    MemFreeUnion(list);
}

// Loads a small font, reads its glyphs back, then offers damaged files that must leave it in
// place. Glyph values come in fours, x1, y1, x2, y2, so the eight values of code 65 make two
// segments and the four of code 200 make one.
TEST(FrameFont, LoadsGlyphsAndRefusesDamagedFiles) {
    const char* header = "TOLBRAND LTD., Font File";
    ASSERT_EQ(
        loadFont(fontFile(header, 1, 0, 30, {{65, {0, 0, 10, 20, 10, 20, 20, 0}}, {200, {-3, 1, 4, -5}}})),
        1);
    EXPECT_EQ(GetFontCellSize(), 30);
    // The scratch buffer receives the segment list and is overwritten by each GetRawCharSegs call,
    // so its fields are checked before the next one.
    void* list = MemAllocUnion();
    using boarddb::SegListRec;
    using boarddb::SegListSegment;
    const auto segment = [&](int32_t i) { return boarddb::element(list, SegListRec::segments, i); };
    ASSERT_EQ(GetRawCharSegs(200, list), 1); // codes above 127 by their unsigned value
    EXPECT_EQ(boarddb::getField(list, SegListRec::count), 1);
    EXPECT_EQ(boarddb::getField(segment(0), SegListSegment::x1), -3);
    EXPECT_EQ(boarddb::getField(segment(0), SegListSegment::y2), -5);
    ASSERT_EQ(GetRawCharSegs(65, list), 2);
    EXPECT_EQ(boarddb::getField(segment(1), SegListSegment::x2), 20);
    EXPECT_EQ(GetRawCharSegs(66, list), 0); // a code the file does not list

    // Each row spoils one property of a file that would otherwise load, so a result of 0 points to
    // that check.
    const struct {
        const char* what;
        std::vector<uint8_t> file;
    } damaged[] = {
        {"header text", fontFile("SOMEONE ELSE, Font File", 1, 0, 30, {{65, {}}})},
        {"version 1.1", fontFile(header, 1, 1, 30, {{65, {}}})},
        {"version 2.0", fontFile(header, 2, 0, 30, {{65, {}}})},
        {"cell 32001", fontFile(header, 1, 0, 32001, {{65, {}}})},
        {"no glyphs", fontFile(header, 1, 0, 30, {})},
        {"code 0", fontFile(header, 1, 0, 30, {{0, {}}})},
        {"short segments",
         [&] {
             auto f = fontFile(header, 1, 0, 30, {{65, {1, 2, 3, 4}}});
             // Cuts two bytes, the size of one 16-bit coordinate, so the last segment is
             // incomplete.
             f.resize(f.size() - 2);
             return f;
         }()},
    };
    for (const auto& d : damaged)
        EXPECT_EQ(loadFont(d.file), 0) << d.what;
    EXPECT_EQ(GetFontCellSize(), 30); // the loaded font stays
    MemFreeUnion(list);
    char path[FilePathMax + 2];
    ASSERT_EQ(SwFindFile("Layout.fnt", path), 1);
    // Puts the shipped font back, since other tests rely on its cell size of 21.
    ASSERT_EQ(FontInit(path), 1);
}

// An entry is the default value of a subkey. "C:\\lib" gets a separator and "C:\\data\\" does not
// get a second one, so callers can append a file name directly.
TEST(FrameRegistryKey, EntriesComeBackWithATrailingSeparator) {
    char key[FilePathMax + 1];
    GetRegistryKey(key);
    EXPECT_STREQ(key, "Software\\Tessarine\\Layout\\16.2.0");
    auto ref = platform::Registry::open(key);
    ASSERT_TRUE(ref);
    ASSERT_TRUE(
        ref->registry.writeString("Directories\\Library", platform::Registry::kDefaultValue, "C:\\lib"));
    ASSERT_TRUE(
        ref->registry.writeString("Directories\\Data", platform::Registry::kDefaultValue, "C:\\data\\"));
    char buffer[FilePathMax + 1];
    SwRegistryEntry(key, "Directories\\Library", buffer);
    EXPECT_STREQ(buffer, "C:\\lib\\");
    SwRegistryEntry(key, "Directories\\Data", buffer);
    EXPECT_STREQ(buffer, "C:\\data\\");
    // An absent entry is fatal, so the call runs in a child process whose exit code is checked.
    EXPECT_EXIT(SwRegistryEntry(key, "Directories\\Missing", buffer), ::testing::ExitedWithCode(6), "");
}

TEST(FrameLibraryFolders, PushEntersTheProgramsFolderAndLibraryFallsBackToFpLib) {
    const auto before = std::filesystem::current_path();
    std::filesystem::create_directories(platform::programDir() / "FP_LIB");
    // An array and not a literal, because ComPushDir writes the folder it really entered back into
    // it.
    char folder[FilePathMax + 1] = "LIBRARY";
    ASSERT_EQ(ComPushDir(folder), 1);
    EXPECT_STREQ(folder, "FP_LIB");
    EXPECT_EQ(std::filesystem::current_path(), platform::programDir() / "FP_LIB");
    // Returns to the folder that was current before the push, not to the program's folder.
    ComPopDir();
    EXPECT_EQ(std::filesystem::current_path(), before);
    char missing[FilePathMax + 1] = "NO_SUCH_FOLDER";
    // A failed push leaves the current folder alone, so no ComPopDir belongs to it.
    EXPECT_EQ(ComPushDir(missing), 0);
    EXPECT_EQ(std::filesystem::current_path(), before);
}
