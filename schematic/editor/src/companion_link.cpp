#include "capture/editor/companion_link.h"

#include "capture/copper.h"
#include "capture/editor/sch_state.h"
#include "capture/schitem.h"

#include <algorithm>

namespace capture {

void editorHost::crossProbe(const std::string& designPath, const std::vector<std::string>& names) {
    ipcSched& link = ipcSched::instance();
    link.layoutSelectBegin(designPath);
    lastProbe = designPath;
    for (const std::string& name : names) {
        link.layoutSelectAdd(name);
        lastProbe += "\n" + name;
    }
    // The editor goes on whether or not the layout program took the request; the status line
    // says why it did not.
    if (!link.layoutSelectSend())
        setPrompt(link.lastError());
}

int crossProbeToLayout(editorHost& host, const std::string& designPath, const std::vector<schitem*>& items,
                       int& firstCode) {
    std::vector<std::string> names;
    for (schitem* item : items) {
        schitem* named = item->getCopper() ? static_cast<schitem*>(item->getCopper()) : item;
        char name[1024] = {0};
        int error = 0;
        const char* text = named->netlistName(name, sizeof name, &error);
        if (text && *text) {
            if (std::find(names.begin(), names.end(), text) == names.end())
                names.emplace_back(text);
        } else if (firstCode == 0) {
            firstCode = error;
        }
    }
    if (!names.empty())
        host.crossProbe(designPath, names);
    return static_cast<int>(names.size());
}

} // namespace capture
