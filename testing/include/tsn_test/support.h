#pragma once
// What every test program of the tree shares: a fresh folder per test, whole-file reads and
// writes, golden-file comparison, little-endian record bytes, and outside programs that check
// our outputs.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsn::test {

// A new empty folder under the system's temporary folder, removed with everything in it when
// the object goes. With `enter`, it is the current directory while the object lives. Only the
// process that made it removes it: a forked child (a death test) that ends leaves it alone.
class TempDir {
public:
    explicit TempDir(std::string_view prefix = "tsn-test-", bool enter = false);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
    std::optional<std::filesystem::path> saved_;
    long owner_ = 0; // the process id of the maker
};

// An environment variable set (or, given std::nullopt, unset) for the life of the object; what
// was there before (or its absence) comes back when it goes.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::string& value);
    ScopedEnv(std::string name, std::nullopt_t);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> was_;
};

// A fresh install for a walk of a program: the suite's install root copied as TSN_HOME, empty
// configuration and state folders (XDG_CONFIG_HOME, XDG_STATE_HOME), and an empty working
// folder made the current one. The folder and the environment are put back at the end, so that
// a program of several walks starts each on a fresh install.
class FreshInstall {
public:
    explicit FreshInstall(std::string_view prefix = "fresh-install-");
    ~FreshInstall();
    FreshInstall(const FreshInstall&) = delete;
    FreshInstall& operator=(const FreshInstall&) = delete;

    // Copies the named files of a folder of the project's examples into the working folder.
    void copyExample(std::string_view example, std::initializer_list<std::string_view> files) const;

    const TempDir root;                   // holds all of it
    const std::filesystem::path shipped;  // the install root, taken before TSN_HOME names the copy
    const std::filesystem::path home, config, work; // the copy, the settings, the working folder

private:
    const std::filesystem::path previousFolder_;
    ScopedEnv tsnHome_, configHome_, stateHome_;
};

// Checks `ready` every few milliseconds until it answers true or `timeout` has passed; answers
// `ready()`. A test waits for what another process or thread does with this (a child's file
// written, a name registered, a process gone), never for a guessed time, so that a loaded
// machine only makes the test slower.
bool waitUntil(const std::function<bool()>& ready,
               std::chrono::milliseconds timeout = std::chrono::seconds(60));

// The decimal comma for the life of the object, as a designer's desktop may set it: LC_NUMERIC
// becomes a locale whose decimal point is ',' (compiled by localedef into a folder of the
// object's own, found through LOCPATH). The locale before comes back when it goes. `ok()` is
// false when the locale could not be made; TSN_REQUIRE_COMMA_LOCALE skips the test then.
class ScopedCommaLocale {
public:
    ScopedCommaLocale();
    ~ScopedCommaLocale();
    ScopedCommaLocale(const ScopedCommaLocale&) = delete;
    ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;
    bool ok() const { return ok_; }

private:
    TempDir dir_;
    std::optional<ScopedEnv> path_;
    std::string was_;
    bool ok_ = false;
};
#define TSN_REQUIRE_COMMA_LOCALE(locale)                                                                     \
    do {                                                                                                     \
        if (!(locale).ok())                                                                                  \
            GTEST_SKIP() << "no locale with a decimal comma could be made (localedef)";                      \
    } while (0)

// A copy of a folder with every file and folder in it read-only, as an installation is: the
// test points TSN_HOME at it. The permissions come back when the object goes, so that the
// TempDir holding it can remove it. A process of root's writes in it all the same, so a test
// asks `changes()` rather than relying on a refusal.
class ReadOnlyCopy {
public:
    ReadOnlyCopy(const std::filesystem::path& from, const std::filesystem::path& to);
    ~ReadOnlyCopy();
    ReadOnlyCopy(const ReadOnlyCopy&) = delete;
    ReadOnlyCopy& operator=(const ReadOnlyCopy&) = delete;

    const std::filesystem::path& path() const { return root_; }
    // The files (relative paths) added, removed or changed since the copy was made.
    std::vector<std::string> changes() const;

private:
    std::filesystem::path root_;
    std::vector<std::pair<std::string, std::string>> files_; // relative path, bytes
};

// The whole file as bytes; std::nullopt when it cannot be read.
std::optional<std::string> tryReadFile(const std::filesystem::path& file);
// The whole file as bytes; an empty string (and a test failure) when it cannot be read.
std::string readFile(const std::filesystem::path& file);
// Replaces the file with the bytes (creating folders on the way); a test failure when it cannot.
void writeFile(const std::filesystem::path& file, std::string_view bytes);

// The folder of the test's sources, of its build, and the project's source tree.
std::filesystem::path sourceDir();
std::filesystem::path binaryDir();
std::filesystem::path projectDir();
// A folder for files a person may want to look at after a run (images, PDFs); kept.
std::filesystem::path artefactDir();
// The suite's install root the test runs against: TSN_HOME. A test program started by hand,
// outside ctest, gets the same TSN_HOME and private XDG_CONFIG_HOME that ctest gives it (the
// build's data tree, a settings folder beside the program) before its first test, so that it
// neither crashes nor writes the developer's own settings.
std::filesystem::path installRoot();

// Compares `actual` with the golden file (relative paths are taken from sourceDir()) after
// both went through `normalise`. With TSN_UPDATE_GOLDEN=1 in the environment, the golden file
// is written instead. Returns a gtest-style failure message, empty when they match.
using Normaliser = std::function<std::string(std::string)>;
std::string compareWithGolden(std::string_view actual, const std::filesystem::path& golden,
                              const Normaliser& normalise = {});
#define TSN_EXPECT_GOLDEN(actual, golden, ...)                                                               \
    do {                                                                                                     \
        std::string tsn_golden_message =                                                                     \
            ::tsn::test::compareWithGolden((actual), (golden)__VA_OPT__(, ) __VA_ARGS__);                    \
        EXPECT_TRUE(tsn_golden_message.empty()) << tsn_golden_message;                                       \
    } while (0)

// Little-endian fields of a record held in bytes.
uint8_t getU8(const void* record, size_t offset);
uint16_t getU16(const void* record, size_t offset);
uint32_t getU32(const void* record, size_t offset);
inline int16_t getI16(const void* r, size_t o) {
    return static_cast<int16_t>(getU16(r, o));
}
inline int32_t getI32(const void* r, size_t o) {
    return static_cast<int32_t>(getU32(r, o));
}
void putU8(void* record, size_t offset, uint8_t value);
void putU16(void* record, size_t offset, uint16_t value);
void putU32(void* record, size_t offset, uint32_t value);

// Outside programs that check our files.
struct ToolResult {
    int exitCode = -1;  // 128 + signal when killed; -1 when it did not start
    std::string output; // standard output and standard error together
};
// Whether `program` is on PATH.
bool haveTool(std::string_view program);
// Runs argv (argv[0] looked up on PATH), feeding `input` to its standard input.
ToolResult runTool(const std::vector<std::string>& argv, std::string_view input = {});
// The system's python3, which sees the Python modules that scripts/bootstrap installs.
std::string pythonProgram();
// Whether that python3 can import every module named.
bool havePythonModules(const std::vector<std::string>& modules);

// Skips the current test with a clear message when the tool (or Python module) is missing.
#define TSN_REQUIRE_TOOL(program)                                                                            \
    do {                                                                                                     \
        if (!::tsn::test::haveTool(program))                                                                 \
            GTEST_SKIP() << "outside checker " << (program)                                                  \
                         << " is not installed (scripts/bootstrap installs it)";                             \
    } while (0)
#define TSN_REQUIRE_PYTHON(...)                                                                              \
    do {                                                                                                     \
        if (!::tsn::test::havePythonModules({__VA_ARGS__}))                                                  \
            GTEST_SKIP() << "python3 modules missing (scripts/bootstrap installs them)";                     \
    } while (0)

} // namespace tsn::test
