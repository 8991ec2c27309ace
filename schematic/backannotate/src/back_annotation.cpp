#include "capture/backannotate/back_annotation.h"

#include "capture/backannotate/eco_translator.h"
#include "capture/cfg_keys.h"
#include "capture/epart.h"
#include "capture/file_errors.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/pin_inst.h"
#include "capture/schematic.h"
#include "capture/string_table.h"
#include "capture/translator_def.h"
#include "capture/zfile.h"

#include "platform/message_box.h"
#include "platform/paths.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include <strings.h>

namespace capture {

namespace {

int& guardCount() {
    static int count = 0;
    return count;
}

// Raised for one run, lowered on every way out.
struct annotationGuard {
    annotationGuard() { ++guardCount(); }
    ~annotationGuard() { --guardCount(); }
    annotationGuard(const annotationGuard&) = delete;
    annotationGuard& operator=(const annotationGuard&) = delete;
};

// Saves a schematic with unsaved changes after asking; 0 when it is saved or had none.
int saveBeforeAnnotating(schematic& root, backAnnotationHost& host) {
    if (!root.isDocumentModified())
        return 0;
    platform::MessageBoxRequest ask;
    ask.text = resText(ecomsg::saveFirst);
    ask.buttons = platform::MbButtons::YesNo;
    ask.icon = platform::MbIcon::Question;
    // Nobody to ask: the unsaved changes are not written behind the user's back.
    ask.batchAnswer = platform::MbResult::No;
    if (platform::messageBox(ask) != platform::MbResult::Yes) {
        reportEco(root, ecomsg::declined, {});
        return ecomsg::declined;
    }
    return host.saveSchematic(root);
}

// What a page shows of its parts that back annotation may change: each part's designator and
// the numbers of its pins.
std::string shownParts(page& pg) {
    std::string text;
    partiter parts(&pg.parts);
    for (schitem* item = parts.first(1); item; item = parts.next(1)) {
        auto* p = dynamic_cast<epart*>(item);
        if (!p)
            continue;
        const char* refdes = p->attrs ? p->attrs->valueOfKind(akREFDES) : nullptr;
        text += std::string(refdes ? refdes : "") + ":";
        for (const auto& pin : p->pins)
            text += std::string(pin->pinNumber() ? pin->pinNumber() : "") + ",";
        text += '\n';
    }
    return text;
}

// Every page of the design is read before the run: a page the run changes must be written anew
// by the save, and only a loaded page shows what changed. A page that cannot be read is left as
// it is (its own load reports why).
void loadEveryPage(schematic& root) {
    std::vector<int> numbers;
    for (auto& entry : root.pageIndex)
        if (!entry->loaded())
            numbers.push_back(entry->getNumber());
    for (int number : numbers) {
        page* pg = nullptr;
        (void)root.loadPageChecked(number, &pg, 0);
    }
}

// The loaded pages take the changed target values. A page whose parts now show another
// designator or other pin numbers (a gate moved to another gate or part) is marked changed, so
// that the save writes it anew instead of copying its old text.
void reapplyTargets(schematic& root) {
    for (auto& entry : root.pageIndex) {
        if (page* pg = entry->loaded()) {
            const std::string before = shownParts(*pg);
            pg->dropInstanceTargets();
            root.applyTargetsToPage(*pg);
            if (shownParts(*pg) != before)
                pg->markModified(1);
        }
    }
}

} // namespace

bool backAnnotationRunning() {
    return guardCount() != 0;
}

int applyBackAnnotation(schematic* design, const std::string& formatName, const std::string& changeFile,
                        backAnnotationHost& host, frsimECOReader* reader, int* regenerateNetlist) {
    registerEcoStrings();
    if (formatName.empty() || changeFile.empty())
        return 0;
    if (!design)
        return ecomsg::notOpen;
    schematic& root = *design->root();
    if (backAnnotationRunning()) {
        reportEco(root, ecomsg::notDone, "Another back annotation is running.");
        return ecomsg::notDone;
    }
    std::error_code ec;
    const std::optional<std::filesystem::path> onDisk = platform::findStoredPath(changeFile);
    if (!onDisk || !std::filesystem::is_regular_file(*onDisk, ec)) {
        reportEco(root, fileErr::cannotOpen, changeFile);
        return fileErr::cannotOpen;
    }
    zfile file(changeFile, "r");
    if (file.getState() != static_cast<int>(zfileState::open)) {
        reportEco(root, fileErr::cannotOpen, changeFile);
        return fileErr::cannotOpen;
    }
    annotationGuard guard;
    host.clearSelections(root);
    // The schematics below the root first, then the root.
    if (const int saved = host.saveHierarchy(root))
        return saved;
    if (const int saved = saveBeforeAnnotating(root, host))
        return saved;

    loadEveryPage(root);
    int regenerate = 0;
    const int result = ecoTranslatorHolder(root, &file, formatName, reader).run(&regenerate);
    file.close();
    reapplyTargets(root);
    host.refreshViews(root);
    // Only the backward ECO translator asks for the layout netlist again; the program writes it.
    if (regenerateNetlist)
        *regenerateNetlist = regenerate;
    return result;
}

int backAnnotate(schematic* design, const char* changeFile, const char* translatorKey, int /*flag*/,
                 backAnnotationHost& host, frsimECOReader* reader, int* regenerateNetlist,
                 std::string* changeFileUsed) {
    registerEcoStrings();
    if (!design)
        return 0;
    const char* format = translatorKey && *translatorKey ? translatorKey : cfg::LAYOUTFORMAT.c_str();
    if (changeFile && *changeFile) {
        if (changeFileUsed)
            *changeFileUsed = changeFile;
        return applyBackAnnotation(design, format, changeFile, host, reader, regenerateNetlist);
    }
    backAnnotateRequest request;
    request.format = format;
    request.translators = backAnnotateFormats();
    mgrBkAnn ask(std::move(request));
    ask.schematicPath = platform::toNativePath(design->root()->filePath).string();
    if (ask.run() != dlgid::ok) {
        reportEco(*design, ecomsg::notDone, "No change file was given.");
        return ecomsg::notDone;
    }
    ask.takeFile(); // it opened: the run opens it again as it does for a file given
    if (changeFileUsed)
        *changeFileUsed = ask.request.path;
    return applyBackAnnotation(design, ask.request.format, ask.request.path, host, nullptr,
                               regenerateNetlist);
}

namespace {

std::vector<backAnnotateRequest::translator>& formatSlot() {
    static std::vector<backAnnotateRequest::translator> formats;
    return formats;
}

} // namespace

void setBackAnnotateFormats(std::vector<backAnnotateRequest::translator> formats) {
    formatSlot() = std::move(formats);
}

void setBackAnnotateFormats(const std::vector<std::unique_ptr<translatorDef>>& configured) {
    std::vector<backAnnotateRequest::translator> formats;
    for (const auto& t : configured) {
        if (!t || !t->name || std::string_view(t->familyName()) != "PCB")
            continue;
        const bool listed = std::any_of(formats.begin(), formats.end(), [&](const backAnnotateRequest::translator& f) {
            return strcasecmp(f.name.c_str(), t->name->c_str()) == 0;
        });
        if (!listed)
            formats.push_back({*t->name, t->ecoExt.value_or("")});
    }
    setBackAnnotateFormats(std::move(formats));
}

const std::vector<backAnnotateRequest::translator>& backAnnotateFormats() {
    // The formats whose change files are read here, with the extensions their tools write.
    static const std::vector<backAnnotateRequest::translator> readHere = {
        {"TORVY", ".swp"}, {"WENDARO", ".eco"}, {"PADS", ".eco"},     {"CADSTAR", ".rin"},
        {"TANGO", ".eco"}, {"PROTEL", ".eco"},  {"SCICARDS", ".sif"},
    };
    return formatSlot().empty() ? readHere : formatSlot();
}

} // namespace capture
