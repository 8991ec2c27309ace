// The model dialog and the model text editor.
#include "capture/sim_dialogs/model_dialogs.h"

#include "capture/dialogs/progress_box.h"
#include "capture/error_reporter.h"
#include "capture/simulation/analysis_set.h"
#include "capture/simulation/model_search.h"
#include "capture/string_table.h"
#include "platform/message_box.h"

#include <filesystem>
#include <strings.h>

namespace capture {

namespace {

using K = controlKind;

const resString kModelStrings[] = {
    {modeltext::msg::cannotOpen, "Cannot open file: "},
    {modeltext::msg::tooLarge, "Model definition is too large for editor, lines truncated  "},
    {modeltext::msg::noName, "Can not find a valid model or subcircuit name."},
    {modeltext::msg::baseModel, "Can not change base model definition, use symbol editor instead"},
    {modeltext::msg::noAko, "Definition does not have an AKO reference in it."},
    {modeltext::msg::notFound, "Can't find this model/subcircuit name in any lib or include file:  "},
    {modeltext::msg::existsText, "Model: %s exists, replace it?"},
    {modeltext::msg::existsCaption, "Model Exists"},
    {29083, "Searching libraries, please wait..."},
    {29149, "Searching for model: %s."},
};

// Model names and library paths both go through this, so two spellings that differ only in letter
// case count as the same.
bool sameNoCase(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The editing text as the edit control shows it: line feeds only.
std::string forControl(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

// The path is made absolute and cleaned by text alone, so "./lib/../a.lib" and "a.lib" compare
// equal in save(). Links on disk are not resolved, and if the system call fails the path comes
// back as it was given.
std::string absolute(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

// Replaces the first "%s" by hand, not with a printf call, so a percent sign inside the value has
// no effect. For example, id 29149 with "ABC" gives "Searching for model: ABC." An id without a
// string gives an empty text.
std::string formatted(int id, const std::string& value) {
    std::string text = resText(id) ? resText(id) : "";
    if (const size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

} // namespace

// The static initialiser runs once per program, so each mgrModed constructor can call this without
// adding the table again.
void registerModelStrings() {
    static const bool done = [] {
        addResStrings(kModelStrings);
        return true;
    }();
    (void)done;
}

// ---- mgrModel ----

mgrModel::mgrModel(std::string modelName, bool simple) : name_(std::move(modelName)), simple_(simple) {
    helpTopic = 53249;
}

namespace {

// The model dialog's template: the name, a column of buttons, Cancel and Help.
dialogTemplate modelTemplate(const char* name, std::initializer_list<std::pair<int, const char*>> buttons) {
    dialogTemplate d;
    d.name = name;
    d.title = "Edit Model";
    d.width = 180;
    d.controls.push_back(templateControl(-1, K::label, "Name:", 8, 8, 30, 8));
    d.controls.push_back(templateControl(601, K::label, "", 40, 8, 132, 8));
    int y = 24;
    // The first button, at y 24, becomes the default one, and each further button sits 18 lower.
    // Three buttons leave y at 78, which puts Cancel and Help at 92 and makes the height 114; two
    // buttons give 74 and 96.
    for (const auto& [id, text] : buttons) {
        d.controls.push_back(
            templateControl(id, y == 24 ? K::defaultButton : K::button, text, 8, y, 164, 14));
        y += 18;
    }
    d.controls.push_back(templateControl(dlgid::cancel, K::button, "Cancel", 8, y + 14, 78, 14));
    d.controls.push_back(templateControl(dlgid::help, K::button, "&Help", 94, y + 14, 78, 14));
    d.height = y + 36;
    return d;
}

} // namespace

// Both templates are built on the first call and live until the program ends, so the returned
// reference stays valid. The simple form has no button 503.
const dialogTemplate& mgrModel::getTemplate() const {
    static const dialogTemplate simple = modelTemplate(
        "DLGSMODEL_PARTS", {{501, "&Edit Model (Text)..."}, {502, "Edit Model (&ModelEditor)..."}});
    static const dialogTemplate instance =
        modelTemplate("DLGMODEL_PARTS", {{503, "Change Model &Reference..."},
                                         {501, "Edit &Instance Model (Text)..."},
                                         {502, "Edit Instance Model (&ModelEditor)..."}});
    return simple_ ? simple : instance;
}

// Without a model name there is nothing to edit, so both edit buttons are disabled and the focus
// goes to the reference button. Otherwise the focus goes to the first button of the template in
// use.
int mgrModel::onInitDialog() {
    setItemText(601, name_);
    if (name_.empty()) {
        enableItem(501, false);
        enableItem(502, false);
        focusItem(503, false);
    } else {
        focusItem(simple_ ? 501 : 503, false);
    }
    return 0;
}

int mgrModel::onButton(int id) {
    result = id; // every button closes with its id
    return -1;
}

// ---- mgrModed ----

mgrModed::mgrModed(std::string modelName, std::string sourceLibrary, int definitionLine, bool rename,
                   std::string targetLibrary, int noRename, modelDesign* design)
    : modelName_(std::move(modelName)), sourceLibrary_(std::move(sourceLibrary)),
      targetLibrary_(std::move(targetLibrary)), definitionLine_(definitionLine),
      rename_(rename && noRename == 0), design_(design) {
    helpTopic = 53250;
    // The strings have to be registered before the dialog opens, because onInitDialog can already
    // report a failed read with them.
    registerModelStrings();
}

const dialogTemplate& mgrModed::getTemplate() const {
    static const dialogTemplate t = [] {
        dialogTemplate d{"DLGMODED", "Edit Model Text", 320, 250, {}};
        d.controls.push_back(templateControl(-1, K::group, "Copied From", 6, 4, 240, 36));
        d.controls.push_back(templateControl(-1, K::label, "Model Name:", 12, 14, 50, 8));
        d.controls.push_back(templateControl(601, K::label, "", 64, 14, 176, 8));
        d.controls.push_back(templateControl(-1, K::label, "Library:", 12, 26, 50, 8));
        d.controls.push_back(templateControl(602, K::label, "", 64, 26, 176, 8));
        d.controls.push_back(templateControl(-1, K::group, "Save To", 6, 44, 240, 24));
        d.controls.push_back(templateControl(-1, K::label, "Library:", 12, 54, 50, 8));
        d.controls.push_back(templateControl(301, K::edit, "", 64, 52, 176, 12));
        d.controls.push_back(templateControl(302, K::edit, "", 6, 74, 308, 170).withLines());
        d.controls.push_back(templateControl(501, K::button, "Expand AKO(s)", 252, 6, 62, 14));
        d.controls.push_back(templateControl(502, K::defaultButton, "&OK", 252, 24, 62, 14));
        d.controls.push_back(templateControl(dlgid::cancel, K::button, "Cancel", 252, 42, 62, 14));
        d.controls.push_back(templateControl(dlgid::help, K::button, "&Help", 252, 58, 62, 14));
        return d;
    }();
    return t;
}

int mgrModed::onInitDialog() {
    setItemText(601, modelName_);
    // A long path keeps its end, which holds the file name. At 60 characters the first 15 are
    // dropped and "..." is put before the last 45, giving 48 again. Only the label is shortened;
    // sourceLibrary_ keeps the full path for save().
    std::string shown = sourceLibrary_;
    if (shown.size() > 48) // the label's width
        shown = "..." + shown.substr(shown.size() - 45);
    setItemText(602, shown);
    setItemText(301, targetLibrary_);
    // The result is kept in read_ because save() later needs its name, its line range and whether
    // it is a model. rename_ is true only if a rename was asked for and noRename was 0.
    read_ = modeltext::readDefinition(sourceLibrary_, definitionLine_, rename_, modelName_);
    if (read_.status == modeltext::msg::cannotOpen)
        errorReporter::showError(read_.status, 0, sourceLibrary_.c_str());
    else if (read_.status != 0)
        errorReporter::showError(read_.status, 0,
                                 read_.status == modeltext::msg::notFound ? modelName_.c_str() : nullptr);
    // A failed read leaves the dialog open with OK disabled, since there is no valid line range to
    // write back to.
    if (read_.status != 0)
        enableItem(502, false);
    limitText(302, int(modeltext::textCapacity));
    setItemText(302, forControl(read_.text));
    focusItem(302, false);
    return 0;
}

// Returning 0 keeps the dialog open and -1 closes it. A save that fails or is declined therefore
// leaves the typed text in place for another try.
int mgrModed::onButton(int id) {
    if (id == modelid::expandAko) {
        expand();
        return 0;
    }
    if (id == modelid::save)
        return save() ? -1 : 0;
    return -1;
}

// Checks the text, picks one of three ways to write it, then makes sure the design knows the
// library. Each early return of 0 comes before result is set, so result becomes 1 only after a
// successful write.
int mgrModed::save() {
    savedLibrary_ = getItemText(301);
    std::string text = getItemText(302);
    if (text.size() > modeltext::textCapacity)
        text.resize(modeltext::textCapacity);
    // At least one line must begin with a dot in its first column. "* note\n.MODEL X D" passes
    // through the second test, while a text whose dots all follow a blank does not, and nothing is
    // written.
    const bool hasStatement = !text.empty() && (text[0] == '.' || text.find("\n.") != std::string::npos);
    if (!hasStatement)
        return 0;
    foundName_ = modeltext::statementName(text);
    if (foundName_.empty()) {
        errorReporter::showError(modeltext::msg::noName);
        return 0;
    }
    // The text is joined before the target is chosen because all three ways of writing use the
    // same form.
    const std::string saved = modeltext::joinForSaving(text, read_.isModel);
    std::string error;
    bool written = false;
    // In place only over the definition the text was copied from: a renamed copy never replaces
    // its base.
    const std::string sourceName = read_.name.empty() ? modelName_ : read_.name;
    // Both the name and the library must match the source to count as writing in place. Changing
    // either one in the dialog leads to the other branch.
    if (sameNoCase(foundName_, sourceName) && sameNoCase(absolute(savedLibrary_), absolute(sourceLibrary_))) {
        // With a design and a pending rename, the source is the base model that other parts may
        // still use, so the user must choose another name or library.
        if (design_ && rename_) {
            errorReporter::showError(modeltext::msg::baseModel);
            return 0;
        }
        written = modeltext::replaceRange(sourceLibrary_, sourceLibrary_, read_.startLine, read_.endLine,
                                          saved, &error);
    } else {
        // The search set lists nothing but the chosen library, so a model of the same name in some
        // other library does not raise the question. A file that does not exist yet skips the
        // search and ends in the append below.
        analysisSet none;
        const modelDefinitionPlace there =
            std::filesystem::is_regular_file(savedLibrary_)
                ? [&] {
                      none.incl.libraries.push_back(absolute(savedLibrary_));
                      return findModelDefinition(none, {}, foundName_, nullptr, false);
                  }()
                : modelDefinitionPlace{};
        // A positive line means the library already defines this name. Any answer but OK returns
        // before the file is touched.
        if (there.line > 0) {
            platform::MessageBoxRequest ask;
            ask.text = formatted(modeltext::msg::existsText, foundName_);
            ask.caption = resText(modeltext::msg::existsCaption);
            ask.buttons = platform::MbButtons::OkCancel;
            ask.icon = platform::MbIcon::Question;
            if (platform::messageBox(ask) != platform::MbResult::Ok)
                return 0;
            // The definition being replaced is not the one that was opened, so its own line range
            // is read here; the range in read_ belongs to the source library.
            const modeltext::definition range = modeltext::readDefinition(savedLibrary_, there.line);
            written = modeltext::replaceRange(savedLibrary_, savedLibrary_, range.startLine, range.endLine,
                                              saved, &error);
        } else {
            written = modeltext::appendToLibrary(savedLibrary_, saved, &error);
        }
    }
    if (!written) {
        errorReporter::showError(modeltext::msg::cannotOpen, 0, (savedLibrary_ + " (" + error + ")").c_str());
        return 0;
    }
    // A library the design does not list yet is added as an include file, so that the saved model
    // can be found from the design. The check first avoids a double entry, and setChanged records
    // that the set was altered.
    if (design_ && design_->set && !listsLibrary(*design_->set, design_->folder, absolute(savedLibrary_))) {
        design_->set->addIncludeFile(absolute(savedLibrary_), 0);
        design_->setChanged = true;
    }
    result = 1;
    return 1;
}

// Works on a copy of the edited text and writes it back only when the whole expansion succeeded.
// The test for a reference comes first, so the progress box does not open for nothing.
void mgrModed::expand() {
    std::string text = getItemText(302);
    if (modeltext::akoBase(text).empty()) {
        errorReporter::showError(modeltext::msg::noAko);
        return;
    }
    // The libraries are searched under the program's progress box, base after base; its Cancel
    // ends the expansion as a base not found does.
    const std::string searching = resText(29083) ? resText(29083) : "";
    if (prompt)
        prompt(searching);
    progressBox& box = programProgressBox();
    box.start(searching.c_str(), -1, 0, 0);
    // Cancel is tested twice: setPrompt reports it before a search starts, and state() catches a
    // press made while the search was running. Either way an empty location is returned, even if
    // the search had found something.
    const auto lookup = [this, &box](const std::string& name) {
        if (box.setPrompt(formatted(29149, name).c_str()) == progress::cancelled)
            return modeltext::location{};
        // Without a design, or without its analysis set, the search runs on this empty set.
        analysisSet none;
        const modelDefinitionPlace p = findModelDefinition(design_ && design_->set ? *design_->set : none,
                                                           design_ ? design_->folder : std::string(), name);
        if (progressBox::state() == progress::cancelled)
            return modeltext::location{};
        return modeltext::location{p.library, p.line};
    };
    const int expanded = modeltext::expandAko(text, lookup);
    // The box is closed and the prompt cleared before the outcome is looked at, so a failed or
    // cancelled expansion does not leave them on screen.
    box.finish();
    if (prompt)
        prompt("");
    if (expanded != 0)
        return; // the edit control keeps the text as it was
    setItemText(302, forControl(text));
    // The expand button is switched off after a success, and nothing in this class enables it
    // again.
    enableItem(501, false);
}

} // namespace capture
