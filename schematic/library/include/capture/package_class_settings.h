#pragma once
// The packaging settings of the configuration file: package type names (DIP14) grouped into
// package classes ("PACKAGE TYPES"), the classes ("PACKAGE CLASSES") and the order in which
// packaging prefers them ("PACKAGE CLASS ORDER"). Packaging chooses a part's default package
// type by them (pkgdef::chooseType); Configure Package Types edits them.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace capture {

struct packageClassSettings {
    // Reads the three sections of the program's configuration file.
    void load();
    // Writes back the sections named, each replaced whole.
    void write(bool classesToo, bool typesToo, bool orderToo) const;
    // The class of each package type, keyed by the type in upper case: the first pair of a type
    // (ignoring case) holds.
    std::map<std::string, std::string> classMap() const;

    std::vector<std::pair<std::string, std::string>> types; // {type, class}, in file order
    std::vector<std::string> classes;
    std::vector<std::string> order;
};

} // namespace capture
