/*
 * Holds the texts the option dialogs report by number, and the name check they share. The texts
 * must be in the string table before a message is shown by number, so acceptAttributeName
 * registers them itself; other users of these numbers call registerOptionMessages first.
 */
#include "capture/option_dialogs/option_messages.h"

#include "capture/attribute.h"
#include "capture/error_reporter.h"
#include "capture/item_strings.h"
#include "capture/lib_messages.h"
#include "capture/string_table.h"

namespace capture {

namespace {

// Entries ending in a colon or a blank are openings for a value that follows the text, as the
// too-long message is followed by the start of the name.
const resString optionStrings[] = {
    {optmsg::nestedDialog, "Nested dialog must be closed before you can do this."},
    {optmsg::specifyName, "Please specify a name"},
    {optmsg::equalSigns, "Attribute names can not have equal signs (=) in them."},
    {optmsg::notChangeable, "This attribute is not changeable from the schematic editor"},
    {optmsg::onlyAnnotatedChange, "Only annotated attributes may be changed while editing an instance"},
    {optmsg::noAddInInstance, "Attribute may be not added while editing an instance"},
    {optmsg::systemHidden,
     "Warning: this is a system attribute and display of system attributes is disabled."},
    {optmsg::onlyAnnotatedDelete, "Only annotated attributes may be deleted while editing the instance"},
    {optmsg::specifyValue, "Please specify a Value"},
    {optmsg::invalidName, "Invalid name"},
    {optmsg::layerOverride, "This attribute normally goes on a predefined layer.  Override?"},
    {optmsg::layerSystem, "This layer is normally used for system attribute.  Use anyway?"},
    {optmsg::noSuchAttribute, "There is no attribute of that name in the list"},
    {optmsg::akoAttribute, "This is an AKO attribute and can be overridden, but not deleted"},
    {optmsg::specifyText, "You must specify text.  To delete text, use Edit/Delete"},
    {optmsg::greaterThanZero, "Must be greater than 0"},
    {optmsg::limitEntries, "You must limit your entries to values no greater than "},
    {optmsg::gridPositive, "Please enter a grid size greater than 0"},
    {optmsg::appendPageNumber,
     "The 'Append Page number to wire labels' option was put in for compatibility with translated "
     "schematics.\nThis option should not be enabled for schematics that are to be simulated."},
    {optmsg::saveChanges, "Save changes to current attribute?"},
    {optmsg::noSuchString, "No such string in resource."},
    {optmsg::nameTooLong, "Attribute names can be at most 99 characters long: "},
    {optmsg::attributeExists, "An attribute of that name is already in the list: "},
    {optmsg::notANumber, "Please enter a number:  "},
};

} // namespace

void registerOptionMessages() {
    // The lambda runs once, on the first call, and the static keeps later calls from adding the
    // tables again. That makes it cheap to call this at the head of any function that may report
    // an error.
    static const bool once = [] {
        addResStrings(optionStrings);
        registerItemStrings();    // the items' value checks answer with their own numbers
        registerLibraryStrings(); // and the library's package checks with theirs
        return true;
    }();
    (void)once;
}

// Tests the name as given, without trimming, and reports only the first rule broken: empty, then
// an equal sign, then length. The caller picks the message for an empty name, since dialogs word
// that case differently.
bool acceptAttributeName(const std::string& name, int emptyMessage) {
    registerOptionMessages();
    if (name.empty()) {
        errorReporter::showError(emptyMessage);
        return false;
    }
    if (name.find('=') != std::string::npos) {
        errorReporter::showError(optmsg::equalSigns);
        return false;
    }
    // A name of exactly kLongestAttributeField characters still passes; one more is refused.
    if (name.size() > kLongestAttributeField) {
        // Only the first 40 characters are quoted, so a very long name cannot swell the message.
        // The temporary string lives until the call returns, which keeps its c_str() valid.
        errorReporter::showError(optmsg::nameTooLong, 0, name.substr(0, 40).c_str());
        return false;
    }
    return true;
}

} // namespace capture
