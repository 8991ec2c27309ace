#pragma once
// Change-file translators: each reads the change file of one layout tool and applies what the
// board changed (designators, gates, pins) to a schematic through the schematic's back-annotation
// operations. `ecoTranslatorHolder` picks the translator for a layout netlist format name and
// runs it between opening and closing the schematic's cross-reference.
//
// Every translator answers 0 when every change applied, else a message number; the problems
// themselves go to the message log of the target's root schematic.

#include <memory>
#include <string>
#include <utility>

namespace capture {

class schematic;
class frsimECOReader;
class zfile;

// Message numbers of back annotation (texts in eco_strings.cpp).
namespace ecomsg {
inline constexpr int unsupported = 2001;     // "Unsupported Back Annotation function: "
inline constexpr int syntaxError = 2002;     // "ECO File Syntax Error: "
inline constexpr int cannotUpdate = 2003;    // "Unable to make ECO updates"
inline constexpr int cannotStart = 2004;     // "Could not start back annotation, check cross reference file"
inline constexpr int annotationError = 2005; // "Back Annotation Error: "
inline constexpr int notDone = 2007;         // "Back annotation not done."
inline constexpr int undefinedFormat = 2623; // "Undefined layout format chosen: "
inline constexpr int notOpen = 2636;         // the schematic is not open
inline constexpr int declined = 2669;        // the save before back annotation was declined
inline constexpr int saveFirst = 29168;      // "All changes will be saved.  Continue?"
inline constexpr int addPin = 29402;         // "Add pin %s to net %s"
inline constexpr int shortNets = 29403;      // "Short nets %s and %s"
inline constexpr int splittingNet = 29404;   // "Splitting net %s: "
inline constexpr int renameNet = 29406;      // "Rename net %s to %s"
inline constexpr int addPart = 29407;        // "Add part type %s reference designator %s"
inline constexpr int deletePart = 29408;     // "Delete part %s"
inline constexpr int changePart = 29409;     // "Change part %s from type %s to type %s"
inline constexpr int signalHeader = 29410;   // "line %d, A *SIGNAL* header line follows a *NET* statment"
inline constexpr int keywordNotName = 29411; // "line %d: Encountered keyword, expecting identifier"
inline constexpr int tooManySignals = 29413; // "line %d: Too many *SIGNAL* statements in *SPLITNET*"
inline constexpr int deletePin = 29414;      // "Delete pin %s from net %s"
inline constexpr int renaming = 29415;       // "Renaming part %s to %s"
inline constexpr int swappingGate = 29416;   // "Swapping gate on part %s with pin# %s with gate ..."
inline constexpr int pinsNotSwapped = 29417; // "Pins %s and %s on part %s not swapped"
inline constexpr int nothingFound = 29452;   // "No unprocessed back annotation were found."
inline constexpr int crossReferenceGone = 29466; // "Could not preview/start back annotation. ..."
} // namespace ecomsg

// Registers the texts of the numbers above (done by every translator; tests call it too).
void registerEcoStrings();
// Adds a record to the message log of the schematic's root: the message's text, a blank and
// the extra text.
void reportEco(schematic& target, int code, const std::string& extra);

class namedEcoTranslator {
public:
    // The change file is opened for reading by the caller and may be null for translators that
    // read none; neither it nor the schematic is owned.
    namedEcoTranslator(schematic& target, zfile* changeFile, std::string formatName);
    virtual ~namedEcoTranslator() = default;
    namedEcoTranslator(const namedEcoTranslator&) = delete;
    namedEcoTranslator& operator=(const namedEcoTranslator&) = delete;

    // Reads the change file and applies it: 0 or a message number. Setting the flag (when
    // given) asks the caller to write the layout netlist of the format again.
    virtual int translate(int* regenerateNetlist) = 0;
    // Whether the run opens the schematic's cross-reference around `translate`.
    virtual int usesCrossReference() const { return 1; }

    const std::string& formatName() const { return formatName_; }

protected:
    schematic& target_;
    zfile* changeFile_;

private:
    std::string formatName_;
};

// The swap file (".SWP") of NimbPCB: designators renamed, gates exchanged between parts (the
// designator and gate travel together) and pins swapped within a gate. All changes of one file
// are deferred and applied together at its end.
class TorvyEcoTranslator : public namedEcoTranslator {
public:
    using namedEcoTranslator::namedEcoTranslator;
    int translate(int* regenerateNetlist) override;
};

// A format with no change file: the run reports 2623 and changes nothing.
class PcadEcoTranslator : public namedEcoTranslator {
public:
    using namedEcoTranslator::namedEcoTranslator;
    int translate(int* regenerateNetlist) override;
};

class unknownEcoTranslator : public namedEcoTranslator {
public:
    using namedEcoTranslator::namedEcoTranslator;
    int translate(int* regenerateNetlist) override;
};

// One back-annotation run: the translator of a format name (compared ignoring case) over the
// schematic and the open change file.
class ecoTranslatorHolder {
public:
    // `reader`: a backward ECO file read already (the layout program's format only).
    ecoTranslatorHolder(schematic& target, zfile* changeFile, const std::string& formatName,
                        frsimECOReader* reader = nullptr);
    ~ecoTranslatorHolder();
    ecoTranslatorHolder(const ecoTranslatorHolder&) = delete;
    ecoTranslatorHolder& operator=(const ecoTranslatorHolder&) = delete;

    // Opens the cross-reference (2004 when it cannot be: reported, an information box, nothing
    // translated), translates, and closes the cross-reference whatever the translation answered
    // (2003 when that fails, in place of the translation's answer).
    int run(int* regenerateNetlist);

    namedEcoTranslator& translator() { return *translator_; }

private:
    std::unique_ptr<namedEcoTranslator> translator_;
    schematic& target_;
};

} // namespace capture
