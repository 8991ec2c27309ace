// AsciiXchg: AsciiXchg [-b] [-k] [-s] [-m] [-d|-a|-f] input.asc output.mnl [report.log]
#include "asciixchg/ascii_job.h"

#include "toolshell/tool_shell.h"
#include "toolshell_ui/window_host.h"

#include "platform/ui/toolkit.h"

int main(int argc, char** argv) {
    platform::ui::logToolkitAssertions();
    const toolshell::ToolDefinition tool{"QEL ASCII to MNL", asciixchg::extractAscii};
    return toolshell::ToolMain(tool, argc, argv, toolshell::ui::makeWindowHost);
}
