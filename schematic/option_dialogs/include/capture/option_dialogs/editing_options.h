#pragma once
// The editing option dialogs: "Display Options" of the schematic and of the part editor,
// "Auto-Repeat" and "Restricted Operations". Each copies its record in, shows it, checks it on
// OK and leaves the new record in the manager; the command stores it. Lengths are whole
// numbers in the page unit (hundredths of an inch, or quarter millimetres on metric pages).

#include "capture/dialogs/dialog.h"

#include <array>
#include <string>

namespace capture {

// The largest grid, text grid, gravity or repeat offset: 5.00 inches or 125.00 millimetres.
inline constexpr int kLongestOptionLength = 500;

struct schematicDisplayRecord {
    int gridOn = 1;
    int carried = 0; // kept as it came
    int orthogonal = 0;
    int stayOnGrid = 1;
    int rubberBand = 1;
    int cursorXY = 0;
    int textStayOnGrid = 0;
    int gridSize = 10;
    int textGridSize = 10;
    int snapToPin = 0;
    int gravity = 10;
};

struct partEditorDisplayRecord {
    int gridOn = 1;
    int snapToGrid = 1;
    int gravity = 10;
    int stayOnGrid = 1;
    int carried1 = 0;
    int cursorXY = 0;
    int textStayOnGrid = 0;
    int gridSpacing = 10;
    int textSpacing = 10;
    int carried2 = 0;
    int carried3 = 0;
};

struct autoRepeatRecord {
    int enabled = 0;
    int reserved = 0;
    std::string horizontalText; // at most 99 characters
    std::string verticalText;
    int horizontal = 0;
    int vertical = 0;
};

// Connectivity via labels, page numbers on labels, unconnected-pin warnings, stimulus for
// top-level ports, warnings for ports without one; and the schematic setup flag of each.
using restrictedOpsRecord = std::array<int, 5>;
inline constexpr std::array<int, 5> kRestrictedOpsFlags = {2, 4, 1, 16, 8};

class mgrDsply : public dlgMgr {
public:
    mgrDsply(char unit, const schematicDisplayRecord& record);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    schematicDisplayRecord record;

private:
    char unit_;
};

class mgrDisp : public dlgMgr {
public:
    mgrDisp(char unit, const partEditorDisplayRecord& record);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    partEditorDisplayRecord record;

private:
    char unit_;
};

class mgrRep : public dlgMgr {
public:
    mgrRep(char unit, const autoRepeatRecord& record);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    autoRepeatRecord record;

private:
    char unit_;
};

class mgrRestrictedOps : public dlgMgr {
public:
    explicit mgrRestrictedOps(const restrictedOpsRecord& record);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    restrictedOpsRecord record;
};

// Reads a length typed in the page unit; 0 or the message number that refused it (a reading
// error, or `optmsg::limitEntries` above the limit; a negative value counts as above it).
int readOptionLength(const std::string& text, char unit, int& value);

} // namespace capture
