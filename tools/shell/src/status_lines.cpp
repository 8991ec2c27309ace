/*
 * Keeps the latest text of each status line in one process-wide array and passes each accepted
 * change on to the current host and, on request, to standard error.
 */
#include "toolshell/status_lines.h"

#include "toolshell/tool_shell.h"

#include "boarddb/errors.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace toolshell {

namespace {

std::array<std::optional<std::string>, StatusLineCount> statusTexts;

bool statusToStderr() {
    const char* value = std::getenv("TSN_STATUS_LINES");
    return value && std::strcmp(value, "stderr") == 0;
}

} // namespace

int32_t UStatusLine(int16_t n, const char* text) {
    if (n > 100)
        return 0;
    if (n < 0)
        ComErrInt(33402, 51);
    std::string kept = text ? text : "";
    if (kept.size() > StatusLineTextMax)
        kept.resize(StatusLineTextMax);
    // Stored before the host is told, so a host that calls statusLineText while redrawing gets the
    // new text.
    statusTexts[size_t(n)] = kept;
    currentHost().statusLineChanged(n, kept);
    if (statusToStderr())
        std::fprintf(stderr, "%s\n", kept.c_str());
    return 1;
}

std::string statusLineText(int n) {
    if (n < 0 || n >= StatusLineCount || !statusTexts[size_t(n)])
        return {};
    return *statusTexts[size_t(n)];
}

void clearStatusLines() {
    // The host is not told; ToolMain does this before jobStarting.
    statusTexts.fill(std::nullopt);
}

} // namespace toolshell
