// App Settings (DLGADCFG).
#include "capture/app_options/app_settings.h"

#include "capture/cfg_items.h"
#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/dialogs/message_boxes.h"
#include "capture/ini_path.h"

#include <strings.h>

namespace capture {

namespace {

using K = controlKind;
using S = appCommandSettings;

const mgrAdCfg::row kRows[] = {
    {"Ulvic", &S::waveformViewer}, {"Nuvik", &S::stimulusEditor},        {"Moxil", &S::modelEditor},
    {"Kestrin", &S::extractor},    {"KesTran", &S::extractorTranslator}, {"Zelvo", &S::pldSynthesis},
    {"Travene", &S::optimizer},    {"XNF2VR", &S::fpgaTranslator},       {"Text Editor", &S::textEditor},
    {"Dumelo", &S::messageViewer},
};

constexpr int analogRadio = 103, mixedRadio = 104, simulatorEdit = 301, rowEdit = 302, fileEdit = 303,
              commandList = 401, defaultRadio = 101, otherRadio = 102;
constexpr int textLimit = 1023;

struct commandKey {
    std::string S::*field;
    cfgstr* item;
};

const commandKey* commandKeys(size_t& count) {
    static const commandKey table[] = {
        {&S::simulatorKind, &cfg::simulator},        {&S::analogSimulator, &cfg::ZUDUZICMD},
        {&S::mixedSimulator, &cfg::ZUDUZIADCMD},     {&S::stimulusEditor, &cfg::NUVIKCMD},
        {&S::modelEditor, &cfg::MOXILCMD},           {&S::waveformViewer, &cfg::ULVICCMD},
        {&S::pldSynthesis, &cfg::ZELVOCMD},          {&S::extractor, &cfg::KESTRINCMD},
        {&S::extractorTranslator, &cfg::KESTRANCMD}, {&S::optimizer, &cfg::TRAVENECMD},
        {&S::textEditor, &cfg::TEXTEDITCMD},         {&S::messageViewer, &cfg::DUMELOCMD},
        {&S::fpgaTranslator, &cfg::XNF2VRCMD},       {&S::configurationFile, &cfg::inifile},
    };
    count = std::size(table);
    return table;
}

} // namespace

appCommandSettings appCommandSettings::fromConfiguration() {
    appCommandSettings s;
    size_t n = 0;
    const commandKey* k = commandKeys(n);
    for (size_t i = 0; i < n; ++i)
        s.*k[i].field = k[i].item->c_str();
    return s;
}

int appCommandSettings::toConfiguration() const {
    size_t n = 0;
    const commandKey* k = commandKeys(n);
    int changed = 0;
    for (size_t i = 0; i < n; ++i)
        if (this->*k[i].field != k[i].item->c_str()) {
            k[i].item->set((this->*k[i].field).c_str());
            (void)cfgRegistry::global().saveItem(k[i].item);
            ++changed;
        }
    return changed;
}

mgrAdCfg::mgrAdCfg(const appCommandSettings& settings)
    : s_(settings), rows_(std::begin(kRows), std::end(kRows)) {}

const dialogTemplate& mgrAdCfg::getTemplate() const {
    static const dialogTemplate t = [] {
        dialogTemplate d;
        d.name = "DLGADCFG";
        d.title = "App Settings";
        d.width = 300;
        d.height = 236;
        d.controls.push_back(templateControl(-1, K::group, "Simulate Command", 6, 4, 228, 50));
        d.controls.push_back(
            templateControl(analogRadio, K::radio, "Zuduzi", 12, 14, 60, 10).startingGroup());
        d.controls.push_back(templateControl(mixedRadio, K::radio, "ZuduziAD", 80, 14, 60, 10));
        d.controls.push_back(templateControl(-1, K::label, "Command:", 12, 34, 40, 8));
        d.controls.push_back(templateControl(simulatorEdit, K::edit, "", 54, 32, 174, 12));
        d.controls.push_back(templateControl(-1, K::group, "Other Commands", 6, 58, 228, 110));
        d.controls.push_back(
            templateControl(commandList, K::listBox, "", 12, 68, 216, 74).withTabStops({40}));
        d.controls.push_back(templateControl(-1, K::label, "Command:", 12, 150, 40, 8));
        d.controls.push_back(templateControl(rowEdit, K::edit, "", 54, 148, 174, 12));
        d.controls.push_back(templateControl(-1, K::group, "Configuration File ", 6, 172, 228, 58));
        d.controls.push_back(
            templateControl(-1, K::label, "If not specified with -i on command line:", 12, 182, 210, 8));
        d.controls.push_back(
            templateControl(defaultRadio, K::radio, "Use default (%s)", 12, 194, 210, 10).startingGroup());
        d.controls.push_back(templateControl(otherRadio, K::radio, "Other", 12, 212, 36, 10));
        d.controls.push_back(templateControl(fileEdit, K::edit, "", 54, 210, 174, 12));
        d.controls.push_back(templateControl(dlgid::ok, K::defaultButton, "OK", 240, 8, 54, 14));
        d.controls.push_back(templateControl(dlgid::cancel, K::button, "Cancel", 240, 26, 54, 14));
        return d;
    }();
    return t;
}

std::string mgrAdCfg::rowLine(size_t i) const {
    return rows_[i].name + "\t" + s_.*rows_[i].command;
}

int mgrAdCfg::onInitDialog() {
    for (int id : {simulatorEdit, rowEdit, fileEdit})
        limitText(id, textLimit);
    // The dialog opens on the mixed simulator, whatever kind was stored: its command is shown
    // and its radio checked, as OK stores that kind unless "Zuduzi" is chosen.
    s_.simulatorKind = "ZUDUZIAD";
    setItemText(simulatorEdit, s_.mixedSimulator);
    checkButton(analogRadio, 0);
    checkButton(mixedRadio, 1);
    listReset(commandList);
    for (size_t i = 0; i < rows_.size(); ++i)
        listAdd(commandList, rowLine(i));
    shown_ = 0;
    setItemText(rowEdit, s_.*rows_[0].command);
    listSelect(commandList, 0);
    const bool other = !s_.configurationFile.empty();
    checkButton(otherRadio, other ? 1 : 0);
    checkButton(defaultRadio, other ? 0 : 1);
    if (other)
        setItemText(fileEdit, s_.configurationFile);
    std::string defaultText = "Use default (%s)";
    defaultText.replace(defaultText.find("%s"), 2, defaultIniNativePath());
    setItemText(defaultRadio, defaultText);
    focusItem(simulatorEdit, true);
    return 0;
}

void mgrAdCfg::takeShownRow() {
    const std::string typed = getItemText(rowEdit);
    std::string& command = s_.*rows_[size_t(shown_)].command;
    if (typed == command)
        return;
    command = typed;
    const int selected = listSelection(commandList);
    listReset(commandList);
    for (size_t i = 0; i < rows_.size(); ++i)
        listAdd(commandList, rowLine(i));
    if (selected >= 0)
        listSelect(commandList, selected);
}

int mgrAdCfg::onCommand(int id, int code) {
    switch (id) {
    case analogRadio:
    case mixedRadio:
        checkButton(analogRadio, id == analogRadio ? 1 : 0);
        checkButton(mixedRadio, id == mixedRadio ? 1 : 0);
        setItemText(simulatorEdit, id == analogRadio ? s_.analogSimulator : s_.mixedSimulator);
        return 0;
    case defaultRadio:
    case otherRadio:
        checkButton(defaultRadio, id == defaultRadio ? 1 : 0);
        checkButton(otherRadio, id == otherRadio ? 1 : 0);
        return 0;
    case commandList:
        if (code == notifycode::selectionChange) {
            const int selected = listSelection(commandList);
            takeShownRow();
            if (selected >= 0 && selected < int(rows_.size())) {
                shown_ = selected;
                setItemText(rowEdit, s_.*rows_[size_t(shown_)].command);
            }
        }
        return 0;
    default:
        return dialog::onCommand(id, code);
    }
}

int mgrAdCfg::onButton(int id) {
    if (id != dlgid::ok)
        return 1;
    for (int edit : {simulatorEdit, rowEdit, fileEdit})
        if (getItemText(edit).find_first_of("\r\n") != std::string::npos) {
            showWarning("A command line cannot hold a line end.");
            focusItem(edit, true);
            return 0;
        }
    s_.configurationFile =
        isButtonChecked(defaultRadio) ? std::string() : getItemText(fileEdit).substr(0, textLimit);
    s_.simulatorKind = isButtonChecked(analogRadio) ? "ZUDUZI" : "ZUDUZIAD";
    const std::string typed = getItemText(simulatorEdit).substr(0, textLimit);
    std::string& simulator =
        strcasecmp(s_.simulatorKind.c_str(), "ZUDUZI") == 0 ? s_.analogSimulator : s_.mixedSimulator;
    if (typed != simulator)
        simulator = typed;
    const std::string typedRow = getItemText(rowEdit).substr(0, textLimit);
    if (typedRow != s_.*rows_[size_t(shown_)].command)
        s_.*rows_[size_t(shown_)].command = typedRow;
    return 1;
}

void mgrAdCfg::storeSettings(appCommandSettings& settings) const {
    settings = s_;
}

} // namespace capture
