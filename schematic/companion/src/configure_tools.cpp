/*
 * Runs the dialog in which the user picks a layout netlist translator, its two file extensions and
 * the layout editor's command line, then saves what was confirmed. configureLayoutEditor fills an
 * exchange record from the settings, runs the dialog on it and, after OK, writes the record back.
 * The translators are reached through pointers, so OK changes the caller's objects directly, while
 * Cancel leaves them and the settings as they were. The selected translator, current_, is shared
 * by the init, selection and OK steps; null means none is selected.
 */
#include "capture/companion/configure_tools.h"

#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/translator_def.h"
#include "platform/message_box.h"

#include <strings.h>

namespace capture {

namespace {

const dialogTemplate toolsTemplate = [] {
    using K = controlKind;
    dialogTemplate t;
    t.name = "DLGTOOLS";
    t.title = "Configure Tools";
    t.width = 260;
    t.height = 112;
    t.controls = {
        templateControl(-1, K::label, "&Layout Netlist Format:", 7, 9, 90, 8),
        templateControl(toolsid::formatList, K::dropList, "", 100, 7, 96, 80),
        templateControl(-1, K::label, "&Netlist File Extension:", 7, 27, 90, 8),
        templateControl(toolsid::netlistExt, K::edit, "", 100, 25, 50, 12),
        templateControl(-1, K::label, "&ECO File Extension:", 7, 45, 90, 8),
        templateControl(toolsid::ecoExt, K::edit, "", 100, 43, 50, 12),
        templateControl(-1, K::label, "Layout Editor &Command Line:", 7, 63, 190, 8),
        templateControl(toolsid::commandLine, K::edit, "", 7, 75, 246, 12),
        templateControl(dlgid::ok, K::defaultButton, "OK", 203, 7, 50, 14),
        templateControl(dlgid::cancel, K::button, "Cancel", 203, 25, 50, 14),
    };
    return t;
}();

// Counts bytes: with a limit of 3, "abcd" becomes "abc"; a text within the limit comes back whole.
std::string cut(const std::string& text, size_t limit) {
    return text.size() > limit ? text.substr(0, limit) : text;
}

} // namespace

const dialogTemplate& mgrTools::getTemplate() const {
    return toolsTemplate;
}

// Without a selected translator, or for an extension it does not have, the field is emptied, so no
// text of an earlier selection stays behind.
void mgrTools::showTool() {
    setItemText(toolsid::netlistExt, current_ && current_->ext ? *current_->ext : std::string());
    setItemText(toolsid::ecoExt, current_ && current_->ecoExt ? *current_->ecoExt : std::string());
}

int mgrTools::onInitDialog() {
    listReset(toolsid::formatList);
    if (record_.tools)
        for (translatorDef* t : *record_.tools) {
            // A translator without a name still gets a row, an empty one, because onButton uses
            // the row number as the index into tools.
            listAdd(toolsid::formatList, t->name.value_or(""));
            // The first name equal to the configured format wins, whatever its letter case. When
            // none matches, no row is selected and OK will store no format.
            if (!current_ && t->name && strcasecmp(t->name->c_str(), record_.formatName.c_str()) == 0)
                current_ = t;
        }
    if (current_) {
        for (size_t i = 0; i < record_.tools->size(); ++i)
            if ((*record_.tools)[i] == current_)
                listSelect(toolsid::formatList, static_cast<int>(i));
        showTool();
    }
    setItemText(toolsid::commandLine, record_.commandLine);
    return 1;
}

int mgrTools::onButton(int id) {
    if (id == dlgid::ok) {
        // The settings file holds one line a value: a line end would cut the command apart.
        if (current_ && getItemText(toolsid::commandLine).find_first_of("\r\n") != std::string::npos) {
            platform::MessageBoxRequest box;
            box.text = "The layout editor's command line cannot hold a line end.";
            box.caption = "Configure Tools";
            box.icon = platform::MbIcon::Warning;
            platform::messageBox(box);
            focusItem(toolsid::commandLine, true);
            // Answering 0 makes onCommandFirst keep the dialog open, with nothing stored yet.
            return 0;
        }
        if (current_) {
            // Only the translator selected at the time of OK receives the edited extensions.
            current_->setExt(cut(getItemText(toolsid::netlistExt), kExtLimit).c_str());
            current_->setEcoExt(cut(getItemText(toolsid::ecoExt), kExtLimit).c_str());
            record_.commandLine = cut(getItemText(toolsid::commandLine), kCommandLimit);
            record_.formatName = current_->name.value_or("");
        } else {
            record_.formatName.clear();
        }
    } else if (id == toolsid::formatList) {
        // The position is checked at both ends, as a list may report no selection and the record
        // may carry no translators.
        const int at = listSelection(toolsid::formatList);
        if (record_.tools && at >= 0 && at < static_cast<int>(record_.tools->size())) {
            current_ = (*record_.tools)[static_cast<size_t>(at)];
            showTool();
        }
    }
    return 1;
}

// Handles OK and Cancel ahead of onCommand: 1 marks the command as dealt with, -1 leaves it to the
// other handlers. The dialog ends only when onButton accepts, and Cancel is accepted without any
// check.
int mgrTools::onCommandFirst(int id) {
    if (id == dlgid::ok || id == dlgid::cancel) {
        if (onButton(id)) {
            result = id;
            endDialog();
        }
        return 1;
    }
    return -1;
}

int mgrTools::onCommand(int id, int code) {
    if (id == toolsid::formatList) {
        if (code == 1) // the selection changed
            onButton(toolsid::formatList);
        return 0;
    }
    return dlgMgr::onCommand(id, code);
}

int configureLayoutEditor(std::vector<translatorDef*>& tools, const std::function<int()>& saveFormats) {
    toolsExchange record;
    record.commandLine = cfg::WENDAROCMD.c_str();
    record.formatName = cfg::LAYOUTFORMAT.c_str();
    record.tools = &tools;
    mgrTools dlg(record);
    const int answer = dlg.run();
    if (answer != dlgid::ok)
        return answer;
    cfg::WENDAROCMD.set(dlg.record().commandLine.c_str());
    // An empty name means OK was pressed with no translator selected; the configured format is
    // then kept.
    if (!dlg.record().formatName.empty())
        cfg::LAYOUTFORMAT.set(dlg.record().formatName.c_str());
    cfgRegistry& settings = cfgRegistry::global();
    const bool written =
        settings.saveItem(&cfg::WENDAROCMD) == 1 && settings.saveItem(&cfg::LAYOUTFORMAT) == 1;
    // Runs even when saving the settings failed. Without a callback it counts as no failure.
    const int formatsFailed = saveFormats ? saveFormats() : 0;
    // OK is answered only when both settings and the formats were saved; 0 tells the caller that
    // something was not written, although the new values are already set in memory.
    return written && formatsFailed == 0 ? answer : 0;
}

} // namespace capture
