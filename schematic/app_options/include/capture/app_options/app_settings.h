#pragma once
// App Settings (DLGADCFG): the command lines that start the simulator and the simulator line's
// companion programs, and the configuration file those programs are given. Editor Configuration
// opens it over its own record and takes the edited texts back on OK; the settings change only
// when Editor Configuration itself ends with OK. A text with a line end is refused, since the
// settings file would cut it in two.

#include "capture/dialogs/dialog.h"

#include <string>

namespace capture {

struct appCommandSettings {
    std::string simulatorKind; // "ZUDUZI" or "ZUDUZIAD"
    std::string analogSimulator, mixedSimulator;
    std::string stimulusEditor, modelEditor, waveformViewer, pldSynthesis, extractor, extractorTranslator,
        optimizer, textEditor, messageViewer, fpgaTranslator;
    std::string configurationFile; // empty: the default file

    // The record from the program's settings, and the settings from the record: each text that
    // differs (with case) from its setting is set and written to the settings file at once. The
    // number of settings changed.
    static appCommandSettings fromConfiguration();
    int toConfiguration() const;
};

class mgrAdCfg : public dlgMgr {
public:
    explicit mgrAdCfg(const appCommandSettings& settings);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    int onButton(int id) override;
    // After OK: the caller's record takes the dialog's texts.
    void storeSettings(appCommandSettings& settings) const;

    struct row {
        std::string name;
        std::string appCommandSettings::*command;
    };

private:
    std::string rowLine(size_t i) const;
    void takeShownRow();

    appCommandSettings s_;
    std::vector<row> rows_;
    int shown_ = 0;
};

} // namespace capture
