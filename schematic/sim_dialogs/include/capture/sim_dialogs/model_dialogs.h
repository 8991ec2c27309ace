#pragma once
// The model dialog (what to do with a part's model) and the model text editor: a definition
// copied out of its library, edited as text, AKO references expanded, and saved in place, over
// a definition of the same name in the chosen library (after asking) or at its end.

#include "capture/dialogs/dialog.h"
#include "capture/simulation/model_text.h"

#include <functional>
#include <string>

namespace capture {

class analysisSet;

// The model dialogs' and the model text's messages, registered once.
void registerModelStrings();

namespace modelid {
inline constexpr int editText = 501;        // "Edit ... Model (Text)..."
inline constexpr int editProgram = 502;     // "Edit ... Model (ModelEditor)..."
inline constexpr int changeReference = 503; // "Change Model Reference..."
inline constexpr int save = 502;            // the text editor's "&OK"
inline constexpr int expandAko = 501;       // the text editor's "Expand AKO(s)"
} // namespace modelid

// DLGSMODEL_PARTS (simple, the part editor) or DLGMODEL_PARTS (an instance on a schematic).
// `run` answers the id of the button that closed it.
class mgrModel : public dlgMgr {
public:
    mgrModel(std::string modelName, bool simple);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

private:
    std::string name_;
    bool simple_;
};

// The design a model text editor saves for: its library list gets the saved library, and its
// libraries are where AKO bases are looked for. Null: none (the configured libraries).
struct modelDesign {
    analysisSet* set = nullptr;
    std::string folder; // the design's folder, for library names relative to it
    bool setChanged = false;
};

// DLGMODED "Edit Model Text". `run` answers 1 when the text was saved.
class mgrModed : public dlgMgr {
public:
    mgrModed(std::string modelName, std::string sourceLibrary, int definitionLine, bool rename,
             std::string targetLibrary, int noRename, modelDesign* design);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

    const std::string& modelName() const { return modelName_; }
    const std::string& savedLibrary() const { return savedLibrary_; }
    // The name the saved text gives its statement.
    const std::string& foundName() const { return foundName_; }
    // The status line while Expand AKO(s) searches the libraries (none: not shown).
    std::function<void(const std::string&)> prompt;

private:
    int save();
    void expand();

    std::string modelName_, sourceLibrary_, targetLibrary_, savedLibrary_, foundName_;
    int definitionLine_;
    bool rename_;
    modelDesign* design_;
    modeltext::definition read_;
};

} // namespace capture
