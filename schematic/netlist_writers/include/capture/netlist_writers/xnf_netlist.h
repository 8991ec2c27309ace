#pragma once
// The XNF netlist of a schematic implemented by an FPGA library: one file per schematic of the
// hierarchy, all in a folder named after the top schematic (the top's path without extension).
//
//   LCANET,6
//   PROG,Brevane,16.6.0,"Created from <schematic> at <time>"
//   USER,BREVANE,FAMILY,<top family>
//   PWR, 0, <ground nets>           PWR, 1, <power nets>
//   SYM, <instance>, <type>[, FILE=...][, parameters]
//       PIN, <pin>, <B|I|O|U>, <net>[,, parameters]
//   END
//   EXT, <connector or pad net>, <B|I|O|U>[, parameters]
//   SIG, <net>[, parameters]
//   EOF
//
// Every check runs before anything is written; a failed check writes nothing (-1). The file is
// built in memory and replaces the old one through the atomic writer.

#include <cstdint>
#include <filesystem>
#include <string>

namespace capture {

class flatDesign;
class flatNet;
class flatPart;
class flatConnector;
class netlistProgress;

namespace xnfcode {
inline constexpr int failed = -1;        // a check failed or the run was cancelled: nothing written
inline constexpr int noFolder = 2510;    // "Can't create directory "
inline constexpr int notXilinx = 2520;   // the schematic is not implemented like the top
inline constexpr int familyMismatch = 2521;
inline constexpr int notXilinxPart = 2506;
inline constexpr int mixedFamily = 2508;
inline constexpr int noStimulus = 2522;
inline constexpr int globalPort = 2505;
inline constexpr int duplicatePin = 2402;
inline constexpr int cannotOpen = 2533;
} // namespace xnfcode

void registerXnfStrings();

struct xnfWriterSettings {
    std::filesystem::path topPath;       // native path of the top schematic
    std::filesystem::path schematicPath; // of the schematic written
    std::string extension = ".xnf";
    bool topFpga = false, schematicFpga = false; // IMPL names an FPGA library
    std::string topFamily, topImpl;              // FAMILY and IMPL of the top
    std::string family, impl;                    // of the schematic written (absent: empty)
    bool hasImpl = false;
    std::string pathText;         // the schematic's hierarchy path, taken off signal names
    std::string instanceLocation; // where its messages point
    int64_t timeStamp = 0;
    netlistProgress* progress = nullptr;
};

class xilinxNetlist {
public:
    explicit xilinxNetlist(xnfWriterSettings settings);

    // 0 when the file was written; -1 when a check failed or the run was cancelled (nothing
    // written); 2510 when the folder cannot be made; 2533 when the file cannot be saved.
    int writeNetlist(flatDesign& flat);
    const std::string& text() const { return text_; }
    std::filesystem::path outputFile() const;

    // True for a name XNF cannot take: empty, over 1024 characters, a character other than a
    // letter, digit or "$_-<>", or digits only.
    static bool isInvalidXnfName(const std::string& name);
    // The XNF form of a signal or pin name (the path prefix taken off, [ ] : .. made < > - -);
    // false when the name cannot be expressed.
    static bool signalName(const std::string& name, const std::string& pathText, std::string& out);
    // ", NAME=VALUE" and its LOC forms; ", NAME" for an empty value.
    static std::string paramText(const std::string& name, const std::string& value);

private:
    xnfWriterSettings settings_;
    std::string text_;

    bool isSignalNameInvalid(const std::string& name) const;
    std::string xnfName(const std::string& name) const;
    bool checkPart(const flatPart& part) const;
    bool checkConnector(const flatConnector& connector) const;
    bool checkNetName(const flatNet& net) const;
    void writeSymbol(const flatPart& part);
    void writeLine(const std::string& line);
};

} // namespace capture
