#include "capture/shell/sched_companion.h"

#include "capture/attr_list.h"
#include "capture/companion/ipc_sched.h"
#include "capture/companion/link.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/schematic.h"
#include "capture/schitem.h"
#include "capture/shell/sched_app.h"
#include "capture/shell/sched_doc.h"

#include <strings.h>

namespace capture {

namespace {

// Every part of every page of the schematic, loading pages as needed.
template <class F> void forEachPart(schematic* design, F&& visit) {
    if (!design)
        return;
    for (int number = 1; number <= design->pageCount(); ++number) {
        page* pg = nullptr;
        if (design->loadPage(number, &pg, 0) != 0 || !pg)
            continue;
        for (schitem* item : visibleItems(pg->parts))
            visit(item);
    }
}

std::string crossProbeText(schitem* item) {
    char buffer[1024] = {0};
    int error = 0;
    const char* text = item->netlistName(buffer, sizeof buffer, &error);
    return text ? text : "";
}

std::string referenceOf(schitem* item) {
    const std::string text = crossProbeText(item);
    return text.rfind("COMPONENT ", 0) == 0 ? text.substr(10) : text;
}

} // namespace

std::vector<schitem*> schedCompanion::partsWith(const std::string& path, const std::string& name,
                                                const std::string& value) {
    std::vector<schitem*> found;
    CVschedDoc* doc = app_.findDocument(path);
    if (!doc)
        return found;
    forEachPart(doc->getSchematic(), [&](schitem* item) {
        const char* v = item->attrs ? item->attrs->valueOfName(name.c_str()) : nullptr;
        if (v && strcasecmp(v, value.c_str()) == 0)
            found.push_back(item);
    });
    return found;
}

std::vector<schitem*> schedCompanion::partsOfReference(const std::string& reference) {
    std::vector<schitem*> found;
    for (const auto& doc : app_.documents())
        forEachPart(doc->getSchematic(), [&](schitem* item) {
            if (strcasecmp(referenceOf(item).c_str(), reference.c_str()) == 0)
                found.push_back(item);
        });
    return found;
}

void schedCompanion::select(const std::string& path, const std::vector<schitem*>& parts) {
    for (schitem* item : parts)
        selection_.push_back(path + ": " + referenceOf(item));
}

int schedCompanion::openDocument(const std::string& path) {
    return app_.OpenDocumentFile(path) ? 0 : 805;
}

int schedCompanion::findByAttribute(const std::string& path, const std::string& condition, const std::string&,
                                    const std::string&, const std::string&) {
    const size_t eq = condition.find('=');
    if (eq == std::string::npos)
        return companion::kInvalidRequest;
    if (!app_.findDocument(path) && !app_.OpenDocumentFile(path))
        return 0;
    const std::vector<schitem*> parts = partsWith(path, condition.substr(0, eq), condition.substr(eq + 1));
    if (parts.empty())
        return companion::kNoPartsFound;
    selection_.clear();
    select(path, parts);
    return 0;
}

int schedCompanion::backAnnotateFromFile(const std::string& path, const std::string& format,
                                         const std::string& changeFile) {
    if (format.empty())
        return 1;
    CVschedDoc* doc = app_.findDocument(path);
    if (!doc)
        return 2636;
    return app_.backAnnotate(*doc, changeFile, format.c_str());
}

int schedCompanion::clearSelectionsIn(const std::string& path) {
    const size_t before = selection_.size();
    std::erase_if(selection_, [&](const std::string& s) { return s.rfind(path + ": ", 0) == 0; });
    return selection_.size() < before ? 0 : 1;
}

int schedCompanion::selectByNames(const std::string&, const std::vector<std::string>& names, int& found) {
    selection_.clear();
    for (const std::string& name : names) {
        const std::string reference = name.rfind("COMPONENT ", 0) == 0 ? name.substr(10) : name;
        for (const auto& doc : app_.documents())
            forEachPart(doc->getSchematic(), [&](schitem* item) {
                if (strcasecmp(referenceOf(item).c_str(), reference.c_str()) == 0)
                    select(doc->pathName(), {item});
            });
    }
    found = static_cast<int>(selection_.size());
    return found > 0 ? 0 : companion::kNoPartsFound;
}

void schedCompanion::showError(int code, const std::string& extra) {
    lastMessage_ = std::to_string(code) + (extra.empty() ? "" : " " + extra);
}

int crossProbeReferences(schedCompanion& target, const std::string& designPath,
                         const std::vector<std::string>& references, std::string& error) {
    std::vector<std::string> texts;
    for (const std::string& reference : references)
        if (const std::vector<schitem*> parts = target.partsOfReference(reference); !parts.empty())
            texts.push_back(crossProbeText(parts.front()));
    if (texts.empty()) {
        error = "no part of those references";
        return 0;
    }
    ipcSched& link = ipcSched::instance();
    link.layoutSelectBegin(designPath);
    for (const std::string& text : texts)
        link.layoutSelectAdd(text);
    error = link.layoutSelectSend() ? std::string() : link.lastError();
    return static_cast<int>(texts.size());
}

} // namespace capture
