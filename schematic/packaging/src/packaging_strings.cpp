/*
 * Adds the message texts of the packaging codes to the string table, after having the library
 * register its own, and can be called repeatedly.
 */
#include "capture/packaging/packaging_codes.h"
#include "capture/lib_messages.h"
#include "capture/string_table.h"

namespace capture {

void registerPackagingStrings() {
    // The package definitions' own numbers (1023, 1037) are reported by packaging too.
    registerLibraryStrings();
    // The initialiser of a function-local static runs once, even with several threads calling, so
    // later calls do not add the table again; the table is itself static and outlives the lambda.
    static const bool registered = [] {
        static const resString texts[] = {
            {pkcode::duplicateGate, "Duplicate gate: "},
            {pkcode::duplicateRefdes, "Duplicate reference designator:  "},
            {pkcode::noAlphaBase, "Bad reference designator - no alpha base: "},
            {pkcode::noRefTemplate, "No REF or REFDES attribute on the symbol definition: "},
            {pkcode::improperRefdes, "Improper reference designator: "},
            {pkcode::noGateType, "No GATETYPE attribute found. "},
            {pkcode::improperGateType, "Improper GATETYPE. "},
            {pkcode::differentPackages, PK_DIFFERENT_PACKAGES_TEXT},
        };
        addResStrings(texts);
        return true;
    }();
    (void)registered;
}

} // namespace capture
