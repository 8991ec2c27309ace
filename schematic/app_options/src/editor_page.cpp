// The Editor page: the autosave interval and the text editor's command line.
#include "capture/app_options/autosave_interval.h"
#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "options_pages.h"

#include <cmath>
#include <cstring>

namespace capture {

namespace {

using namespace optctl;

namespace editid {
constexpr int saveLabel = 1291, saveLine = 1292, minutes = 1299, minutesSpin = 1300, editorLabel = 1293,
              editorLine = 1294, command = 1301, minutesLabel = 1407, commandLabel = 1408;
}

class COptionsDlgEditorPage : public COptionsDlgBasePage {
public:
    const char* caption() const override { return "Editor"; }
    void addControls(std::vector<controlDef>& out) const override {
        using namespace editid;
        group(out, saveLabel, saveLine, "Automatic Save", 0, 0, 470);
        number(out, minutesLabel, "Automatically save every:", minutes, minutesSpin, 10, 14, 100);
        group(out, editorLabel, editorLine, "Default Text Editor", 0, 40, 470);
        out.push_back(at(commandLabel, K::label, "Command:", 10, 56, 40, 8));
        out.push_back(at(command, K::edit, "", 54, 54, 400, 12));
    }
    int onInit() override {
        dialog& d = dlg();
        minutes_.attach(d, editid::minutes, editid::minutesSpin);
        minutes_.setup("mins", 3, 0, 0, 1000, 5);
        minutes_.show(cfg::AUTOSAVE.value);
        d.limitText(editid::command, static_cast<int>(cfgstr::capacity - 1));
        d.setItemText(editid::command, cfg::TEXTEDITCMD.value);
        return 1;
    }
    int storeSettings(int&) override {
        // An emptied field keeps the interval there was: it never becomes an arbitrary value.
        double v = 0;
        if (minutes_.read(v)) {
            const int minutes = static_cast<int>(std::lround(std::clamp(v, 0.0, 1000.0)));
            if (minutes != cfg::AUTOSAVE.value)
                (void)setAutosaveInterval(minutes);
        }
        const std::string text = dlg().getItemText(editid::command);
        if (std::strcmp(text.c_str(), cfg::TEXTEDITCMD.value) != 0) {
            cfg::TEXTEDITCMD.set(text.c_str());
            cfgRegistry::global().writeItemNow(&cfg::TEXTEDITCMD);
        }
        return 1;
    }

private:
    numberField minutes_;
};

} // namespace

std::unique_ptr<COptionsDlgBasePage> makeEditorPage() {
    return std::make_unique<COptionsDlgEditorPage>();
}

} // namespace capture
