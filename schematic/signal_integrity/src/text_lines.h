#pragma once
// The lines of a text file, line ends (LF or CR LF) removed; `ok` is false when it cannot be read.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace capture::si {

inline std::vector<std::string> readTextLines(const std::filesystem::path& path, bool* ok = nullptr) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    if (ok)
        *ok = static_cast<bool>(in);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The words of a line, separated by blanks, tabs or line ends.
inline std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

// A pin reference "U1.3" as designator and pin number (split at the first '.'); false when it
// holds no '.'.
inline bool splitPinReference(const std::string& ref, std::string& refdes, std::string& pin) {
    const size_t dot = ref.find('.');
    if (dot == std::string::npos)
        return false;
    refdes = ref.substr(0, dot);
    pin = ref.substr(dot + 1);
    return true;
}

} // namespace capture::si
