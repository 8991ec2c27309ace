// The application's look-ups over its documents and their windows.
#include "capture/shell/sched_app.h"

#include <algorithm>

namespace capture {

CVschedDoc* CVschedApp::findDocumentOf(const schematic* design) const {
    if (!design)
        return nullptr;
    for (const auto& d : documents_)
        if (d->getSchematic() == design)
            return d.get();
    return nullptr;
}

CVschedDoc* CVschedApp::findDocumentByTitle(const std::string& title) const {
    for (const auto& d : documents_)
        if (d->title() == title)
            return d.get();
    return nullptr;
}

std::string CVschedApp::documentTitle(const schematic* design) const {
    const CVschedDoc* d = findDocumentOf(design);
    return d ? d->title() : std::string("new1");
}

int CVschedApp::countViews(const schematic* design, int page) const {
    CVschedDoc* d = findDocumentOf(design);
    if (!d || !host_ || page < 0)
        return 0;
    const std::vector<int> pages = host_->windowPages(*d);
    if (page == 0)
        return static_cast<int>(pages.size());
    return static_cast<int>(std::count(pages.begin(), pages.end(), page));
}

int CVschedApp::viewOrdinal(const schematic* design, size_t window) const {
    CVschedDoc* d = findDocumentOf(design);
    if (!d || !host_)
        return 0;
    const std::vector<int> pages = host_->windowPages(*d);
    if (window >= pages.size())
        return 0;
    const int shown = pages[window];
    if (std::count(pages.begin(), pages.end(), shown) < 2)
        return 0;
    return static_cast<int>(std::count(pages.begin(), pages.begin() + static_cast<std::ptrdiff_t>(window), shown)) + 1;
}

bool CVschedApp::closeDependentDocuments(const schematic* root) {
    CVschedDoc* rootDocument = findDocumentOf(root);
    if (!rootDocument)
        return true;
    std::vector<CVschedDoc*> dependents;
    for (const auto& d : documents_)
        if (d.get() != rootDocument && d->rootDocument() == rootDocument)
            dependents.push_back(d.get());
    for (CVschedDoc* d : dependents)
        if (!closeDocument(d, false))
            return false;
    return true;
}

} // namespace capture
