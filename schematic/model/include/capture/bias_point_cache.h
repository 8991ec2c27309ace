#pragma once
// The bias-point results that the outside simulator leaves next to the root schematic (the
// ".1op" file), read once into a table from names to displayed values: node voltages, pin
// currents and digital levels. The schematic keeps one cache and rebuilds it when asked.
//
// File (little-endian; reals IEEE 754 64-bit):
//   3 x int32           header values, not used
//   string              title, not used
//   records to the end  a kind byte, then:
//     'w'               string, real          skipped
//     'n' or 'N'        string, real          a node voltage (volts)
//     'p' or 'P'        string, real          a current (amperes)
//     's' or 'S'        string, byte          a digital level character
// A string is a signed length byte n and n characters; n <= 0 reads as "NULL".

#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <vector>

#include <platform/text.h>

namespace capture {

struct biasValue {
    int isCurrent = 0;
    std::string name;      // not filled by the reader
    std::string unit;      // "V", "I" or "LVL"
    std::string valueText; // engineering notation with 'V' or 'A', or the level character
};

struct biasEntry {
    std::string name;
    std::vector<biasValue> values;
};

class biasPointCache {
public:
    struct noCaseLess {
        bool operator()(const std::string& a, const std::string& b) const {
            return platform::compareNoCase(a, b) < 0;
        }
    };

    // Reads the file; loaded tells whether that succeeded.
    biasPointCache(const std::string& path, int digits);

    // The file through the companion link's reservation (mode 3); 1 when it was read.
    int load(const std::string& path);
    // The records of a stream: 1 when it ends cleanly; values read before a failure stay.
    int read(std::istream& in);
    // A new name is added; a known one (ignoring case) gets the values appended.
    void insert(biasEntry entry);
    // 1 and a copy when the name is known (ignoring case).
    int lookup(const std::string& name, biasEntry& out) const;

    std::map<std::string, biasEntry, noCaseLess> entries;
    int loaded = 0;
    int precision = 4;
};

// The data of the bias-point display options: significant digits (2 to 16), the save-as-default
// and the warn-before-updating switches.
struct biasDisplayOptions {
    static constexpr unsigned kFewestDigits = 2;
    static constexpr unsigned kMostDigits = 16;
    unsigned digits = 4;
    bool saveAsDefault = false;
    bool warnBeforeUpdate = true;

    bool digitsValid() const { return digits >= kFewestDigits && digits <= kMostDigits; }
};

} // namespace capture
