#pragma once
// The lines of a text file, line ends (LF or CR LF) removed; `ok` is false when it cannot be read.

#include <filesystem>
#include <fstream>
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

} // namespace capture::si
