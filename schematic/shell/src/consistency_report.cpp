/*
 * Turns a consistency report into up to three outputs chosen by the configuration: text on stderr,
 * a dated record in the trace file, and a question to the user. installConsistencyReport hooks
 * modelSink into civReport, so reports arriving there take the same path as direct calls to
 * civReportText. The host object passed along carries out the stderr, question and debugger steps.
 */
#include "capture/shell/consistency_report.h"

#include "capture/cfg_keys.h"
#include "capture/message_log.h"
#include "capture/option_dialogs/questions.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <fstream>

namespace capture::shell {

namespace {

// The 24-character local date and time ("Wed Dec  2 09:05:01 2026") and a line feed.
std::string timeLine() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d\n", days[local.tm_wday % 7],
                  months[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  local.tm_year + 1900);
    return text;
}

bool appendToTrace(const std::string& file, const std::string& text) {
    if (file.empty())
        return false;
    std::FILE* out = std::fopen(file.c_str(), "ab");
    if (!out)
        return false;
    const std::string line = timeLine();
    // The text is written even if the date line failed, and fclose stands left of the && so that
    // the file is closed whatever ok holds. A failed flush at closing also makes the result false.
    bool ok = std::fwrite(line.data(), 1, line.size(), out) == line.size();
    ok = std::fwrite(text.data(), 1, text.size(), out) == text.size() && ok;
    return std::fclose(out) == 0 && ok;
}

void modelSink(int level, const char* message) {
    civReportText(level, message ? message : "");
}

} // namespace

void consistencyReportHost::debugOutput(const std::string& text) {
    std::fputs(text.c_str(), stderr);
}

int consistencyReportHost::askAssertion(const std::string& text) {
    mgr3Buttons box("Assertion", text, 1, "Yes", "No", "Yes to All");
    switch (box.run()) {
    case mgr3Buttons::second:
        return 2;
    case mgr3Buttons::third:
        return 3;
    // Answer 1 also covers box results other than the second and third button.
    default:
        return 1;
    }
}

void consistencyReportHost::breakIntoDebugger() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("TracerPid:", 0) == 0) {
            // A TracerPid of 0 means that no debugger is attached; SIGTRAP would then by default
            // end the program.
            if (std::atoi(line.c_str() + 10) != 0)
                std::raise(SIGTRAP);
            return;
        }
}

int civReportText(int level, const std::string& message, consistencyReportHost& host) {
    // With CIVLevel at 2, a level 3 report is dropped here and a level 2 report goes on.
    if ((!cfg::CIVTraceEachErr && !cfg::CIVAssertOnEachErr && !cfg::CIVLog2File) ||
        level > cfg::CIVLevel.value)
        return 0;
    std::string text = std::to_string(level) + " - " + message;
    // Text that reaches the limit gets no line feed, so the length stays within kCivReportLimit.
    if (text.size() > kCivReportLimit)
        text.resize(kCivReportLimit);
    else if (text.size() < kCivReportLimit)
        text += '\n';
    if (cfg::CIVTraceEachErr)
        host.debugOutput(text);
    if (cfg::CIVLog2File && !appendToTrace(cfg::CIVLog2FileName.c_str(), text))
        return 0;
    if (!cfg::CIVAssertOnEachErr)
        return 1;
    static constexpr const char* continueText = " -  Continue? ";
    if (text.size() + std::char_traits<char>::length(continueText) <= kCivReportLimit)
        text += continueText;
    switch (host.askAssertion(text)) {
    case 2:
        host.breakIntoDebugger();
        break;
    case 3:
        // Clears the configuration value itself, so later reports skip the question while the
        // other outputs go on.
        cfg::CIVAssertOnEachErr.setValue(0);
        break;
    default:
        break;
    }
    return 1;
}

int civReportText(int level, const std::string& text) {
    consistencyReportHost host;
    return civReportText(level, text, host);
}

void installConsistencyReport() {
    civReport::setSink(&modelSink);
}

void removeConsistencyReport() {
    civReport::setSink(nullptr);
}

} // namespace capture::shell
