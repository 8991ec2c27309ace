/*
 * Reads and changes settings files in single calls, with nothing cached: each call loads the whole
 * file again. All changes go through update(), which takes a lock, loads, lets a callback edit the
 * IniFile and writes the result back. Reads take no lock and rely on writeFileAtomically() to
 * replace the file as a whole.
 */
#include "platform/profile.h"

#include "file_locking.h"
#include "platform/atomic_file.h"
#include "platform/ini_file.h"

namespace platform::profile {

namespace {

// Long enough for any other program's read-modify-write of a settings file; a holder that
// keeps the lock longer is stuck, and the write fails rather than hang the program.
constexpr std::chrono::seconds updatePatience(10);

// A missing file gives an empty IniFile, not nullopt, because IniFile::load() accepts it; this is
// what lets write() create a file.
std::optional<IniFile> loadIni(const std::filesystem::path& file) {
    IniFile ini;
    if (!ini.load(file))
        return std::nullopt;
    return ini;
}

} // namespace

// The suffix differs from the ".lock" of FileLock, so a settings update does not collide with a
// lock held on the same file for editing.
std::filesystem::path updateLockPath(const std::filesystem::path& file) {
    return detail::lockFileBeside(file, ".update.lock");
}

bool update(const std::filesystem::path& file, const std::function<bool(IniFile&)>& change,
            std::string* error) {
    std::string why;
    auto fail = [&](std::string text) {
        if (error)
            *error = std::move(text);
        return false;
    };
    // Held from before the load until the function returns. If it were taken later, two programs
    // could load the same old text, and the second write would undo the first one's change.
    auto lock = detail::HeldLockFile::acquire(updateLockPath(file), updatePatience, why);
    if (!lock)
        return fail("cannot change " + file.string() + ": " + why);
    auto ini = loadIni(file);
    if (!ini)
        return fail("cannot read " + file.string());
    if (!change(*ini))
        return fail("cannot change " + file.string() + ": the settings file cannot hold the text given");
    // Without a change nothing is written, so removing a key from a missing file does not create
    // that file.
    if (!ini->modified())
        return true;
    if (!writeFileAtomically(file, ini->text(), &why))
        return fail(why);
    return true;
}

// An unreadable file and a missing key both come back as nullopt; the lists below are likewise
// empty in both cases.
std::optional<std::string> read(const std::filesystem::path& file, std::string_view section,
                                std::string_view key) {
    auto ini = loadIni(file);
    return ini ? ini->get(section, key) : std::nullopt;
}

std::string read(const std::filesystem::path& file, std::string_view section, std::string_view key,
                 std::string_view fallback) {
    auto value = read(file, section, key);
    return value ? *value : std::string(fallback);
}

std::vector<std::string> keyNames(const std::filesystem::path& file, std::string_view section) {
    auto ini = loadIni(file);
    return ini ? ini->keyNames(section) : std::vector<std::string>{};
}

std::vector<std::string> sectionNames(const std::filesystem::path& file) {
    auto ini = loadIni(file);
    return ini ? ini->sectionNames() : std::vector<std::string>{};
}

bool write(const std::filesystem::path& file, std::string_view section, std::string_view key,
           std::string_view value) {
    // A false from set(), for text a line cannot hold, makes update() stop before writing.
    return update(file, [&](IniFile& ini) { return ini.set(section, key, value); });
}

bool removeKey(const std::filesystem::path& file, std::string_view section, std::string_view key) {
    // Whether the key was there is ignored: removing an absent one succeeds, and false is left for
    // a failed lock, load or write.
    return update(file, [&](IniFile& ini) {
        ini.removeKey(section, key);
        return true;
    });
}

bool removeSection(const std::filesystem::path& file, std::string_view section) {
    return update(file, [&](IniFile& ini) {
        ini.removeSection(section);
        return true;
    });
}

} // namespace platform::profile
