#pragma once
// The Parts pane's host for the dialogs the pane opens: the search's messages recorded and
// delivered by `pump`, parts handed to the placing tool recorded, and the part editor (when one
// is given) as the active view.
#include "capture/panes/parts_pane.h"

#include "panes_fixture.h"

#include <string>
#include <vector>

namespace capture::test {

class paneHost : public partsPaneHost {
public:
    partSearchPoster searchPoster() override { return recorder.poster(); }
    activeViewKind activeView() override { return editor ? activeViewKind::partEditor : activeViewKind::schematic; }
    std::string chooseLibraryFile(const std::string&) override { return {}; }
    bool placePart(const std::string& library, const std::string& name) override {
        placed.push_back(library + ":" + name);
        return true;
    }
    void reloadOpenSchematics() override {}
    void changed() override {}
    symEditor* partEditor() override { return editor; }

    // Delivers the searches' messages until no search is left running.
    void pump(partsPaneModel& model) { panestest::pumpSearches(recorder, model); }

    panestest::messageRecorder recorder;
    std::vector<std::string> placed;
    symEditor* editor = nullptr;
};

} // namespace capture::test
