#include "capture/system_services.h"

#include "capture/string_table.h"
#include "capture/string_tokenizer.h"

#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/process.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace capture {

std::string quoteForCommandLine(const std::string& text) {
    if (!text.empty() && text[0] == '"')
        return text;
    return "\"" + text + "\"";
}

void splitCommandLine(const std::string& line, std::string& program, std::string& arguments) {
    program.clear();
    arguments.clear();
    stringTokenizer tokens(line.c_str(), " \t\n", 1, "\"");
    if (tokens.count() == 0)
        return;
    program = tokens.tokenAt(0);
    if (tokens.count() > 1) {
        int start = tokens.tokenStart(1);
        if (start > 0)
            arguments = line.substr(static_cast<size_t>(start - 1));
    }
    if (!program.empty())
        program = quoteForCommandLine(program);
}

int openHtmlHelp(const std::string& file) {
    return platform::openWithDefaultProgram(file) ? 0 : 1;
}

int openHtmlHelpOrWarn(const std::string& file, int messageId) {
    if (openHtmlHelp(file) == 0)
        return 0;
    platform::MessageBoxRequest box;
    box.text = resText(messageId);
    box.icon = platform::MbIcon::Warning;
    box.systemModal = true;
    return static_cast<int>(platform::messageBox(box));
}

// The shells of this system always show file extensions.
int extensionShown(const char* /*extension*/) {
    return 1;
}

std::string registeredOwner() {
    // The registered owner of this system is the user's full name from the account database.
    struct passwd* pw = ::getpwuid(::getuid());
    if (!pw || !pw->pw_gecos)
        return {};
    std::string name = pw->pw_gecos;
    size_t comma = name.find(',');
    if (comma != std::string::npos)
        name.resize(comma);
    return name.size() > 80 ? std::string() : name;
}

std::string registeredOrganization() {
    return {};
}

std::string currentTimeText() {
    time_t now = ::time(nullptr);
    struct tm local {};
    ::localtime_r(&now, &local);
    char buffer[64];
    return ::asctime_r(&local, buffer) ? std::string(buffer) : std::string();
}

namespace {

// Appends to a file without following a symbolic link and only when it is a regular file, so
// a link planted under the name cannot redirect the output into another file.
FILE* openDebugFile(const char* name) {
    int fd = ::open(name, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    FILE* f = ::fdopen(fd, "a");
    if (!f)
        ::close(fd);
    return f;
}

} // namespace

void debugPrint(const char* format, ...) {
    const char* target = std::getenv("DEBUGPRINT");
    va_list args;
    va_start(args, format);
    if (target && strcasecmp(target, "stdout") == 0) {
        std::vfprintf(stdout, format, args);
        std::fflush(stdout);
    } else if (target && strcasecmp(target, "debugwindow") == 0) {
        char text[1024];
        std::vsnprintf(text, sizeof text, format, args);
        platform::logLine(text);
    } else {
        FILE* f = (target && *target) ? openDebugFile(target) : nullptr;
        if (!f)
            f = openDebugFile("z80.dbg");
        if (f) {
            std::vfprintf(f, format, args);
            std::fclose(f);
        }
    }
    va_end(args);
}

} // namespace capture
