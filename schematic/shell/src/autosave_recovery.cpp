#include "capture/shell/autosave_recovery.h"

#include "capture/cfg_keys.h"
#include "capture/error_reporter.h"
#include "capture/string_table.h"
#include "capture/zfile.h"
#include "capture/zpath.h"

#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "platform/paths.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace capture {

namespace {

namespace fs = std::filesystem;

constexpr int kReplaceQuestion = 29091;
constexpr int kBackingUp = 29092;
constexpr int kCopying = 29093;
constexpr int kCopied = 29094;
constexpr int kCannotOpen = 805;

const resString recoveryStrings[] = {
    {kReplaceQuestion, "An autosave file with a later date exists.Replace existing file?    "},
    {kBackingUp, "Backing up %s..."},
    {kCopying, "Copying %s to %s..."},
    {kCopied, "Copy complete."},
};

void registerStrings() {
    static const bool done = (addResStrings(recoveryStrings), true);
    (void)done;
}

std::string filled(int id, const std::string& a, const std::string& b = {}) {
    std::string text = resText(id);
    for (const std::string* value : {&a, &b})
        if (const size_t mark = text.find("%s"); mark != std::string::npos)
            text.replace(mark, 2, *value);
    return text;
}

int cannotOpen(const fs::path& file) {
    errorReporter::showError(kCannotOpen, 0, file.string().c_str());
    return 1;
}

} // namespace

std::string autosaveCopyPath(const std::string& path, const char* copyExtension) {
    fs::path copy = platform::toNativePath(path);
    copy.replace_extension(copyExtension);
    return copy.string();
}

int restoreAutosave(const std::string& path, const char* copyExtension, bool noQuestion,
                    const std::function<void(const std::string&)>& prompt, bool* restored) {
    registerStrings();
    if (restored)
        *restored = false;
    if (path.empty())
        return 0;
    const auto say = [&](const std::string& text) {
        if (prompt)
            prompt(text);
    };
    const fs::path file = platform::toNativePath(path);
    const fs::path copy = autosaveCopyPath(path, copyExtension);
    std::error_code ec;
    if (!fs::is_regular_file(copy, ec))
        return 0;
    const bool fileThere = fs::is_regular_file(file, ec);
    if (fileThere && fs::last_write_time(file, ec) >= fs::last_write_time(copy, ec))
        return 0;

    if (!noQuestion) {
        platform::MessageBoxRequest box;
        box.text = resText(kReplaceQuestion);
        box.caption = file.string();
        box.buttons = platform::MbButtons::YesNoCancel;
        box.icon = platform::MbIcon::Question;
        switch (platform::messageBox(box)) {
        case platform::MbResult::Yes:
            break;
        case platform::MbResult::No:
            fs::remove(copy, ec);
            return 0;
        default:
            return 1;
        }
    }

    if (fileThere) {
        zfile old(file.string(), "r+b");
        if (old.getState() == static_cast<int>(zfileState::failed))
            return cannotOpen(file);
        say(filled(kBackingUp, file.filename().string()));
        if (const int rc = old.backupTo(std::string(cfg::BACKUP.value))) {
            say("");
            errorReporter::showError(rc, 0, nullptr);
            return 1;
        }
    }
    std::ifstream in(copy, std::ios::binary);
    if (!in)
        return cannotOpen(copy);
    say(filled(kCopying, copy.filename().string(), file.filename().string()));
    // The copy goes in through a file of its own renamed over the design: a failed copy leaves
    // the design as it was (never emptied or half written) and the copy for the next attempt.
    std::ostringstream bytes;
    bytes << in.rdbuf();
    in.close();
    platform::AtomicFileWriter writer(file);
    if (!writer.ok() || !writer.write(bytes.str()) || !writer.commit()) {
        say("");
        errorReporter::showError(kCannotOpen, 0, (file.string() + ": " + writer.error()).c_str());
        return 0;
    }
    fs::remove(copy, ec);
    if (restored)
        *restored = true;
    say(resText(kCopied));
    return 0;
}

} // namespace capture
