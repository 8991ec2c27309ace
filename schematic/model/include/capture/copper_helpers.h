#pragma once
// Small helpers that the wire and bus code shares with other parts of the program: a string
// followed by a text, a box from two corners, and the placing of a wizard dialog at the
// position it was last closed at.

#include "graphics/geometry.h"

#include <functional>
#include <string>

namespace capture {

class attribute;
class attrList;

// The check of a net item's LABEL (wire, bus or port): 0 for any other attribute; the signal-name
// check's code when the value fails it; else 0, with the item's own check of the value in `out`.
int checkNetLabelValue(const attribute* a, int* out, const std::function<int(const char*)>& check);

// The attribute query of a net (wire, bus or port): 1 when every query attribute matches: one
// named "HASSIGNAL" when the net name carries its value as a signal, any other when one of the
// own attributes matches it. An absent query matches.
int matchesNetQuery(const attrList* query, const char* netName, const attrList& own);

// A new string: the given one followed by the text (a null text adds nothing).
std::string cstrConcat(const std::string& s, const char* textValue);

// The box whose first corner is a and second corner b, taken as given (not normalised).
zbox boxFromCorners(const zpoint& a, const zpoint& b);

// What placing a dialog needs of it.
class placeableDialog {
public:
    virtual ~placeableDialog() = default;
    virtual void centerOverMainWindow() = 0;
    virtual void moveTo(int x, int y) = 0;
};

// The screen position the symbol wizards' dialogs were last closed at; (-1000, -1000) means none.
inline constexpr int kNoRememberedPosition = -1000;
struct rememberedPosition {
    int x = kNoRememberedPosition;
    int y = kNoRememberedPosition;
};
rememberedPosition& rememberedDialogPosition();

// Centres the dialog over the main window while no position is remembered, else moves it there.
void placeAtRememberedPosition(placeableDialog& dialog);

} // namespace capture
