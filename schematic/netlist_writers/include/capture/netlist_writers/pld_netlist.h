#pragma once
// The programmable-logic part of a simulator netlist. The PLD parts of a design (packaged parts
// implemented by the synthesis program, or blocks implemented by a DSL file) get no element line
// of their own; instead
//   - an EDIF 2 0 0 netlist of all PLD parts (".edf") is made for the synthesis program,
//   - a part-type and signature file (".cnl") tells whether the PLD's content changed,
//   - one "UPL ZELVO" device line with the nodes that leave the PLD joins the simulator netlist.
// The texts are built here; the simulator writer writes them with its other files.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace capture {

class flatDesign;

namespace pldcode {
inline constexpr int missingPlmodel = 2434; // "Missing PLMODEL attribute on DSL block"
inline constexpr int dslNamedLikeSchematic = 2442;
inline constexpr int analogGround = 2441;
inline constexpr int badPinType = 2494;     // "Invalid pin type for PLD"
inline constexpr int spaceInRefdes = 2504;
inline constexpr int offendingPin = 2469;   // "  Part "
inline constexpr int noPkgref = 2453;       // a PLD part without PKGREF: its REFDES stands in (warning)
inline constexpr int noDslFile = 3405;
inline constexpr int noProcedure = 3406;
inline constexpr int noPortPin = 3401;
inline constexpr int error = 2402;
} // namespace pldcode

void registerPldStrings();

// An interface signal of a DSL procedure: its signal or bus text ("A", "D[0..7]") and its
// direction letter (i input, o output, b bidirectional, h output with an enable, x unknown).
struct dslPort {
    std::string spec;
    char type = 'x';
};

// The DSL procedure check: the ports of a procedure in a DSL file. 0, 2439 when the file cannot
// be read, 3406 when it holds no such procedure.
class dslSource {
public:
    virtual ~dslSource() = default;
    virtual int procedurePorts(const std::filesystem::path& file, const std::string& procedure,
                               std::vector<dslPort>& ports) const = 0;
};

// The DSL file's own reading of a procedure header (capture/eco/dsl_file.h).
class dslFileReader final : public dslSource {
public:
    int procedurePorts(const std::filesystem::path& file, const std::string& procedure,
                       std::vector<dslPort>& ports) const override;
};

struct pldRunSettings {
    std::filesystem::path designPath;  // the companion files (".edf", ".cnl") lie beside it
    std::string dslExtension = ".dsl";
    std::string power, ground;         // the PLD supply nets ("$G_DPWR", "$G_DGND" when empty)
    std::string testVector;            // named in the device line when not empty
    int ioLevel = 0, delay = 0;
    const dslSource* dsl = nullptr;    // null: the plain reader
    int64_t timeStamp = 0;
};

struct pldTexts {
    std::string edf, cnl;
    bool changed = true; // the ".cnl" differs from the one beside the design (or there is none)
};

// Appends the PLD device to `netlist` and fills the EDIF and signature texts; 0, 2453 (warnings),
// 2402 (errors reported) or 2431.
int writePldNetlist(flatDesign& flat, const pldRunSettings& settings, std::string& netlist, pldTexts& out);

// True when the two texts differ: their lines compared ignoring case, empty lines and lines
// beginning with '#' left out.
bool textFilesDiffer(const std::string& a, const std::string& b);

} // namespace capture
