#include "toolshell/command_line.h"

#include "boarddb/args.h"

#include "platform/text.h"

#include <cstring>

namespace toolshell {

namespace {

bool isSwitchLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDebugExportWord(std::string_view element) {
    constexpr std::string_view kWord = "debugexport";
    return element.size() > kWord.size() && (element[0] == '-' || element[0] == '/') &&
           platform::toLowerAscii(element.substr(1, kWord.size())) == kWord;
}

std::string_view withoutEnclosingQuotes(std::string_view element) {
    if (!element.empty() && element.front() == '"')
        element.remove_prefix(1);
    if (!element.empty() && element.back() == '"')
        element.remove_suffix(1);
    return element;
}

} // namespace

bool storeFileName(char* buffer, std::string_view name) {
    if (!buffer || name.size() > size_t(ToolFileNameMax))
        return false;
    std::memcpy(buffer, name.data(), name.size());
    buffer[name.size()] = '\0';
    return true;
}

CommandLineResult parseToolCommandLine(int argc, const char* const* argv) {
    // ParseArgs with an empty line gives us the buffers, cleared, and the QELDEBUG switch.
    ParseArgs("");
    char* const names[] = {LoadFilename,   SaveFilename,  StratFilename,
                           FourthFilename, FifthFilename, SixthFilename};
    size_t next = 0;
    CommandLineResult result;
    for (int i = 1; i < argc; ++i) {
        const std::string_view element = argv[i] ? argv[i] : "";
        if (element.size() == 2 && (element[0] == '-' || element[0] == '/') && isSwitchLetter(element[1])) {
            Flags[platform::asciiLower(element[1]) - 'a'] = 1;
            continue;
        }
        if (isDebugExportWord(element))
            continue;
        if (next == std::size(names))
            continue;
        const std::string_view name = withoutEnclosingQuotes(element);
        if (!storeFileName(names[next], name)) {
            result.ok = false;
            result.error = "File name longer than " + std::to_string(ToolFileNameMax) +
                           " characters: " + std::string(name.substr(0, 60)) + "...";
            return result;
        }
        ++next;
    }
    return result;
}

bool switchGiven(char letter) {
    letter = platform::asciiLower(letter);
    return Flags && letter >= 'a' && letter <= 'z' && Flags[letter - 'a'] != 0;
}

} // namespace toolshell
