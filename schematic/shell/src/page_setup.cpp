#include "capture/shell/page_setup.h"

#include "capture/app_options/printer_settings.h"
#include "capture/cfg_keys.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace capture {

namespace {

cfgstr* marginItem(int index) {
    cfgstr* items[] = {&cfg::prtmargleft, &cfg::prtmargtop, &cfg::prtmargright, &cfg::prtmargbottom};
    return items[index];
}

std::string threeDecimals(double value) {
    char buffer[64];
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    return ec == std::errc() ? std::string(buffer, ptr) : std::string("0.000");
}

} // namespace

double pageSetupForm::millimetres(int index) const {
    const double units = margins[size_t(index)];
    return inches ? units / factor * 25.4 : units / factor;
}

void pageSetupForm::setMillimetres(int index, double mm) {
    const double page = inches ? mm / 25.4 : mm;
    margins[size_t(index)] = static_cast<int>(std::lround(std::max(page, 0.0) * factor));
}

pageSetupForm pageSetupFromSettings(char unit) {
    pageSetupForm form;
    form.inches = unit == 'i';
    form.factor = form.inches ? 1000 : 100;
    for (int i = 0; i < 4; ++i)
        form.margins[size_t(i)] = static_cast<int>(pageSetupMargin(i, unit) * form.factor);
    form.paper = printSettings::load().paper;
    form.landscape = cfg::prtorient.value == 1;
    return form;
}

void storePageSetup(const pageSetupForm& chosen) {
    // The paper and the orientation are the printer's, which every print takes.
    printSettings printer = printSettings::load();
    if (printer.paper != chosen.paper || printer.landscape != chosen.landscape) {
        if (!chosen.paper.empty())
            printer.paper = chosen.paper;
        printer.landscape = chosen.landscape;
        (void)printer.save();
    }
    const int orientation = chosen.landscape ? 1 : 2;
    if (cfg::prtorient.value != orientation)
        cfg::prtorient.setValue(orientation);
    for (int i = 0; i < 4; ++i) {
        const std::string text = threeDecimals(double(chosen.margins[size_t(i)]) / chosen.factor);
        if (text != marginItem(i)->c_str())
            marginItem(i)->set(text.c_str());
    }
}

} // namespace capture
