#include "archivestub/symmetric_key.h"
#include "archivestub/tfile.h"
#include "platform/crypto/cipher.h"
#include "stub_fixture.h"

#include <gtest/gtest.h>

using namespace archivestub;
using namespace stub_test;

namespace {

// A package of the sample archive behind a dummy stub.
struct PackageScene {
    tsn::test::TempDir dir;
    fs::path package;

    explicit PackageScene(const std::function<void(TSelfExtractorSettings&)>& configure = {},
                          const std::string& password = {}) {
        makeZip(dir / "release.zip", sampleEntries());
        tsn::test::writeFile(dir / "stub", "not really a program");
        package = buildPackage(dir.path(), dir / "release.zip", dir / "stub", configure, password);
    }
    StubRunParams params(const std::string& password = {}) const {
        StubRunParams p;
        p.packagePath = package;
        p.destFolder = (dir / "dest").string();
        p.password = password;
        return p;
    }
};

std::vector<fs::path> entriesOf(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        found.push_back(entry.path());
    return found;
}

// A package of an older ECB mode around the enciphered `sealed` archive "old.zip", put together
// as its builder did.
void writeLegacyPackage(const fs::path& package, const fs::path& sealed, std::uint32_t mode,
                        std::uint8_t showDialog) {
    TSelfExtractorSettings s;
    s.archiveName = "old.zip";
    s.passwordMode = mode;
    s.showDialog = showDialog;
    std::vector<std::uint8_t> record = s.toBytes();
    std::string payload = tsn::test::readFile(sealed);
    std::uint32_t n = static_cast<std::uint32_t>(record.size() + payload.size());
    std::string bytes = "stub" + std::string(record.begin(), record.end()) + payload;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>(n >> (8 * i));
    tsn::test::writeFile(package, bytes);
}

} // namespace

TEST(StubRun, ASilentPackageUnpacksIntoANewLetterFolder) {
    PackageScene scene([](TSelfExtractorSettings& s) { s.showDialog = 0; });
    TempFolderScope temp(scene.dir / "tmp");
    RecordingHost host;
    MessageBoxes boxes;
    int dialogs = 0;
    EXPECT_EQ(runStub(host, scene.package, [&](StubRunParams&) { return ++dialogs; }), 0);
    EXPECT_EQ(dialogs, 0);
    std::vector<fs::path> made = entriesOf(scene.dir / "tmp");
    ASSERT_EQ(made.size(), 1u) << "only the destination remains in the temporary folder";
    const std::string name = made[0].filename().string();
    EXPECT_EQ(name.size(), 16u);
    EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
    EXPECT_EQ(std::set<char>(name.begin(), name.end()).size(), 16u) << "distinct letters";
    EXPECT_EQ(tsn::test::readFile(made[0] / "readme.txt"), "Thank you for installing.\n");
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(host.readMes.empty());
    EXPECT_EQ(host.progress, 6) << "two steps per file";
}

TEST(StubRun, SilentDestinations) {
    tsn::test::TempDir dir;
    TempFolderScope temp(dir / "tmp");
    TSelfExtractorSettings s;
    s.defaultFolder = "Glenmarra\\Tools\\";
    EXPECT_EQ(chooseSilentDestination(s), dir / "tmp/Glenmarra/Tools")
        << "below the temporary folder, separated";
    EXPECT_TRUE(fs::is_directory(dir / "tmp/Glenmarra/Tools"));
    s.defaultFolder = (dir / "tmp").string() + "/";
    EXPECT_EQ(chooseSilentDestination(s), dir / "tmp") << "an existing folder as it is";
    s.defaultFolder = "D:\\Programs";
    EXPECT_EQ(chooseSilentDestination(s), dir / "tmp") << "a missing folder with a drive: the base";
}

TEST(StubRun, ThePayloadPassesUnzip) {
    TSN_REQUIRE_TOOL("unzip");
    PackageScene scene;
    TSelfExtractorSettings read;
    ASSERT_TRUE(TSelfExtractor::ReadSettings(scene.package, read));
    ASSERT_TRUE(TFile::CopyRange(scene.package.string(), (scene.dir / "payload.zip").string(),
                                 read.payloadStart, read.payloadEnd));
    auto tested = tsn::test::runTool({"unzip", "-t", (scene.dir / "payload.zip").string()});
    EXPECT_EQ(tested.exitCode, 0) << tested.output;
}

TEST(StubRun, WrongPasswordsUnpackNothing) {
    for (std::uint8_t showDialog : {1, 0}) {
        PackageScene scene([&](TSelfExtractorSettings& s) { s.showDialog = showDialog; }, "right one");
        TempFolderScope temp(scene.dir / "tmp");
        RecordingHost host;
        MessageBoxes boxes;
        EXPECT_FALSE(extractPackage(host, scene.params("wrong one")));
        EXPECT_FALSE(fs::exists(scene.dir / "dest/readme.txt"));
        if (showDialog) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, "Wrong password ! ");
            EXPECT_EQ(boxes.shown[0].caption, "Self decrypting archive");
        } else {
            EXPECT_TRUE(boxes.shown.empty()) << "a silent run shows nothing";
        }
        EXPECT_TRUE(entriesOf(scene.dir / "tmp").empty()) << "temporary files are gone";
        EXPECT_TRUE(extractPackage(host, scene.params("right one")));
        EXPECT_EQ(tsn::test::readFile(scene.dir / "dest/bin/tool.sh"), "#!/bin/sh\necho tool\n");
    }
}

TEST(StubRun, LegacyCipherPackagesUnpack) {
    // Packages of the older ECB modes, put together as their builder did.
    for (std::uint32_t mode : {1u, 2u}) {
        tsn::test::TempDir dir;
        TempFolderScope temp(dir / "tmp");
        makeZip(dir / "old.zip", sampleEntries());
        ASSERT_EQ(CreateKey("old password", mode, false)
                      ->EncryptFile((dir / "old.zip").string(), (dir / "sealed").string()),
                  1);
        writeLegacyPackage(dir / "old.exe", dir / "sealed", mode, 1);

        RecordingHost host;
        MessageBoxes boxes;
        StubRunParams params;
        params.packagePath = dir / "old.exe";
        params.destFolder = (dir / "dest").string();
        params.password = "old password";
        EXPECT_TRUE(extractPackage(host, params)) << mode;
        EXPECT_EQ(tsn::test::readFile(dir / "dest/lib/data.bin"), std::string(3000, 'd'));
        params.password = "not it";
        EXPECT_FALSE(extractPackage(host, params)) << mode;
    }
}

TEST(StubRun, LegacyWrongPasswordsWhosePaddingLooksRightUnpackNothing) {
    // The legacy ciphers carry no authentication. Of these wrong passwords some decipher the last
    // block into a final byte of 16 or less, which once passed for padding.
    tsn::test::TempDir dir;
    TempFolderScope temp(dir / "tmp");
    makeZip(dir / "old.zip", sampleEntries());
    for (std::uint32_t mode : {1u, 2u}) {
        ASSERT_EQ(CreateKey("old password", mode, false)
                      ->EncryptFile((dir / "old.zip").string(), (dir / "sealed").string()),
                  1);
        writeLegacyPackage(dir / "old.exe", dir / "sealed", mode, 0);
        const std::string sealed = tsn::test::readFile(dir / "sealed");

        int lookedRight = 0;
        for (int i = 0; i < 150; ++i) {
            const std::string password = "wrong " + std::to_string(i);
            {
                platform::crypto::Bytes key(password.begin(), password.end());
                key.resize(16, 0);
                auto cipher = platform::crypto::BlockCipher::create(
                    mode == 1 ? platform::crypto::BlockAlgorithm::Twofish
                              : platform::crypto::BlockAlgorithm::Aes,
                    platform::crypto::CipherMode::Ecb, key);
                platform::crypto::Bytes last(sealed.end() - 16, sealed.end());
                ASSERT_TRUE(cipher->decrypt(last));
                lookedRight += last.back() <= 16;
            }
            RecordingHost host;
            MessageBoxes boxes;
            StubRunParams params;
            params.packagePath = dir / "old.exe";
            params.destFolder = (dir / "dest").string();
            params.password = password;
            EXPECT_FALSE(extractPackage(host, params)) << mode << " " << password;
            EXPECT_FALSE(fs::exists(dir / "dest")) << mode << " " << password;
        }
        EXPECT_GT(lookedRight, 0) << "some of the passwords exercise the padding check";
    }
}

TEST(StubRun, APayloadThatIsNotAZipArchive) {
    // A payload named as anything but a zip archive is delivered into the destination; one named
    // as a zip archive that is not one fails with the engine's message.
    struct Case {
        const char* name;
        const char* bytes;
        bool unpacked;
    };
    const Case cases[] = {{"setup.bin",
                           "\x7f"
                           "ELF binary payload",
                           true},
                          {"notes.txt", "PK but only text", true},
                          {"data.zip", "not a zip at all", false}};
    for (const Case& c : cases) {
        for (std::uint8_t showDialog : {0, 1}) {
            tsn::test::TempDir dir;
            TempFolderScope temp(dir / "tmp");
            fs::create_directories(dir / "src");
            tsn::test::writeFile(dir / "src" / c.name, c.bytes);
            tsn::test::writeFile(dir / "stub", "stub");
            fs::path package = buildPackage(dir.path(), dir / "src" / c.name, dir / "stub",
                                            [&](TSelfExtractorSettings& s) { s.showDialog = showDialog; });
            RecordingHost host;
            MessageBoxes boxes;
            StubRunParams params;
            params.packagePath = package;
            params.destFolder = (dir / "dest").string();
            EXPECT_EQ(extractPackage(host, params), c.unpacked) << c.name;
            if (c.unpacked) {
                EXPECT_EQ(tsn::test::readFile(dir / "dest" / c.name), c.bytes) << c.name;
                EXPECT_TRUE(boxes.shown.empty()) << c.name;
            } else {
                EXPECT_FALSE(fs::exists(dir / "dest" / c.name)) << c.name;
                EXPECT_EQ(boxes.shown.size(), showDialog ? 1u : 0u) << c.name;
            }
            EXPECT_TRUE(entriesOf(dir / "tmp").empty()) << c.name << ": the run's folder is gone";
        }
    }
}

TEST(StubRun, ReadMeIsAFileInTheDestinationOrTheTextItself) {
    struct Case {
        const char* readMe;
        const char* shown;
    };
    const Case cases[] = {{"readme.txt", "Thank you for installing.\n"},
                          {"Thanks for choosing us.", "Thanks for choosing us."},
                          {"../release.zip", "../release.zip"}};
    for (const Case& c : cases) {
        PackageScene scene([&](TSelfExtractorSettings& s) { s.readMe = c.readMe; });
        TempFolderScope temp(scene.dir / "tmp");
        RecordingHost host;
        ASSERT_TRUE(extractPackage(host, scene.params()));
        ASSERT_EQ(host.readMes.size(), 1u) << c.readMe;
        EXPECT_EQ(host.readMes[0], c.shown) << c.readMe;
    }
}

TEST(StubRun, RunAfterLooksInTheDestination) {
    {
        PackageScene scene([](TSelfExtractorSettings& s) { s.runFile = "bin/tool.sh"; });
        TempFolderScope temp(scene.dir / "tmp");
        RecordingHost host;
        ASSERT_TRUE(extractPackage(host, scene.params()));
        ASSERT_EQ(host.opened.size(), 1u);
        EXPECT_EQ(host.opened[0], scene.dir / "dest/bin/tool.sh");
    }
    for (std::uint8_t showDialog : {1, 0}) {
        PackageScene scene([&](TSelfExtractorSettings& s) {
            s.runFile = "setup.exe";
            s.showDialog = showDialog;
        });
        TempFolderScope temp(scene.dir / "tmp");
        RecordingHost host;
        host.answerToAsk = scene.dir / "dest/readme.txt";
        ASSERT_TRUE(extractPackage(host, scene.params()));
        EXPECT_EQ(host.asked, showDialog ? 0 : 1) << "only a silent run asks for the missing program";
        EXPECT_EQ(host.opened.size(), showDialog ? 0u : 1u);
    }
}

TEST(StubRun, HostilePayloadsAreRefused) {
    TSN_REQUIRE_PYTHON("zipfile");
    tsn::test::TempDir dir;
    TempFolderScope temp(dir / "tmp");
    const std::string script = "import zipfile,sys\n"
                               "with zipfile.ZipFile(sys.argv[1],'w') as z:\n"
                               "    z.writestr('fine.txt','x')\n"
                               "    z.writestr('../../escaped.txt','x')\n";
    ASSERT_EQ(
        tsn::test::runTool({tsn::test::pythonProgram(), "-c", script, (dir / "evil.zip").string()}).exitCode,
        0);
    tsn::test::writeFile(dir / "stub", "stub");
    fs::path package = buildPackage(dir.path(), dir / "evil.zip", dir / "stub");
    RecordingHost host;
    MessageBoxes boxes;
    StubRunParams params;
    params.packagePath = package;
    params.destFolder = (dir / "a/b").string();
    EXPECT_FALSE(extractPackage(host, params));
    EXPECT_FALSE(fs::exists(dir / "escaped.txt"));
    EXPECT_FALSE(fs::exists(dir / "a/b/fine.txt"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "Self-extracting archive");
    EXPECT_EQ(boxes.shown[0].text,
              "Error occured while extracting archive:  \na severe error in the zipfile format detected.  ");
}

TEST(StubRun, TheStubProgramFindsItsOwnPayload) {
    tsn::test::TempDir dir;
    makeZip(dir / "release.zip", sampleEntries());
    fs::path package =
        buildPackage(dir.path(), dir / "release.zip", ARCHIVESTUB_PROGRAM, [&](TSelfExtractorSettings& s) {
            s.showDialog = 0;
            s.defaultFolder = (dir / "installed").string();
        });
    fs::create_directories(dir / "installed");
    auto run =
        tsn::test::runTool({"env", "-u", "DISPLAY", "TMPDIR=" + (dir / "tmp").string(), package.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(tsn::test::readFile(dir / "installed/readme.txt"), "Thank you for installing.\n");
    EXPECT_NE(fs::status(dir / "installed/bin/tool.sh").permissions() & fs::perms::owner_exec,
              fs::perms::none);

    // Without a payload of its own the program refuses to run.
    auto bare = tsn::test::runTool({"env", "-u", "DISPLAY", ARCHIVESTUB_PROGRAM});
    EXPECT_EQ(bare.exitCode, 1);
}
