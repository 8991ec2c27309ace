#pragma once
// The tool shell bound once per test program, headless, as EcoEditor's tests need it.

#include "toolshell/tool_shell.h"

#include <gtest/gtest.h>

namespace ecotest {

inline void bindHeadlessToolShell() {
    static toolshell::HeadlessHost host;
    static const bool bound =
        toolshell::UiInit(toolshell::ToolInterfaceVersion, host, nullptr, "EcoEditor tests") == 1;
    EXPECT_TRUE(bound);
}

} // namespace ecotest
