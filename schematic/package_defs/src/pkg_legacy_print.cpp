// Print of the legacy Package Definition dialog: the definition's text report, written to a
// temporary file of its own and printed as a text file on the printer set-up.
#include "capture/package_defs/pkg_legacy_dialogs.h"

#include "capture/app_options/printer_settings.h"
#include "capture/file_errors.h"
#include "capture/package_defs/pkg_def_messages.h"
#include "capture/pkgdef.h"
#include "platform/temp_file.h"

#include <cerrno>
#include <unistd.h>

namespace capture {

namespace {

// Writes all of `text` to the descriptor; false on a short or failed write.
bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

int mgrPkg::print(const std::string& pdf) const {
    pkgmsg::registerPackageDefinitionStrings();
    if (pdf.empty())
        return 1;
    std::optional<platform::TempFile> temp = platform::createTempFile(platform::tempDirectory(), "pkg", ".tmp");
    if (!temp) {
        pkgmsg::show(fileErr::tempFile);
        return 1;
    }
    const std::filesystem::path path = temp->path;
    const bool written = writeAll(temp->fd, definition_.reportText());
    temp.reset(); // closes the descriptor
    std::string why;
    const int printed = written ? printTextFile(path.string(), "Package Definition Report",
                                                "** Package Definition **", 8, 6, printSettings::load(), pdf, &why)
                                : 0;
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (!written) {
        pkgmsg::show(fileErr::tempFile);
        return 1;
    }
    if (!printed) {
        pkgmsg::showText(why.empty() ? std::string("The package definition could not be printed.") : why);
        return 1;
    }
    return 0;
}

} // namespace capture
