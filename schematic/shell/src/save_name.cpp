// The file name a schematic is saved under, asked with the program's chooser.
#include "capture/shell/save_name.h"

#include "capture/dialogs/file_choosers.h"
#include "capture/error_reporter.h"
#include "capture/schematic.h"
#include "capture/shell/sched_app.h"
#include "capture/shell/sched_doc.h"
#include "capture/string_table.h"
#include "capture/zpath.h"

#include <filesystem>

namespace capture {

namespace fs = std::filesystem;

namespace {

const resString saveNameStrings[] = {
    {savemsg::schematicInEdit, "A schematic of this name is currently being edited"},
};

// The open schematic, other than `document`, whose file is `path`; null when none.
const CVschedDoc* otherDocumentOn(const CVschedApp& app, const CVschedDoc& document, const std::string& path) {
    for (const auto& d : app.documents())
        if (d.get() != &document && !d->pathName().empty() && sameSchematicFile(d->pathName(), path))
            return d.get();
    return nullptr;
}

} // namespace

bool sameSchematicFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty())
        return a == b;
    zpath pa, pb;
    pa.constructNormalized(a);
    pb.constructNormalized(b);
    return pa.equals(pb);
}

std::optional<std::string> askSchematicFileName(const CVschedApp& app, const CVschedDoc& document) {
    static const bool registered = (addResStrings(saveNameStrings), true);
    (void)registered;
    fileChooserRequest request;
    request.save = true;
    request.overwritePrompt = true;
    request.title = "Save As";
    request.defaultExtension = "sch";
    request.filters = {{"Schematics (*.sch)", "*.sch;*.SCH"}};
    const std::string current = document.pathName();
    const auto propose = [&request](const fs::path& file) {
        request.folder = file.parent_path().string();
        request.initialName = file.filename().string();
    };
    if (current.empty())
        request.initialName = document.title();
    else
        propose(fs::path(current));
    for (;;) {
        const std::optional<std::string> chosen = runFileChooser(request);
        if (!chosen)
            return std::nullopt;
        // The name as typed goes to the save, which adds ".sch" itself (asking before it
        // replaces a file of that name the chooser did not ask about); the check is made on the
        // file it writes.
        std::error_code ec;
        fs::path file = fs::absolute(fs::path(*chosen), ec).lexically_normal();
        if (ec)
            file = fs::path(*chosen);
        const std::string written = schematic::savedFileName(file.string());
        if (sameSchematicFile(written, current) || !otherDocumentOn(app, document, written))
            return file.string();
        errorReporter::showError(savemsg::schematicInEdit, 0, (" " + written).c_str());
        propose(fs::path(written));
    }
}

} // namespace capture
