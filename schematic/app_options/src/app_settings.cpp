#include "capture/app_options/app_settings.h"

#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/dialogs/message_boxes.h"

#include <cstring>

namespace capture {

namespace {

constexpr const char* kLineEnd = "A command line cannot hold a line end.";

const dialogTemplate appSettingsTemplate = [] {
    dialogTemplate t;
    t.name = "DLGAPPSET";
    t.title = "Application Settings";
    t.width = 300;
    t.height = 18 + appset::count * 16 + 22;
    for (int i = 0; i < appset::count; ++i) {
        const int y = 8 + i * 16;
        t.controls.push_back(templateControl(-1, controlKind::label, programSettings()[static_cast<size_t>(i)].label,
                                             7, y + 2, 90, 8));
        t.controls.push_back(templateControl(appset::firstEdit + i, controlKind::edit, "", 100, y, 193, 12));
    }
    const int bottom = 8 + appset::count * 16 + 6;
    t.controls.push_back(templateControl(dlgid::ok, controlKind::defaultButton, "OK", 183, bottom, 52, 14));
    t.controls.push_back(templateControl(dlgid::cancel, controlKind::button, "Cancel", 241, bottom, 52, 14));
    return t;
}();

} // namespace

const std::array<programSetting, appset::count>& programSettings() {
    static const std::array<programSetting, appset::count> settings{{
        {&cfg::simulator, "Simulator:"},
        {&cfg::ZUDUZICMD, "Digital simulator:"},
        {&cfg::ZUDUZIADCMD, "Mixed simulator:"},
        {&cfg::NUVIKCMD, "Stimulus editor:"},
        {&cfg::MOXILCMD, "Model editor:"},
        {&cfg::ULVICCMD, "Waveform viewer:"},
        {&cfg::ZELVOCMD, "Optimizer:"},
        {&cfg::KESTRINCMD, "Extractor:"},
        {&cfg::KESTRANCMD, "Line simulator:"},
        {&cfg::TRAVENECMD, "Thermal analyzer:"},
        {&cfg::TEXTEDITCMD, "Text editor:"},
        {&cfg::DUMELOCMD, "Logic synthesis:"},
        {&cfg::XNF2VRCMD, "XNF translator:"},
        {&cfg::inifile, "Simulator settings file:"},
    }};
    return settings;
}

mgrAppSettings::mgrAppSettings() {
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = programSettings()[i].item->c_str();
}

const dialogTemplate& mgrAppSettings::getTemplate() const {
    return appSettingsTemplate;
}

int mgrAppSettings::onInitDialog() {
    for (int i = 0; i < appset::count; ++i)
        setItemText(appset::firstEdit + i, texts[static_cast<size_t>(i)]);
    return 0;
}

int mgrAppSettings::onButton(int id) {
    if (id != dlgid::ok)
        return 1;
    std::array<std::string, appset::count> typed;
    for (int i = 0; i < appset::count; ++i) {
        typed[static_cast<size_t>(i)] = getItemText(appset::firstEdit + i).substr(0, 1023);
        if (typed[static_cast<size_t>(i)].find_first_of("\r\n") != std::string::npos) {
            showWarning(kLineEnd);
            focusItem(appset::firstEdit + i, true);
            return 0;
        }
    }
    changed = 0;
    for (size_t i = 0; i < typed.size(); ++i) {
        cfgstr& item = *programSettings()[i].item;
        if (std::strcmp(item.c_str(), typed[i].c_str()) == 0)
            continue;
        item.set(typed[i].c_str());
        (void)cfgRegistry::global().saveItem(&item);
        ++changed;
    }
    texts = typed;
    return 1;
}

} // namespace capture
