#include "capture/tool_launch.h"

#include "capture/dialogs/file_choosers.h"

namespace capture {

namespace {

bool isCommandBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The words of a command text: split at blanks, double quotes grouping (and removed).
std::vector<std::string> commandWords(const std::string& text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isCommandBlank(text[i]))
            ++i;
        if (i >= text.size())
            break;
        std::string word;
        bool quoted = false;
        while (i < text.size() && (quoted || !isCommandBlank(text[i]))) {
            if (text[i] == '"')
                quoted = !quoted;
            else
                word += text[i];
            ++i;
        }
        out.push_back(std::move(word));
    }
    return out;
}

} // namespace

std::vector<std::string> toolCommandArgv(const std::string& command, const std::string& file) {
    std::vector<std::string> argv = commandWords(command);
    if (argv.empty())
        return argv;
    for (size_t i = 1; i < argv.size(); ++i) {
        if (argv[i].size() >= 2 && argv[i][0] == '%' && (argv[i][1] == 'f' || argv[i][1] == 'F')) {
            argv[i] = file + argv[i].substr(2);
            return argv;
        }
    }
    if (!file.empty())
        argv.push_back(file);
    return argv;
}

int launchToolWithFile(const std::string& command, const std::string& file) {
    std::vector<std::string> argv = toolCommandArgv(command, file);
    // No program configured (the text editor as shipped): the desktop's program for the file.
    if (argv.empty() && !file.empty())
        argv = {"xdg-open", file};
    // The dialogs' program start tells why a program did not start, naming it.
    return runProgramLine(argv);
}

} // namespace capture
