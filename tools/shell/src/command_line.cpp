/*
 * Fills BoardDb's shared name and switch buffers through ParseArgv and turns a refusal into an
 * error text; file dialogs later rewrite the name buffers through storeFileName.
 */
#include "toolshell/command_line.h"

#include "boarddb/args.h"

#include "platform/text.h"

#include <cstring>
#include <string>
#include <string_view>

namespace toolshell {

bool storeFileName(char* buffer, std::string_view name) {
    // 512 characters still fit: the terminator then goes to buffer[512], the last of 513.
    if (!buffer || name.size() > size_t(ToolFileNameMax))
        return false;
    std::memcpy(buffer, name.data(), name.size());
    buffer[name.size()] = '\0';
    return true;
}

CommandLineResult parseToolCommandLine(int argc, const char* const* argv) {
    CommandLineResult result;
    const int32_t count = argc > 1 ? argc - 1 : 0;
    // The result counts from 1 after the program name, so it indexes the full argv directly; 0
    // means nothing was refused.
    if (const int32_t tooLong = ParseArgv(count, argc > 1 ? argv + 1 : nullptr)) {
        const std::string_view name = argv[tooLong] ? argv[tooLong] : "";
        result.ok = false;
        result.error = "File name longer than " + std::to_string(ToolFileNameMax) +
                       " characters: " + std::string(name.substr(0, 60)) + "...";
    }
    return result;
}

bool switchGiven(char letter) {
    letter = platform::asciiLower(letter);
    return Flags && letter >= 'a' && letter <= 'z' && Flags[letter - 'a'] != 0;
}

} // namespace toolshell
