#pragma once
// The record a message producer hands to the Messages pane: severity, text, detail, code and
// the command that jumps to the place the message is about.

#include <string>

namespace capture {

class msgRecord {
public:
    msgRecord(const char* text, int severity, int code, const char* command, const char* location,
              const char* sourceProgram, int kind);

    void appendText(const char* text);
    void appendDetail(const char* text);

    std::string spare[3];
    std::string severityName; // "INFO", "WARNING", "ERROR" or "FATAL"
    std::string text;
    std::string detail;
    std::string codeText; // code in upper-case hexadecimal
    std::string sourceProgram;
    std::string location;
    std::string command;
    int kind = 0;
    int code = 0;
    int severity = 0;

    // Fixed-size fields hold at most this many characters; longer texts are cut.
    static constexpr size_t fieldLimit = 1023;
};

const char* severityNameOf(int severity);

} // namespace capture
