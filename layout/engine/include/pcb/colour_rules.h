#pragma once
// Colour-rule names, colour schemes and error descriptions: the display name of a colour rule,
// loading and saving a colour scheme file, the one-line description of a design-rule error
// marker and of the objects it names, marking markers as known good and asking whether an
// error is known good already, filling dialog lists with nets or padstacks, and one obsolete
// Gerber preference query.

#include <cstdint>
#include <string>
#include <vector>

namespace pcb {

struct ColourRuleName {
    uint16_t catalogueId;
    int32_t stringId;
    const char* text;
    uint8_t kind, subKind;
    int32_t globalOnly;
};
// The 36 rows, in the order they are searched.
const std::vector<ColourRuleName>& colourRuleNames();

struct ColourRuleDescription {
    std::string text;      // the catalogue name with its layer suffix
    std::string tableName; // the string-table name with the same suffix
    int32_t colour = 0;
    int32_t perLayer = 0;
};
// Describes colour rule index + 1. A kind or obstacle sub-kind the table does not know
// (a file may hold any) is described as an unknown rule, never a fault.
ColourRuleDescription ColorRuleDescribe(int index);
std::string ColorRuleTableName(int catalogueId);
int ColorSchemeLoad();
int ColorSchemeSave();
std::string ErrorConnDescribe(const void* conn);
std::string ErrorObjectsDescribe(const void* error);
int DrcErrorIsKnownGood(const void* error);
// The names and ids a dialog's list receives.
std::vector<std::pair<std::string, int32_t>> DlgFillNetCombo();
extern int16_t padstackKindFilter;
std::vector<std::pair<std::string, int32_t>> DlgFillPadstackCombo();
std::string PPGetGerberPref(const std::string& text);

} // namespace pcb
