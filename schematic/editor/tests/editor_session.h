#pragma once
// The fixture of the editing sessions: a copy of the example open in a view on the image back
// end, its action handler driven through the window's input decoding, the commands, and a host
// that answers the file choosers with a path the test sets.
#include "block_design.h"
#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/copper.h"
#include "capture/dialogs/dialog.h"
#include "capture/dialogs/file_choosers.h"
#include "capture/draw_env.h"
#include "capture/editor/sch_act.h"
#include "capture/editor/sch_commands.h"
#include "capture/editor/window_input.h"
#include "capture/epart.h"
#include "capture/gr_window.h"
#include "capture/gr_wprint.h"
#include "capture/message_log.h"
#include "capture/page.h"
#include "capture/pin_inst.h"
#include "capture/schematic.h"
#include "capture/segment.h"
#include "capture/shell/sched_doc.h"
#include "capture/shell/sched_view.h"
#include "saved_nets.h"

#include "platform/message_box.h"
#include "platform/paths.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace capture {

// Answers the file choosers with `answer`, the part chooser with `part` (remembering what it
// offered).
struct testHost : editorHost {
    std::string answer;
    std::string part;
    std::vector<std::string> offered;
    // The titles the save choosers were shown with, and every prompt, in order.
    std::vector<std::string> saveTitles;
    std::vector<std::string> prompts;
    std::string chooseSaveFile(mgrOpen& chooser) override {
        saveTitles.push_back(chooser.request().title);
        return answer;
    }
    void showPrompt(const std::string& text) override {
        prompts.push_back(text);
        editorHost::showPrompt(text);
    }
    std::string choosePart(const std::string&, const std::vector<std::string>& names,
                           const std::string&) override {
        offered = names;
        return part;
    }
    std::string openAnswer;
    std::string chooseOpenFile(const std::string&, const std::string&) override { return openAnswer; }
    // The one-line entries answered in turn (cancelled once none is left), what each offered.
    std::vector<std::string> lines;
    std::vector<std::string> linesOffered;
    bool askLine(const std::string&, const std::string&, std::string& out, size_t) override {
        linesOffered.push_back(out);
        if (lines.empty())
            return false;
        out = lines.front();
        lines.erase(lines.begin());
        return true;
    }
    // The library file a part editor window edits (none when empty).
    std::filesystem::path editedLibrary;
    bool libraryOpenInPartEditor(const std::string& path) override {
        std::error_code ec;
        return !editedLibrary.empty() && std::filesystem::equivalent(path, editedLibrary, ec);
    }
    std::string library;
    std::string chooseLibraryFile(const std::string&, const std::string&, const std::string&) override {
        return library;
    }
    // The window on another page of the design that Find shows its matches in; none unless
    // the test gives one.
    std::function<schState*(int pageNumber, bool open)> otherWindow;
    schState* windowForPage(int pageNumber, bool open) override {
        return otherWindow ? otherWindow(pageNumber, open) : nullptr;
    }
    // How often the windows showing the design were asked to draw it again.
    int redraws = 0;
    void redrawViews() override { ++redraws; }
    // The print preview: its page count kept, each page drawn once, then its Print pressed
    // when `printFromPreview`.
    bool printFromPreview = false;
    int previewDrawn = 0;
    int showPrintPreview(const printPreviewPages& pages) override {
        previewedPages = pages.count;
        // Each page drawn as the preview window draws it.
        for (int32_t n = 1; n <= pages.count; ++n)
            previewDrawn += drawPreviewPage(pages, n) != nullptr;
        if (printFromPreview && pages.print)
            pages.print();
        return 0;
    }
};

inline std::filesystem::path copyOfPreampForEditing(const std::filesystem::path& dir) {
    for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
        std::filesystem::copy_file(tsn::test::projectDir() / "examples/preamp" / f, dir / f);
    return dir / "preamp.sch";
}

inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text of the first page's section in a schematic file.
inline std::string firstPageText(const std::string& file) {
    const size_t start = file.find("*page 1 ");
    const size_t end = file.find("*page 2 ");
    return start == std::string::npos ? std::string() : file.substr(start, end - start);
}

// A settings file of the test's own, read for as long as it lives; then the registry goes back
// to the file it read before, or to none. Reading an empty name would read the shipped settings
// and change every value they hold for the tests that follow (the grid, and with it how near a
// click must be to a block's pin).
struct ownSettingsFile {
    std::string was = cfgRegistry::global().filePath();
    explicit ownSettingsFile(const std::filesystem::path& file) {
        cfgRegistry::global().load(platform::toStoredPath(file).c_str(), "Brevane");
    }
    ~ownSettingsFile() {
        if (was.empty())
            cfgRegistry::global().init();
        else
            cfgRegistry::global().load(was.c_str(), "Brevane");
    }
    ownSettingsFile(const ownSettingsFile&) = delete;
    ownSettingsFile& operator=(const ownSettingsFile&) = delete;
};

// The dialogs of a test answered by its scripts; a dialog without one is cancelled.
struct scriptedDialogs {
    scriptedDialogHost host;
    dialogHost* was = setDialogHost(&host);
    ~scriptedDialogs() { setDialogHost(was); }
    void answer(std::function<void(dialog&)> fill) {
        host.push([fill](dialog& d) {
            fill(d);
            d.command(dlgid::ok);
        });
    }
    void cancel() {
        host.push([](dialog& d) { d.command(dlgid::cancel); });
    }
};

struct editorSession : ::testing::Test {
    tsn::test::TempDir dir;
    std::filesystem::path file = copyOfPreampForEditing(dir.path());
    CVschedDoc doc;
    grImage image{1000, 700};
    std::unique_ptr<schView> view;
    testHost host;
    std::unique_ptr<schAct> act;
    std::unique_ptr<windowInput> input;
    schCommands commands;
    int64_t rubberWas = cfg::rubberband.value;
    int64_t orthoWas = cfg::orthogonal.value;
    platform::MessageBoxSink sinkWas;
    std::vector<std::string> boxes;

    std::string backupWas = cfg::BACKUP.c_str();

    void SetUp() override {
        cfg::BACKUP.set((dir.path() / "backups").string().c_str());
        civReport::take();
        sinkWas = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
        ASSERT_TRUE(doc.OnOpenDocument(file.string()));
        view = std::make_unique<schView>(doc);
        view->attach(&image);
        ASSERT_EQ(view->showPage(1), 0);
        act = std::make_unique<schAct>(doc, *view, host);
        input = std::make_unique<windowInput>(*act);
    }
    void TearDown() override {
        cfg::rubberband.value = static_cast<int>(rubberWas);
        cfg::orthogonal.value = static_cast<int>(orthoWas);
        platform::setMessageBoxSink(sinkWas);
        cfg::BACKUP.set(backupWas.c_str());
    }
    page& pg() { return *view->currentPage(); }
    zpoint device(zpoint p) {
        currentDrawenv scope(&image);
        image.logicalToDevice(p);
        return p;
    }
    void click(zpoint at, int keys = 0) {
        const zpoint d = device(at);
        input->onLButtonDown(d.x, d.y, keys | keyflag::left);
        input->onLButtonUp(d.x, d.y, keys);
    }
    void dragFromTo(zpoint from, zpoint to, int keys = 0) {
        const zpoint a = device(from), b = device(to);
        input->onLButtonDown(a.x, a.y, keys | keyflag::left);
        input->onMouseMove((a.x + b.x) / 2, (a.y + b.y) / 2, keys | keyflag::left);
        input->onMouseMove(b.x, b.y, keys | keyflag::left);
        input->onLButtonUp(b.x, b.y, keys);
    }
    void pointAt(zpoint p) { input->onMouseMove(device(p).x, device(p).y, 0); }
    void clickAt(zpoint p) {
        pointAt(p);
        click(p);
    }
    // Press, release, the second press of a double-click and its release.
    void doubleClickAt(zpoint p) {
        pointAt(p);
        const zpoint d = device(p);
        input->onLButtonDown(d.x, d.y, keyflag::left);
        input->onLButtonUp(d.x, d.y, 0);
        input->onLButtonDblClk(d.x, d.y, keyflag::left);
        input->onLButtonUp(d.x, d.y, 0);
    }
    std::vector<schitem*> itemsOf(pageItemList& list) {
        std::vector<schitem*> out;
        for (schitem* item : visibleItems(list))
            out.push_back(item);
        return out;
    }
    epart* partWithId(uint32_t id) { return dynamic_cast<epart*>(pg().findItemById(id)); }
    // The wire segment of the page that ends at the point, if any.
    bool segmentEndsAt(zpoint p) {
        for (schitem* w : visibleItems(pg().wires))
            if (copper* c = w->getCopper())
                for (segment* s : c->liveSegments())
                    if (s->hasEnd(p))
                        return true;
        return false;
    }
    // The page's consistency check; its findings in the failure message.
    ::testing::AssertionResult pageValid() {
        if (pg().validate(nullptr) != 0)
            return ::testing::AssertionSuccess();
        std::string why = "level " + std::to_string(pg().undoLevel) + "\n";
        for (pageItemList* list :
             {static_cast<pageItemList*>(&pg().wires), static_cast<pageItemList*>(&pg().parts)})
            for (list2pNode* n = list->items.head; n; n = n->next) {
                auto* item = static_cast<schitem*>(n->item);
                why += "item " + std::to_string(item->id) + " flags " + std::to_string(item->flags) +
                       " stamp " + std::to_string(item->stamp);
                if (copper* c = item->getCopper())
                    for (segment* sg : c->liveSegments())
                        why += " s" + std::to_string(sg->id) + "(" + std::to_string(sg->startPoint().x) +
                               "," + std::to_string(sg->startPoint().y) + "-" +
                               std::to_string(sg->endPoint().x) + "," + std::to_string(sg->endPoint().y) +
                               ")";
                why += "\n";
            }
        for (const auto& e : civReport::take())
            why += e.message + "\n";
        return ::testing::AssertionFailure() << why;
    }
};

} // namespace capture
