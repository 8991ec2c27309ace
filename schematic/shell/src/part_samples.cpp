// Generate Part Samples from the program: the library from a list, the design from File New.
#include "capture/shell/part_samples.h"

#include "capture/dialogs/select_list.h"
#include "capture/liblist.h"
#include "capture/page.h"
#include "capture/schematic.h"
#include "capture/shell/sched_app.h"
#include "capture/shell/sched_doc.h"
#include "capture/string_table.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace capture {

namespace {
constexpr int kPrompt = 29440;
constexpr int kCaption = 29441;
constexpr resString kTexts[] = {
    {kPrompt, "Generate samples for the parts of:"},
    {kCaption, "Generate Part Samples"},
};
} // namespace

// The name is cut at the first dot, not the last: "amp.v2.lib" gives "amp". A name with no dot, or
// with its first dot at the start, stays whole, so ".lib" does not become empty. Null entries are
// skipped and the snapshot's order is kept.
std::vector<std::string> partSampleLibraryNames() {
    std::vector<std::string> out;
    for (const libraryRef& lib : symbolLibraryManager().snapshot()) {
        if (!lib)
            continue;
        const std::string file = std::filesystem::path(lib->getPath().nativePath()).filename().string();
        const size_t dot = file.find('.');
        out.push_back(dot == std::string::npos || dot == 0 ? file : file.substr(0, dot));
    }
    return out;
}

std::string appPartGenHost::selectedLibrary() {
    const std::vector<std::string> names = partSampleLibraryNames();
    // The pane's library spares the user the dialog, but only while it is still among the names; a
    // stale one falls through to the list.
    if (!paneLibrary_.empty() && std::find(names.begin(), names.end(), paneLibrary_) != names.end())
        return paneLibrary_;
    if (names.empty())
        return {}; // nothing to offer: the command says so
    static std::once_flag once;
    std::call_once(once, [] { addResStrings(kTexts); });
    mgrSelectList list(kPrompt, kCaption);
    // This exit alone sets cancelled_, which tells a cancelled choice from the equally empty
    // result when there are no libraries.
    if (list.runList(nullptr, names) != dlgid::ok || list.results().empty()) {
        cancelled_ = true;
        return {};
    }
    return list.results().front();
}

bool appPartGenHost::newDesign(schematic*& design, page*& pg) {
    // Stored before any check, so generatePartSamples returns this document even when a later step
    // here fails.
    document = app_.onFileNew();
    design = document ? document->getSchematic() : nullptr;
    pg = nullptr;
    if (!design)
        return false;
    if (design->pageCount() < 1)
        design->addPage();
    // A usable status with a null page still counts as failure.
    return pageerr::readPageUsable(design->loadPageChecked(1, &pg, 0)) && pg;
}

CVschedDoc* generatePartSamples(CVschedApp& app, const std::string& paneLibrary) {
    appPartGenHost host(app, paneLibrary);
    partGenerator generator;
    (void)generator.run(host);
    return host.document;
}

} // namespace capture
