/*
 * Adds the texts of the block error codes to the string table and builds messages by filling the
 * %s slots of such a text. The formatter triggers the registration itself, so its callers need no
 * setup call.
 */
#include "capture/block_strings.h"

#include "capture/string_table.h"

namespace capture {

void registerBlockStrings() {
    // The initializer of a function-local static runs once, even when first calls overlap, so
    // later calls do not add the texts again.
    static const bool registered = [] {
        static const resString texts[] = {
            {blockerr::badPinOffset, "Internal error - invalid pin offset"},
            {blockerr::invalidBlockFormat, "Invalid block format"},
            {blockerr::noLowerLevel, "No lower level for this object"},
            {blockerr::viewNotSchematic, "The view does not name a schematic file"},
            {blockerr::duplicatePinName, "Duplicate pin name "},
            {blockerr::ercWarnings, "ERC warnings occurred"},
            {blockerr::noPortForPin, "There is no port corresponding to pin "},
            {blockerr::noPinForPort, "There is no pin corresponding to port "},
            {blockerr::portErcMismatch, "Hierarchical port '%s' erc doesn't match '%s' pin erc "},
            {blockerr::pinsTiedByOutline,
             "Pins '%s' and '%s' tied together by segment overlying block outline."},
            {blockerr::noViews, "No views "},
        };
        addResStrings(texts);
        return true;
    }();
    (void)registered;
}

std::string formatBlockMessage(int code, const std::string& first, const std::string& second) {
    registerBlockStrings();
    const std::string pattern = resText(code);
    std::string out;
    const std::string* args[2] = {&first, &second};
    size_t used = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // The first two %s are filled in order; a third one or a lone % is copied as it stands.
        // Arguments go straight to out, so a %s inside an argument is not expanded.
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's' && used < 2) {
            out += *args[used++];
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

} // namespace capture
