#pragma once
// A package definition of a package library: the gate types that can be packed into it and its
// pin-out types, which give the physical pin number of every gate pin.

#include <cstdint>
#include <string>
#include <vector>

namespace capture {

constexpr int32_t errInvalidGateType = 1023;
constexpr int32_t errInvalidPackageType = 1024;
constexpr int32_t errNoDefaultPackageType = 1035;
constexpr int32_t errNoGates = 1037;

class pkgdef {
public:
    struct gateType {
        std::string name;
        std::vector<std::string> gates; // gate names in package order (A, B, ...)
        std::vector<std::string> pins;  // pin names of one gate
    };
    struct pinEntry {
        std::string gate; // empty for a package without gates
        std::string pin;
        std::string number;
    };
    struct pinoutType {
        std::string name;
        std::vector<pinEntry> pins;
    };

    explicit pkgdef(const char* packageName) : name(packageName ? packageName : "") {}

    const char* getName() const { return name.c_str(); }

    // 0 with the first pin-out type named in the comma-separated candidates (or the first type
    // when no candidate is given) copied into a buffer of at least 100 characters; 1035 when
    // none matches.
    int chooseType(const char* candidates, char* buffer) const;
    // 0 with the name of gate n of the gate type; 1023 when there is none.
    int gateName(const char* gateTypeName, int n, std::string& out) const;
    // The pin names of a gate (of the only gate type when no name is given); 1023 for an unknown
    // gate, 1037 when it has no pins.
    int gatePins(const char* gateTypeName, std::vector<std::string>& out) const;
    // 0 with the pin number of a gate pin in a pin-out type; 1024 when the type or the pin is
    // not in the package.
    int pinNumber(const char* packageType, const char* gate, const char* pinName, const char* gateTypeName,
                  std::string& out) const;
    // The pin-out type names, comma-separated, and their count.
    int typeNames(std::string& out) const;

    std::string name;
    std::vector<gateType> gateTypes;
    std::vector<pinoutType> pinouts;
};

} // namespace capture
