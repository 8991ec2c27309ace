#include "pcb/placement/placer_text.h"

#include "pcb/messages.h"

#include <cstdarg>
#include <cstdio>
#include <map>

namespace pcb::placement {

namespace {

const std::map<int, const char*>& ownTexts() {
    static const std::map<int, const char*> texts = {
        {52701, "Automatic placement started."},
        {52702, "Automatic placement stopped."},
        {52722, "Saving %s"},
        {52730, "Automatic placement took %d hours, %d minutes and %d seconds."},
        {52751, "Assigning components to clusters..."},
        {52752, "Placing clusters..."},
        {52753, "Classifying footprints..."},
        {52754, "Placing components..."},
        {52756, "Swapping components..."},
        {52757, "Swapping pins..."},
        {52758, "Placing memory components..."},
        {52759, "Aligning components..."},
        {52769, "Renaming components..."},
        {52781, "No placement pass is pending: enable a pass of the placement strategy."},
        {60605, "Placing components: %d%% done"},
    };
    return texts;
}

} // namespace

std::string placerText(int id) {
    const std::string text = engineText(id);
    if (text.rfind("Msg #", 0) != 0)
        return text;
    const auto it = ownTexts().find(id);
    return it != ownTexts().end() ? it->second : text;
}

std::string placerFormat(int id, ...) {
    const std::string format = placerText(id);
    char buffer[1024];
    va_list args;
    va_start(args, id);
    std::vsnprintf(buffer, sizeof buffer, format.c_str(), args);
    va_end(args);
    return buffer;
}

} // namespace pcb::placement
