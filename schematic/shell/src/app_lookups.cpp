// The application's look-ups over its documents and their windows.
#include "capture/shell/sched_app.h"

namespace capture {

CVschedDoc* CVschedApp::findDocumentOf(const schematic* design) const {
    if (!design)
        return nullptr;
    for (const auto& d : documents_)
        if (d->getSchematic() == design)
            return d.get();
    return nullptr;
}

// Answers true as well when no document shows `root`, and false at the first dependent that does
// not close; those closed before it stay closed.
bool CVschedApp::closeDependentDocuments(const schematic* root) {
    CVschedDoc* rootDocument = findDocumentOf(root);
    if (!rootDocument)
        return true;
    // Gathered before any is closed, so the walk over documents_ does not depend on what
    // closeDocument does to it.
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
