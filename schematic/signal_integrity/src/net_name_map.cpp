/*
 * Loads a net name map from a folder into a table; an empty file name or a file that cannot be
 * opened yields a table with nothing read.
 */
#include "capture/signal_integrity/net_name_map.h"

#include <fstream>
#include <sstream>

namespace capture::si {

nameMapTable readNetNameMap(const std::filesystem::path& folder, const std::string& fileName) {
    nameMapTable map;
    if (fileName.empty())
        return map;
    std::ifstream in(folder / fileName, std::ios::binary);
    if (!in)
        return map;
    std::stringstream text;
    text << in.rdbuf();
    map.readText(text.str());
    return map;
}

} // namespace capture::si
