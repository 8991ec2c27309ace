/*
 * Gives tests their surroundings and checks what they produce. The scoped classes change
 * process-wide state (current folder, environment, locale) or the disk and undo it in their
 * destructors, so they must end in the reverse order of their making. The larger ones are built
 * from TempDir and ScopedEnv and depend on the order of their members. The file helpers report
 * failures to gtest themselves, while runTool puts the outcome of an outside program into its
 * result.
 */
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace tsn::test {

namespace fs = std::filesystem;

// Asks at least once, even with a zero timeout. The steady clock keeps changes of the system time
// out of the wait.
bool waitUntil(const std::function<bool()>& ready, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!ready()) {
        // One last question after the deadline, since the condition may have come true during the
        // last sleep.
        if (std::chrono::steady_clock::now() > end)
            return ready();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TempDir::TempDir(std::string_view prefix, bool enter) : owner_(static_cast<long>(::getpid())) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec)
        base = "/tmp";
    std::string pattern = (base / (std::string(prefix) + "XXXXXX")).string();
    // mkdtemp writes the chosen name over the X's, so it needs a writable buffer with a closing
    // zero.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a temporary folder from " << pattern << ": " << std::strerror(errno);
        // path_ stays empty here, which tells the destructor that there is nothing to remove.
        return;
    }
    path_ = buffer.data();
    if (enter) {
        saved_ = fs::current_path();
        fs::current_path(path_);
    }
}

TempDir::~TempDir() {
    if (static_cast<long>(::getpid()) != owner_)
        return;
    // Errors go into ec because a destructor must not throw. The old current folder comes back
    // first, so that the process does not stand in the folder being removed.
    std::error_code ec;
    if (saved_)
        fs::current_path(*saved_, ec);
    if (!path_.empty()) {
        // Tests may leave read-only files and folders behind; make them removable first.
        for (auto it = fs::recursive_directory_iterator(path_, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
}

// An empty file gives an empty string, not nullopt: only a failed opening counts as unreadable.
std::optional<std::string> tryReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string readFile(const fs::path& file) {
    auto bytes = tryReadFile(file);
    if (!bytes) {
        ADD_FAILURE() << "cannot read " << file;
        return {};
    }
    return *bytes;
}

void writeFile(const fs::path& file, std::string_view bytes) {
    std::error_code ec;
    if (file.has_parent_path())
        fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the test below also sees errors that show only then, such as
    // a full disk.
    out.close();
    if (!out)
        ADD_FAILURE() << "cannot write " << file;
}

std::string compareWithGolden(std::string_view actual, const fs::path& golden, const Normaliser& normalise) {
    fs::path file = golden.is_absolute() ? golden : sourceDir() / golden;
    std::string mine = normalise ? normalise(std::string(actual)) : std::string(actual);
    // Only the exact value "1" rewrites the golden file, and it is the normalised text that gets
    // written.
    const char* update = std::getenv("TSN_UPDATE_GOLDEN");
    if (update != nullptr && std::string_view(update) == "1") {
        writeFile(file, mine);
        return {};
    }
    auto expected = tryReadFile(file);
    if (!expected)
        return "golden file " + file.string() + " is missing (run with TSN_UPDATE_GOLDEN=1 to write it)";
    std::string theirs = normalise ? normalise(*expected) : *expected;
    if (mine == theirs)
        return {};
    // Say where they part, with the line around it, so a failing run is readable.
    size_t at = 0;
    // Ends at the first differing byte, or at the shorter length when one text begins the other:
    // "abc" against "abcd" gives 3.
    while (at < mine.size() && at < theirs.size() && mine[at] == theirs[at])
        ++at;
    auto lineAround = [at](const std::string& s) {
        size_t start = s.rfind('\n', at == 0 ? 0 : at - 1);
        start = start == std::string::npos ? 0 : start + 1;
        size_t end = s.find('\n', at);
        return s.substr(start, (end == std::string::npos ? s.size() : end) - start);
    };
    fs::path rejected = artefactDir() / (file.filename().string() + ".actual");
    writeFile(rejected, mine);
    std::ostringstream message;
    message << "differs from golden file " << file << " at byte " << at
            << "\n  expected: " << lineAround(theirs) << "\n  actual:   " << lineAround(mine)
            << "\n  (actual output kept in " << rejected << ")";
    return message.str();
}

uint8_t getU8(const void* record, size_t offset) {
    return static_cast<const uint8_t*>(record)[offset];
}
// Built byte by byte, so neither the alignment of the record nor the byte order of the machine
// matters: 34 12 reads as 0x1234.
uint16_t getU16(const void* record, size_t offset) {
    auto* p = static_cast<const uint8_t*>(record) + offset;
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t getU32(const void* record, size_t offset) {
    auto* p = static_cast<const uint8_t*>(record) + offset;
    // Widened before shifting, because a top byte of 0x80 or more would not fit a signed int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void putU8(void* record, size_t offset, uint8_t value) {
    static_cast<uint8_t*>(record)[offset] = value;
}
void putU16(void* record, size_t offset, uint16_t value) {
    auto* p = static_cast<uint8_t*>(record) + offset;
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}
// 0x12345678 is stored as 78 56 34 12, the order getU32 reads back.
void putU32(void* record, size_t offset, uint32_t value) {
    auto* p = static_cast<uint8_t*>(record) + offset;
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

bool haveTool(std::string_view program) {
    // A name with a slash is tested as a path and not searched for, as execvp treats it too.
    if (program.find('/') != std::string_view::npos)
        return ::access(std::string(program).c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && ::access((fs::path(folder) / program).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

// Forks the program with both its output streams on one pipe, forks a feeder for its input, reads
// until the output ends, then reaps both. The exit code stays -1 for an empty argv or a failed
// pipe or fork; a program that execvp cannot start ends with 127.
ToolResult runTool(const std::vector<std::string>& argv, std::string_view input) {
    ToolResult result;
    if (argv.empty())
        return result;
    int toChild[2];
    int fromChild[2];
    // Close-on-exec drops the original descriptors in the program, while its dup2 copies stay
    // open. Otherwise it would hold the write end of its own input and never see that input end.
    if (::pipe2(toChild, O_CLOEXEC) != 0)
        return result;
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return result;
    }
    // The pointers refer to the strings of argv, which outlive the call. The list is made before
    // the fork, so the child need not allocate memory.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        ::dup2(fromChild[1], 2);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    if (pid < 0) {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        return result;
    }
    // Feed the input from a second process so that a program that writes before it has read
    // everything cannot block both sides.
    pid_t feeder = ::fork();
    if (feeder == 0) {
        ::close(fromChild[0]);
        size_t done = 0;
        while (done < input.size()) {
            ssize_t n = ::write(toChild[1], input.data() + done, input.size() - done);
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(toChild[1]);
    // With the parent's write end closed, the program sees the end of its input once the feeder
    // exits.
    std::array<char, 8192> buffer{};
    // Ends when the last holder of the write end closes it, so a background process that the
    // program leaves with its output open prolongs the wait.
    for (;;) {
        ssize_t n = ::read(fromChild[0], buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        result.output.append(buffer.data(), static_cast<size_t>(n));
    }
    ::close(fromChild[0]);
    // Reaped only after the reading: a program blocked on a full pipe would never exit. The
    // program's status overwrites the feeder's, which is not used.
    int status = 0;
    if (feeder > 0)
        ::waitpid(feeder, &status, 0);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A program killed by signal 9 gives 137, as a shell would report it.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string pythonProgram() {
    // The fixed path comes first, so another python3 earlier on PATH is not picked.
    return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

bool havePythonModules(const std::vector<std::string>& modules) {
    if (!haveTool(pythonProgram()))
        return false;
    std::string script;
    // One script imports them all, and the first failing import makes the exit code non-zero. An
    // empty list only asks whether Python runs.
    for (const std::string& m : modules)
        script += "import " + m + "\n";
    return runTool({pythonProgram(), "-c", script}).exitCode == 0;
}

ScopedEnv::ScopedEnv(std::string name, const std::string& value) : name_(std::move(name)) {
    // Copied at once, since the setenv below may invalidate the pointer. Reads name_, as the
    // parameter has been moved from.
    if (const char* was = std::getenv(name_.c_str()))
        was_ = was;
    ::setenv(name_.c_str(), value.c_str(), 1);
}

ScopedEnv::ScopedEnv(std::string name, std::nullopt_t) : name_(std::move(name)) {
    if (const char* was = std::getenv(name_.c_str()))
        was_ = was;
    ::unsetenv(name_.c_str());
}

// An empty was_ means the variable did not exist; one that was set to an empty string is set to
// that again.
ScopedEnv::~ScopedEnv() {
    if (was_)
        ::setenv(name_.c_str(), was_->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

ScopedCommaLocale::ScopedCommaLocale() : dir_("tsn-locale-") {
    // With a null argument setlocale only answers the current name. It is copied because a later
    // call may overwrite it.
    if (const char* was = std::setlocale(LC_NUMERIC, nullptr))
        was_ = was;
    const std::filesystem::path source = dir_ / "comma.src";
    writeFile(source,
              "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"\"\ngrouping -1\nEND LC_NUMERIC\n");
    // The other categories are missing on purpose: -c writes the locale all the same.
    runTool({"localedef", "-c", "-i", source.string(), (dir_ / "xx_XX").string()});
    // The file decides, not the exit code of localedef. On this return LOCPATH and the locale are
    // still untouched.
    if (!std::filesystem::exists(dir_ / "xx_XX" / "LC_NUMERIC"))
        return;
    // LOCPATH must be set before setlocale, which finds the new locale through it.
    path_.emplace("LOCPATH", dir_.path().string());
    ok_ = std::setlocale(LC_NUMERIC, "xx_XX") != nullptr && std::localeconv()->decimal_point[0] == ',';
}

// The locale goes back first; then the members end in reverse order, so LOCPATH is restored before
// the folder is removed.
ScopedCommaLocale::~ScopedCommaLocale() {
    std::setlocale(LC_NUMERIC, was_.empty() ? "C" : was_.c_str());
}

namespace {

// Lists regular files only, so an empty folder leaves no trace. The sorting by path is what
// changes() relies on.
std::vector<std::pair<std::string, std::string>> filesBelow(const std::filesystem::path& root) {
    std::vector<std::pair<std::string, std::string>> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec))
            files.emplace_back(std::filesystem::relative(it->path(), root).generic_string(),
                               tryReadFile(it->path()).value_or("(unreadable)"));
    std::sort(files.begin(), files.end());
    return files;
}

void setWritable(const std::filesystem::path& root, bool writable) {
    namespace fs = std::filesystem;
    const auto bits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const auto change = writable ? fs::perm_options::add : fs::perm_options::remove;
    std::error_code ec;
    // The root is added by hand because the iterator yields only what is below it. Links are left
    // out, since changing their permissions would reach the target.
    std::vector<fs::path> all{root};
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (!it->is_symlink(ec))
            all.push_back(it->path());
    for (const fs::path& p : all)
        fs::permissions(p, (writable ? fs::perms::owner_write : bits), change, ec);
}

} // namespace

ReadOnlyCopy::ReadOnlyCopy(const std::filesystem::path& from, const std::filesystem::path& to) : root_(to) {
    std::error_code ec;
    std::filesystem::create_directories(to.parent_path(), ec);
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive, ec);
    EXPECT_FALSE(ec) << "cannot copy " << from << ": " << ec.message();
    // Taken from the copy, so changes() compares the folder with its own first state.
    files_ = filesBelow(root_);
    setWritable(root_, false);
}

ReadOnlyCopy::~ReadOnlyCopy() {
    setWritable(root_, true);
}

// Walks two sorted lists side by side. With a and c before, and b and a rewritten c now, it
// answers "a (removed)", "b (added)", "c".
std::vector<std::string> ReadOnlyCopy::changes() const {
    const auto now = filesBelow(root_);
    std::vector<std::string> changed;
    size_t a = 0, b = 0;
    while (a < files_.size() || b < now.size()) {
        // The end of a list is tested before its entry is read; a list that has run out leaves the
        // rest of the other as removed or added.
        if (b == now.size() || (a < files_.size() && files_[a].first < now[b].first)) {
            changed.push_back(files_[a++].first + " (removed)");
        } else if (a == files_.size() || now[b].first < files_[a].first) {
            changed.push_back(now[b++].first + " (added)");
        } else {
            if (files_[a].second != now[b].second)
                changed.push_back(now[b].first);
            ++a, ++b;
        }
    }
    return changed;
}

} // namespace tsn::test

namespace tsn::test {

// Members are initialised in the order of their declaration, so installRoot() reads TSN_HOME
// before tsnHome_ changes it.
FreshInstall::FreshInstall(std::string_view prefix)
    : root(prefix), shipped(installRoot()), home(root.path() / "install"), config(root.path() / "config"),
      work(root.path() / "work"), previousFolder_(std::filesystem::current_path()),
      tsnHome_("TSN_HOME", home.string()), configHome_("XDG_CONFIG_HOME", config.string()),
      stateHome_("XDG_STATE_HOME", (root.path() / "state").string()) {
    // These calls throw on failure. The members are complete by then, so their destructors still
    // restore the environment and remove the folder.
    std::filesystem::copy(shipped, home, std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(config);
    std::filesystem::create_directories(work);
    std::filesystem::current_path(work);
}

// Leaves the working folder before the members end: first the variables come back, then root,
// declared first, is removed last.
FreshInstall::~FreshInstall() {
    std::error_code ignored;
    std::filesystem::current_path(previousFolder_, ignored);
}

void FreshInstall::copyExample(std::string_view example,
                               std::initializer_list<std::string_view> files) const {
    // Throws when the file is already in the working folder, so each can be copied only once.
    for (std::string_view f : files)
        std::filesystem::copy_file(projectDir() / "examples" / example / f, work / f);
}

} // namespace tsn::test
