#pragma once
// The layout netlist text file that AsciiXchg reads (".asc", the "TORVY" format):
//
//   *Torvy, two empty lines, the unit block (*USER, *INCH, *METRIC) for the manufacturing
//   preset's units, *START; a *PACKAGE and *SYMBOL block per component that has a package
//   definition with the part's package type; a *COMP line per package reference with its
//   alternative footprints (*ATTR Key="AltSym"); the *NET name lines, then the *NET pin lines;
//   *END.

#include "capture/netlist_writers/layout_writer.h"

#include <set>
#include <vector>

namespace capture {

class qelNetlist : public pcbPsectionNsectionNetlist {
public:
    qelNetlist(const translatorDef& def, const std::string& designPath, layoutWriterSettings settings = {});

    // One pin row of a package block.
    struct pinRow {
        int number = 0;
        std::string gate;
        std::string pin;
        int swappable = 0;
    };
    // The pin rows of a package with a pin-out type, numbered by the footprint's pads (when
    // given) and filled up to the highest number with empty rows.
    static std::vector<pinRow> packagePinRows(const pkgdef& package, const pinOutType& type,
                                              const std::vector<std::string>& pads);

protected:
    int checkRefdes(const std::string& text) override;
    int checkNetName(const std::string& text) override;
    int writeHeader(std::string& out, const flatConnectorList&) override;
    int beginParts(std::string& out) override;
    int writeParts(std::string& out, layoutPartTree& parts) override;
    int writeNets(std::string& out, layoutNetTree& nets, netList&) override;
    int writeTrailer(std::string& out) override;
    void notePart(const std::string& component, flatPart& part) override;
    bool keepsParts() const override { return true; }

private:
    struct packageItem {
        std::string name; // the component text
        const pkgdef* package = nullptr;
        const pinOutType* type = nullptr;
    };
    const std::vector<std::string>* padsOf(const pinOutType& type) const;
    bool packageWritten(const std::string& component) const;
    // The text of a quoted field. AsciiXchg ends a quoted text at the next double quote and
    // knows no escape, so a text holding one is reported (once) and fails the run.
    const char* quoted(const std::string& text);

    std::vector<packageItem> packages_; // ascending, ignoring case; one per component text
    std::set<std::string> quoteReported_; // texts with a double quote, reported once each
};

} // namespace capture
