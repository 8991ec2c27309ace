// Print of the legacy Package Definition dialog: the definition's text report printed as text on
// the printer set-up.
#include "capture/package_defs/pkg_legacy_dialogs.h"

#include "capture/app_options/printer_settings.h"
#include "capture/package_defs/pkg_def_messages.h"
#include "capture/pkgdef.h"

namespace capture {

int mgrPkg::print(const std::string& pdf) const {
    pkgmsg::registerPackageDefinitionStrings();
    if (pdf.empty())
        return 1;
    std::string why;
    const int printed = printText(definition_.reportText(), "Package Definition Report", "** Package Definition **",
                                  8, 6, printSettings::load(), pdf, &why);
    if (!printed) {
        pkgmsg::showText(why.empty() ? std::string("The package definition could not be printed.") : why);
        return 1;
    }
    return 0;
}

} // namespace capture
