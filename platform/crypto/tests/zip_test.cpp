/*
 * Checks the zip writer, reader and extractor against each other and against unzip, 7-Zip and
 * Python's zipfile. Most tests write sampleEntries with writeZipFile or writeZipToMemory and read
 * them back, while writeZipWithPython supplies the names and links that extraction has to judge.
 * The extraction tests look at both the returned ExtractResult and the disk, because a refused or
 * failed run must also leave the right files untouched. Files live in a TempDir belonging to the
 * test, or to the single case.
 */
#include "crypto_test_support.h"

#include "platform/atomic_file.h"
#include "platform/crypto/zip.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace platform::crypto;
namespace fs = std::filesystem;

namespace {

// Writes a zip archive with Python's zipfile, which (unlike our writer) will store any name and
// symbolic links. Each entry is "name", "data" and optionally "link" (a symlink's target).
void writeZipWithPython(const fs::path& zip, const std::string& entries) {
    // Unix file modes sit in the upper 16 bits of external_attr and count as such because
    // create_system is 3. 0o120777 marks a symbolic link, whose target is stored as the entry's
    // data; 0o100644 marks a regular file.
    const std::string script = R"(
import sys, zipfile, json
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for e in json.loads(sys.argv[2]):
        info = zipfile.ZipInfo(e["name"])
        info.create_system = 3
        if "link" in e:
            info.external_attr = (0o120777 << 16)
            z.writestr(info, e["link"])
        else:
            info.external_attr = (0o100644 << 16)
            z.writestr(info, e.get("data", ""))
)";
    auto result = tsn::test::runTool({tsn::test::pythonProgram(), "-c", script, zip.string(), entries});
    // An ASSERT in a helper returns from the helper only: the failure is recorded, but the calling
    // test carries on.
    ASSERT_EQ(result.exitCode, 0) << result.output;
}

// Other tests depend on these details: three entries for the extracted and skipped counts, a
// nested name for folder creation, and mode 0755 for the permission check.
std::vector<ZipEntryData> sampleEntries() {
    return {{"board.xml", "<IPC-2581/>", 0644, 0},
            {"docs/readme.txt", "Read me.\n", 0644, 0},
            {"bin/run.sh", "#!/bin/sh\necho ok\n", 0755, 0}};
}

} // namespace

TEST(Zip, WrittenArchivesPassUnzipAnd7z) {
    TSN_REQUIRE_TOOL("unzip");
    CRYPTO_REQUIRE_7Z();
    tsn::test::TempDir dir;
    ASSERT_TRUE(writeZipFile(dir / "plain.zip", sampleEntries()));
    auto tested = tsn::test::runTool({"unzip", "-t", (dir / "plain.zip").string()});
    EXPECT_EQ(tested.exitCode, 0) << tested.output;
    EXPECT_EQ(tsn::test::runTool({"unzip", "-p", (dir / "plain.zip").string(), "docs/readme.txt"}).output,
              "Read me.\n");

    ZipWriteOptions secret;
    secret.password = "pa55";
    ASSERT_TRUE(writeZipFile(dir / "secret.zip", sampleEntries(), secret));
    const std::string sevenZip = crypto_test::sevenZipProgram();
    EXPECT_EQ(tsn::test::runTool({sevenZip, "t", "-ppa55", (dir / "secret.zip").string()}).exitCode, 0);
    // The correct password passing says little alone; a wrong one must make the same test fail.
    EXPECT_NE(tsn::test::runTool({sevenZip, "t", "-pnope", (dir / "secret.zip").string()}).exitCode, 0);
    EXPECT_EQ(tsn::test::readFile(dir / "secret.zip").find("Read me."), std::string::npos);
}

TEST(Zip, AesEntriesAreAe2WithoutThePlainTextsChecksum) {
    // AE-1 stores the plain text's CRC-32 in clear; AE-2 leaves the CRC fields zero and is what
    // the entries are. Python's struct reads the headers, 7-Zip tests the archive.
    TSN_REQUIRE_PYTHON("zipfile");
    CRYPTO_REQUIRE_7Z();
    tsn::test::TempDir dir;
    ZipWriteOptions secret;
    secret.password = "pa55";
    std::vector<ZipEntryData> entries = sampleEntries();
    // Adds an entry far larger than the samples, so the header checks and the extraction below
    // also cover long data.
    entries.push_back({"large.bin", std::string(200000, 'x'), 0644, 0});
    ASSERT_TRUE(writeZipFile(dir / "secret.zip", entries, secret));
    // The CRC can stand in three places, and the script reports all of them: the central
    // directory, the local header (at offset 14) and any data descriptor. In the extra data it
    // steps over fields by 4 + size until it meets tag 0x9901, whose first two bytes are the AE
    // version. The local extra data starts after the 30 fixed bytes and the name.
    const std::string script = R"(
import struct, sys, zipfile
data = open(sys.argv[1], "rb").read()
def aes_version(extra):
    at = 0
    while at + 4 <= len(extra):
        tag, size = struct.unpack_from("<HH", extra, at)
        if tag == 0x9901:
            return struct.unpack_from("<H", extra, at + 4)[0]
        at += 4 + size
    return None
out = []
with zipfile.ZipFile(sys.argv[1]) as z:
    for info in z.infolist():
        local = info.header_offset
        sig, = struct.unpack_from("<I", data, local)
        crc, = struct.unpack_from("<I", data, local + 14)
        name_len, extra_len = struct.unpack_from("<HH", data, local + 26)
        extra = data[local + 30 + name_len: local + 30 + name_len + extra_len]
        out.append("%s central=%d/%d local=%d/%d" % (info.filename, aes_version(info.extra), info.CRC,
                                                     aes_version(extra), crc))
# Data descriptors: the signature, then the CRC.
at = data.find(b"PK" + bytes([7, 8]))
while at >= 0:
    out.append("descriptor crc=%d" % struct.unpack_from("<I", data, at + 4)[0])
    at = data.find(b"PK" + bytes([7, 8]), at + 4)
print(chr(10).join(out))
)";
    auto read = tsn::test::runTool({tsn::test::pythonProgram(), "-c", script, (dir / "secret.zip").string()});
    ASSERT_EQ(read.exitCode, 0) << read.output;
    for (const ZipEntryData& entry : entries)
        EXPECT_NE(read.output.find(entry.name + " central=2/0 local=2/0"), std::string::npos)
            << entry.name << " in\n" << read.output;
    std::size_t at = 0;
    // Data descriptors are optional, so finding none is no failure. The 17 characters compared are
    // the 15 of the label, the 0 and the line end; moving on by 15 keeps the search from finding
    // the same line again.
    while ((at = read.output.find("descriptor crc=", at)) != std::string::npos) {
        EXPECT_EQ(read.output.compare(at, 17, "descriptor crc=0\n"), 0) << read.output;
        at += 15;
    }
    const std::string sevenZip = crypto_test::sevenZipProgram();
    // With the CRC fields at zero, damage or a wrong key shows only through the entry's
    // authentication code, which 7-Zip verifies here.
    auto tested = tsn::test::runTool({sevenZip, "t", "-ppa55", (dir / "secret.zip").string()});
    EXPECT_EQ(tested.exitCode, 0) << tested.output;
    ExtractOptions options;
    options.password = "pa55";
    ExtractResult result = extractZip(dir / "secret.zip", dir / "out", options);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(tsn::test::readFile(dir / "out/large.bin"), std::string(200000, 'x'));
}

TEST(Zip, ReaderGivesBackEntriesAndTellsAWrongPassword) {
    ZipWriteOptions secret;
    secret.password = "pa55";
    auto zip = writeZipToMemory(sampleEntries(), secret);
    ASSERT_TRUE(zip);

    auto reader = ZipReader::openMemory(*zip, "pa55");
    ASSERT_TRUE(reader);
    std::vector<std::string> names, texts;
    // next moves to an entry and readAll then returns that entry's data, so the two must
    // alternate.
    while (auto entry = reader->next()) {
        EXPECT_TRUE(entry->encrypted);
        names.push_back(entry->name);
        auto data = reader->readAll();
        ASSERT_TRUE(data) << reader->error();
        texts.emplace_back(textOf(*data));
    }
    // An empty result from next can mean the end or an error; failure tells them apart.
    EXPECT_EQ(reader->failure(), ZipError::None);
    EXPECT_EQ(names, (std::vector<std::string>{"board.xml", "docs/readme.txt", "bin/run.sh"}));
    EXPECT_EQ(texts[1], "Read me.\n");

    for (const char* password : {"wrong", ""}) {
        auto wrong = ZipReader::openMemory(*zip, password);
        ASSERT_TRUE(wrong);
        // Entry headers are readable without the right password, so opening and next succeed and
        // the refusal comes from readAll. A missing password is reported the same way as a wrong
        // one.
        ASSERT_TRUE(wrong->next());
        EXPECT_FALSE(wrong->readAll());
        EXPECT_EQ(wrong->failure(), ZipError::Password) << password << ": " << wrong->error();
    }
}

TEST(Zip, ReaderRefusesWhatIsNotAZipArchive) {
    ZipError why = ZipError::None;
    auto reader = ZipReader::openMemory(bytesOf("just some text, not an archive"), {}, nullptr, &why);
    // The refusal may come when opening or at the first next. Either is accepted, and `why` ends
    // up holding the reason in both cases.
    if (reader) {
        EXPECT_FALSE(reader->next());
        why = reader->failure();
    }
    EXPECT_EQ(why, ZipError::Format);
    tsn::test::TempDir dir;
    // `why` still holds Format from above, so the Open expected next must have been set by this
    // call.
    EXPECT_FALSE(ZipReader::open(dir / "missing.zip", {}, nullptr, &why));
    EXPECT_EQ(why, ZipError::Open);
}

TEST(Zip, SafeEntryPathKeepsNamesInsideTheDestination) {
    struct Case {
        const char* name;
        const char* path; // nullptr: refused
    };
    // Backslashes count as separators, and "." and empty parts are dropped, so "./dir//a.txt"
    // becomes "dir/a.txt". A ".." part is refused even where the result would stay inside, as in
    // "a/../b". "./" is accepted as the destination itself, while an empty name is refused.
    const Case cases[] = {
        {"a.txt", "a.txt"},
        {"dir/a.txt", "dir/a.txt"},
        {"dir\\a.txt", "dir/a.txt"},
        {"./dir//a.txt", "dir/a.txt"},
        {"dir/", "dir"},
        {"./", ""},
        {"", nullptr},
        {"/etc/passwd", nullptr},
        {"\\share\\x", nullptr},
        {"C:/x.txt", nullptr},
        {"../a.txt", nullptr},
        {"dir/../../a.txt", nullptr},
        {"dir\\..\\a.txt", nullptr},
        {"a/../b", nullptr},
        {"..", nullptr},
    };
    for (const Case& c : cases) {
        auto path = safeEntryPath(c.name);
        // Tests the pointer, not the text: the expected path "" for "./" is an accepted result,
        // different from a refusal.
        if (c.path) {
            ASSERT_TRUE(path) << c.name;
            EXPECT_EQ(path->generic_string(), c.path) << c.name;
        } else {
            EXPECT_FALSE(path) << c.name;
        }
    }
}

TEST(Zip, ExtractsFilesFoldersAndPermissions) {
    tsn::test::TempDir dir;
    ZipWriteOptions secret;
    secret.password = "pa55";
    ASSERT_TRUE(writeZipFile(dir / "p.zip", sampleEntries(), secret));
    ExtractOptions options;
    options.password = "pa55";
    int notified = 0;
    options.onExtracted = [&](const ZipEntryInfo&) { ++notified; };
    // Neither out nor out/new exists yet, so extraction has to create the whole destination path.
    ExtractResult result = extractZip(dir / "p.zip", dir / "out/new", options);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.extracted, 3);
    EXPECT_EQ(notified, 3);
    EXPECT_EQ(tsn::test::readFile(dir / "out/new/docs/readme.txt"), "Read me.\n");
    struct stat info {};
    ASSERT_EQ(::stat((dir / "out/new/bin/run.sh").c_str(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IXUSR) << "a program stays runnable";

    // Without overwriting, existing files stay and are counted.
    tsn::test::writeFile(dir / "out/new/board.xml", "mine");
    options.overwrite = false;
    result = extractZip(dir / "p.zip", dir / "out/new", options);
    ASSERT_TRUE(result.ok()) << result.error;
    // Files left alone are counted as skipped, and the run still succeeds.
    EXPECT_EQ(result.skipped, 3);
    EXPECT_EQ(tsn::test::readFile(dir / "out/new/board.xml"), "mine");
    options.overwrite = true;
    ASSERT_TRUE(extractZip(dir / "p.zip", dir / "out/new", options).ok());
    EXPECT_EQ(tsn::test::readFile(dir / "out/new/board.xml"), "<IPC-2581/>");

    // A link already standing where a file goes is replaced, never written through.
    tsn::test::writeFile(dir / "outside.txt", "keep");
    // Creating a link fails where a name already exists, so the extracted file has to go first.
    fs::remove(dir / "out/new/board.xml");
    fs::create_symlink(dir / "outside.txt", dir / "out/new/board.xml");
    // Opening the path for writing would follow the link and overwrite outside.txt; the checks
    // below show that the link itself was replaced.
    ASSERT_TRUE(extractZip(dir / "p.zip", dir / "out/new", options).ok());
    EXPECT_EQ(tsn::test::readFile(dir / "outside.txt"), "keep");
    EXPECT_FALSE(fs::is_symlink(dir / "out/new/board.xml"));
    EXPECT_EQ(tsn::test::readFile(dir / "out/new/board.xml"), "<IPC-2581/>");

    options.password = "wrong";
    // Uses a new destination, so a board.xml from the earlier runs cannot be mistaken for output
    // of this one.
    result = extractZip(dir / "p.zip", dir / "out/other", options);
    EXPECT_EQ(result.failure, ZipError::Password) << result.error;
    EXPECT_FALSE(fs::exists(dir / "out/other/board.xml"));
}

TEST(Zip, HostileArchivesAreRefusedBeforeAnythingIsWritten) {
    TSN_REQUIRE_PYTHON("zipfile");
    struct Case {
        const char* name;
        const char* entries;
    };
    // The harmless ok.txt comes first, so an extractor that checked entries while writing would
    // leave it behind. In "self/.." the text alone resolves to the destination, but `self` points
    // to "." and the ".." then climbs above it. In "d/self/../.." the link it passes through comes
    // later in the archive, so links must be collected before one is judged. The loop must end in
    // a refusal, not in endless resolving.
    const Case cases[] = {
        {"climbing name", R"([{"name":"ok.txt","data":"x"},{"name":"../escaped.txt","data":"x"}])"},
        {"deep climbing name", R"([{"name":"ok.txt","data":"x"},{"name":"a/../../escaped.txt","data":"x"}])"},
        {"absolute name", R"([{"name":"ok.txt","data":"x"},{"name":"/tmp/escaped.txt","data":"x"}])"},
        {"link out", R"([{"name":"ok.txt","data":"x"},{"name":"up","link":"../"}])"},
        {"absolute link", R"([{"name":"ok.txt","data":"x"},{"name":"etc","link":"/etc"}])"},
        {"write through a link",
         R"([{"name":"ok.txt","data":"x"},{"name":"sub","link":"."},{"name":"sub/escaped.txt","data":"x"}])"},
        {"link climbing through another link",
         R"([{"name":"ok.txt","data":"x"},{"name":"self","link":"."},{"name":"up","link":"self/.."}])"},
        {"link climbing through a later link",
         R"([{"name":"ok.txt","data":"x"},{"name":"up","link":"d/self/../.."},{"name":"d/self","link":"."}])"},
        {"chain of links",
         R"([{"name":"ok.txt","data":"x"},{"name":"a","link":"b/.."},{"name":"b","link":"c"},{"name":"c","link":"."}])"},
        {"links in a loop",
         R"([{"name":"ok.txt","data":"x"},{"name":"a","link":"b"},{"name":"b","link":"a"}])"},
    };
    for (const Case& c : cases) {
        tsn::test::TempDir dir;
        writeZipWithPython(dir / "hostile.zip", c.entries);
        // The destination lies two levels down, so "../escaped.txt" would land in out, still
        // within the temporary folder, where the check below looks for it.
        ExtractResult result = extractZip(dir / "hostile.zip", dir / "out/dest");
        EXPECT_EQ(result.failure, ZipError::Unsafe) << c.name << ": " << result.error;
        EXPECT_FALSE(fs::exists(dir / "out/dest/ok.txt")) << c.name << ": nothing is extracted";
        EXPECT_FALSE(fs::exists(dir / "out/escaped.txt")) << c.name;
    }

    // A link that stays inside is fine.
    tsn::test::TempDir dir;
    // A link's target is relative to the folder the link is in: d/b pointing to a.txt means
    // d/a.txt.
    writeZipWithPython(dir / "fine.zip", R"([{"name":"d/a.txt","data":"x"},{"name":"d/b","link":"a.txt"}])");
    ExtractResult result = extractZip(dir / "fine.zip", dir / "out");
    ASSERT_TRUE(result.ok()) << result.error;
    // The target is kept as stored, not rewritten to a full path.
    EXPECT_EQ(fs::read_symlink(dir / "out/d/b"), "a.txt");

    // A link through another link that stays inside is fine too.
    writeZipWithPython(
        dir / "chain.zip",
        R"([{"name":"d/a.txt","data":"x"},{"name":"e","link":"d"},{"name":"f","link":"e/a.txt"}])");
    result = extractZip(dir / "chain.zip", dir / "chain");
    ASSERT_TRUE(result.ok()) << result.error;
    // Reading f follows e/a.txt and then e to d, arriving at d/a.txt.
    EXPECT_EQ(tsn::test::readFile(dir / "chain/f"), "x");
}

TEST(Zip, ExtractionRefusesToFollowALinkAlreadyInTheDestination) {
    tsn::test::TempDir dir;
    fs::create_directories(dir / "dest");
    fs::create_directories(dir / "elsewhere");
    // The archive has docs/readme.txt, which through this link would be written to
    // elsewhere/readme.txt.
    fs::create_directory_symlink(dir / "elsewhere", dir / "dest/docs");
    ASSERT_TRUE(writeZipFile(dir / "p.zip", sampleEntries()));
    ExtractResult result = extractZip(dir / "p.zip", dir / "dest");
    EXPECT_EQ(result.failure, ZipError::Unsafe) << result.error;
    EXPECT_FALSE(fs::exists(dir / "elsewhere/readme.txt"));

    // A new link may not climb out through a link that stands in the destination already.
    fs::create_directory_symlink(".", dir / "dest/self");
    tsn::test::writeFile(dir / "dest/sub/keep.txt", "x");
    TSN_REQUIRE_PYTHON("zipfile");
    // From dest/sub, ".." gives dest, `self` gives dest again and the last ".." leaves it. As
    // plain text the target would seem to end at dest, so links on the disk must be resolved too.
    writeZipWithPython(dir / "up.zip", R"([{"name":"sub/up","link":"../self/.."}])");
    result = extractZip(dir / "up.zip", dir / "dest");
    EXPECT_EQ(result.failure, ZipError::Unsafe) << result.error;
    EXPECT_FALSE(fs::is_symlink(dir / "dest/sub/up"));
}

TEST(Zip, DamagedArchivesAndFailedWritesAreReported) {
    tsn::test::TempDir dir;
    ASSERT_TRUE(writeZipFile(dir / "p.zip", sampleEntries()));
    std::string zip = tsn::test::readFile(dir / "p.zip");
    // A zip's central directory stands at its end, so half the file has lost it.
    tsn::test::writeFile(dir / "cut.zip", zip.substr(0, zip.size() / 2));
    ExtractResult result = extractZip(dir / "cut.zip", dir / "cut");
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.error.empty());

    tsn::test::writeFile(dir / "full/board.xml", "old");
    {
        // The fault object lives only in this block, so later writes in the test are unaffected.
        platform::AtomicWriteFault fault(platform::AtomicWriteStep::Write);
        result = extractZip(dir / "p.zip", dir / "full");
        EXPECT_EQ(result.failure, ZipError::DiskFull) << result.error;
    }
    // The failed write must not have touched the earlier file; a truncated or half-written
    // board.xml would show here.
    EXPECT_EQ(tsn::test::readFile(dir / "full/board.xml"), "old");

    ExtractOptions stop;
    // Answers yes from the first question on, so the run must end as Aborted, not as a success
    // with fewer files.
    stop.shouldStop = [] { return true; };
    EXPECT_EQ(extractZip(dir / "p.zip", dir / "stopped", stop).failure, ZipError::Aborted);

    tsn::test::writeFile(dir / "target.zip", "old zip");
    {
        // Here the failure comes at the rename step, so the old archive must still be whole under
        // its name, and the caller gets an error text.
        platform::AtomicWriteFault fault(platform::AtomicWriteStep::Rename);
        std::string error;
        EXPECT_FALSE(writeZipFile(dir / "target.zip", sampleEntries(), {}, &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(tsn::test::readFile(dir / "target.zip"), "old zip");
}
