// Starting programs of the installation and the text editor by argument vector.
#include "pcb/launch.h"

#include "pcb/messages.h"

#include "boarddb/args.h"
#include "boarddb/file_names.h"
#include "platform/process.h"

#include <cstdlib>

namespace pcb {

int IpcSpawn(const std::vector<std::string>& args, const std::string& program) {
    std::string path = program;
    if (program.find('/') == std::string::npos) {
        char found[ArgNameSize] = {};
        if (SwFindFile(program.c_str(), found) == 1)
            path = found;
    }
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), args.begin(), args.end());
    const platform::ProcessResult r = platform::startDetached(argv);
    if (!r.started) {
        UMessageInfo(engineText(31735) + " " + program);
        return 0;
    }
    return 1;
}

int ShowInNotepad(const std::string& file) {
    const char* editor = std::getenv("VISUAL");
    if (!editor || !*editor)
        editor = std::getenv("EDITOR");
    if (editor && *editor && platform::startDetached({editor, file}).started)
        return 1;
    if (platform::openWithDefaultProgram(file))
        return 1;
    // The file was written; the designer is told where, since nothing shows it.
    UMessageInfo(engineText(31735) + " " + (editor && *editor ? std::string(editor) : std::string("xdg-open")) + " " +
                 file);
    return 0;
}

void ULibraryBusyNotice() {
    UMessageInfo(engineText(38025));
}

} // namespace pcb
