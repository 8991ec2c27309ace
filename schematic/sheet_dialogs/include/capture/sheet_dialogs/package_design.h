#pragma once
// Package Design: the request the command fills from the configuration, the dialog that edits
// it, and the command that packages the design with it.

#include "capture/dialogs/dialog.h"

#include <cstdint>
#include <functional>

namespace capture {

class schematic;
class translatorDef;

namespace pkgid {
inline constexpr int packageAndAssign = 1326, assignOnly = 1327, undoPackaging = 1328;
inline constexpr int allExceptUser = 1329, onlyUnpackaged = 1330, all = 1331;
inline constexpr int startingDesignator = 1334, pageIncrement = 1335, levelIncrement = 1336;
} // namespace pkgid

// "Please enter a correct numeric value."
inline constexpr int kEnterNumericValue = 508;

struct packageDesignRequest {
    int32_t setValuesFor = 1;       // 1 all but user-assigned, 0 only unpackaged, 2 all (ANNOASSIGN)
    int32_t startingDesignator = 1; // refStart
    int32_t pageIncrement = 0;      // refPageStartInc
    int32_t levelIncrement = 0;     // refSchStartInc
    int32_t packageFunction = 0;    // 0 package and number, 1 number only, 2 undo (ANNOFUNCTION)

    // From the configuration keys (a function or scope other than 1 or 2 reads as 0).
    static packageDesignRequest fromConfiguration();
    // Writes the values back to the keys (a key marked modified only when it changed).
    void store() const;
};

class CPackageDesignDlg : public dialog {
public:
    explicit CPackageDesignDlg(packageDesignRequest* request) : request_(request) {}
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

private:
    packageDesignRequest* request_;
};

// A whole signed decimal number (leading blanks and a sign allowed, held at the 32-bit range);
// an empty text is 0. False when the text holds anything else.
bool parseWholeNumber(const std::string& text, int32_t& value);

// What the window running Package Design does around the work: `mayGoAhead` after the dialog's
// OK (the undo-loss question, the design saved for netlisting; false stops before anything is
// stored or changed), `saveAfter` once the function ran, whatever it answered.
struct packageDesignSteps {
    std::function<bool()> mayGoAhead;
    std::function<void()> saveAfter;
};

// The Package Design command: the request from the configuration, the dialog (unless silent),
// the steps' question, the changed values stored, then the function chosen: the design packaged
// for the layout format, its designators assigned with the gates left as they are, or its
// packaging undone; then the steps' save. A silent run (forward annotation) always packages. 0,
// 2453 (ERC warnings only), 2431 (aborted), 2 when the dialog was cancelled, 1 when the steps
// stopped it, or the packaging's error.
int packageDesign(schematic& design, const translatorDef* layoutFormat, bool silent = true,
                  const packageDesignSteps& steps = {});

} // namespace capture
