/*
 * Adapts one common layout writer to several text formats by overriding its virtual steps: the two
 * name checks, the header, the openings and bodies of the part and net sections, and the trailer.
 * The text steps share the output string passed to them by reference and give back an int. A step
 * that a class does not override keeps the inherited behaviour, so a change in the common writer
 * reaches the formats unevenly.
 */
#pragma once
// The netlists of outside layout tools: PADS, P-CAD, Protel, Tango, CADSTAR, SciCards and
// Wendaro. Each sets its tool's name rules and section texts; the common writer does the rest.

#include "capture/netlist_writers/layout_writer.h"

namespace capture {

// Replaces both section openings, both bodies, the header and the trailer, so little of this
// format's text depends on the base class.
class padsNetlist : public pcbPsectionNsectionNetlist {
public:
    using pcbPsectionNsectionNetlist::pcbPsectionNsectionNetlist;

protected:
    int checkRefdes(const std::string& text) override;
    int checkNetName(const std::string& text) override;
    int writeHeader(std::string& out, const flatConnectorList&) override;
    int beginParts(std::string& out) override;
    int writeParts(std::string& out, layoutPartTree& parts) override;
    int beginNets(std::string& out) override;
    int writeNets(std::string& out, layoutNetTree& nets, netList&) override;
    int writeTrailer(std::string& out) override;
};

// There is no trailer override here, so the end of the file is left to the base class.
class pcadNetlist : public pcbPsectionNsectionNetlist {
public:
    using pcbPsectionNsectionNetlist::pcbPsectionNsectionNetlist;

protected:
    // Designators pass through the net name check, so changing that rule changes what is accepted
    // for both.
    int checkRefdes(const std::string& text) override { return checkNetName(text); }
    int checkNetName(const std::string& text) override;
    int writeHeader(std::string& out, const flatConnectorList&) override;
    int beginParts(std::string& out) override;
    int writeParts(std::string& out, layoutPartTree& parts) override;
    int beginNets(std::string& out) override;
    int writeNets(std::string& out, layoutNetTree& nets, netList&) override;
};

// Header, section openings and trailer stay with the base class. The bracket layout is a virtual
// function so that a derived format can change it alone.
class protelNetlist : public pcbPsectionNsectionNetlist {
public:
    using pcbPsectionNsectionNetlist::pcbPsectionNsectionNetlist;

protected:
    int checkRefdes(const std::string& text) override;
    int checkNetName(const std::string& text) override;
    int writeParts(std::string& out, layoutPartTree& parts) override;
    int writeNets(std::string& out, layoutNetTree& nets, netList&) override;
    // The part pattern: Protel leaves three empty lines inside the brackets, Tango two.
    virtual const char* partPattern() const { return "[\n%s\n%s\n\n\n\n]\n"; }
};

// Name checks, part writing and net writing are inherited, so an edit to those in protelNetlist
// changes this format too.
class tangoNetlist : public protelNetlist {
public:
    using protelNetlist::protelNetlist;

protected:
    // For the values A and B this gives six lines: "[", "A", "B", two empty ones and "]". The
    // first newline after the second %s only ends B's line. Keep both %s slots in the inherited
    // order.
    const char* partPattern() const override { return "[\n%s\n%s\n\n\n]\n"; }
};

// Only the net section has its own opening here; the part section's opening is inherited.
class cadsNetlist : public pcbPsectionNsectionNetlist {
public:
    using pcbPsectionNsectionNetlist::pcbPsectionNsectionNetlist;

protected:
    int checkRefdes(const std::string& text) override;
    int checkNetName(const std::string& text) override;
    int writeHeader(std::string& out, const flatConnectorList&) override;
    int writeParts(std::string& out, layoutPartTree& parts) override;
    int beginNets(std::string& out) override;
    int writeNets(std::string& out, layoutNetTree& nets, netList&) override;
    int writeTrailer(std::string& out) override;
};

// Net section and trailer come from the base class, so only the header and part texts are specific
// to this format.
class scicardsNetlist : public pcbPsectionNsectionNetlist {
public:
    using pcbPsectionNsectionNetlist::pcbPsectionNsectionNetlist;

protected:
    int checkRefdes(const std::string& text) override;
    int checkNetName(const std::string& text) override;
    int writeHeader(std::string& out, const flatConnectorList&) override;
    int beginParts(std::string& out) override;
    int writeParts(std::string& out, layoutPartTree& parts) override;
    bool keepsParts() const override { return true; }
};

class wendaroNetlist : public pcbPsectionNsectionNetlist {
public:
    using pcbPsectionNsectionNetlist::pcbPsectionNsectionNetlist;

protected:
    int checkRefdes(const std::string& text) override;
    int checkNetName(const std::string& text) override;
    int writeHeader(std::string& out, const flatConnectorList&) override;
    // No other class here overrides this step, which receives the time stamp as a number.
    int writeHeaderInfo(std::string& out, int64_t timeStamp) override;
    int writeParts(std::string& out, layoutPartTree& parts) override;
    int writeNets(std::string& out, layoutNetTree& nets, netList& all) override;
    int writeTrailer(std::string& out) override;
    bool keepsParts() const override { return true; }
};

// The name checks the formats share (each answers 1 to reject).
namespace layoutnames {
// A letter, then letters and digits only; 1 to maxLength characters.
int letterStart(const std::string& text, size_t maxLength);
// 1 to maxLength characters, none of "^[]&* {}()@?=\".
int plainNetName(const std::string& text, size_t maxLength);
} // namespace layoutnames

} // namespace capture
