/*
 * Looks up and changes the attributes and views of a symbol, two lists of named values. Code that
 * fills in type defaults leaves entries flagged afNotWritten alone, because they belong to the
 * base part. Views pair a name with a value, often a file path, where "*" means that no particular
 * view is named. Choosing and editing views go through the hooks in installedSymdefDialogs, and
 * edits are made on copies until they are accepted.
 */
#include "capture/symdef.h"

#include "capture/display_layer.h"
#include "capture/lib_messages.h"
#include "capture/name_checks.h"
#include "capture/zpath.h"

#include <strings.h>

namespace capture {

namespace {

constexpr uint32_t kViewEntryFlag = 0x80;

// Makes an attribute predefined of a kind unless it is inherited from the base.
void makePredefined(attribute* a, int32_t kind) {
    if (!a || (a->flags & afNotWritten))
        return;
    a->kindId = kind;
    a->flags |= afPredefined;
}

std::string folderOf(const std::string& pathText) {
    zpath p;
    p.constructFromString(pathText);
    return p.directory();
}

} // namespace

attribute* symdef::addAttribute(attribute* a) {
    if (!a)
        return nullptr;
    a->flags |= afFromSymbol;
    attrs.append(a);
    return a;
}

attribute* symdef::findAttributeLike(const attribute* a) const {
    return a ? attrs.findByName(a->name()) : nullptr;
}

attribute* symdef::attributeOfKind(int32_t kind) const {
    return attrs.findByKind(kind, 0);
}

// Returns -1 when there is no template or it is empty and -2 when it is too long for size; out is
// left unchanged in both cases.
int symdef::getTemplate(int32_t maskWord, std::string& out, size_t size) const {
    const attribute* a = attrs.findByKind(akTEMPLATE, maskWord);
    if (!a || a->value().empty())
        return -1;
    if (a->value().size() + 1 >= size)
        return -2;
    out = a->value();
    return 0;
}

void symdef::replaceAttribute(attribute* a) {
    if (!a)
        return;
    // Repeats because several attributes may share the name. a may already be in the list itself,
    // so meeting it ends the loop before it can be deleted, and the index test below keeps it from
    // being added twice.
    while (attribute* old = attrs.findByName(a->name())) {
        if (old == a)
            break;
        attrs.detach(old);
        old->drawDisplayString(zpoint{0, 0}, nullptr, 0, false, nullptr, false);
        delete old;
    }
    if (attrs.indexOf(a) < 0)
        attrs.append(a);
}

void symdef::deleteAttribute(const attribute* a) {
    if (!a)
        return;
    // Deletes the list's matching entry, which may be the very object a points to, so the caller
    // must not use a afterwards in that case.
    if (attribute* found = attrs.findLike(*a)) {
        attrs.detach(found);
        delete found;
    }
}

void symdef::copyAttributesTo(attrList& attributesOut, attrList* viewsOut) const {
    // The target is emptied first, so it must not be this symbol's own list. The copies are clones
    // and do not tie the two lists together.
    attributesOut.deleteAllExcept(0);
    for (attribute* a : attrs)
        attributesOut.append(a->cloneAttribute());
    if (viewsOut) {
        viewsOut->deleteAllExcept(0);
        for (attribute* a : views)
            viewsOut->append(a->cloneAttribute());
    }
}

void symdef::mergeAttributesInto(attrList* list) const {
    if (!list)
        return;
    // Runs backwards because each attribute goes to the front: for A, B, C it prepends C, then B,
    // then A, and the list begins with A, B, C.
    for (int32_t i = attrs.count() - 1; i >= 0; --i) {
        attribute* a = attrs.at(i);
        if (!list->findLike(*a))
            list->prepend(a);
    }
}

// Adds the attributes that the type letter calls for and leaves existing values alone. An
// attribute is sought by kind and then by name, so one known only by its name is given the kind
// instead of being duplicated.
void symdef::addTypeAttributes() {
    auto ensure = [this](int32_t kind, const char* value, int32_t valueLayer) {
        attribute* a = attrs.findByKind(kind, 0);
        if (!a)
            a = attrs.findByName(attributeKindName(kind));
        if (!a) {
            a = new attribute(kind, value, valueLayer);
            a->flags |= afFromSymbol;
            attrs.append(a);
        }
        makePredefined(a, kind);
        return a;
    };
    auto partAttribute = [&]() {
        // Checked before ensure, which would create the attribute. Only a new one is placed, 10
        // units past the height: with height 40 it goes to 0, 50.
        const bool existed = attrs.findByKind(akPART, 0) || attrs.findByName("PART");
        attribute* a = ensure(akPART, "", LAYER_SYMNAMES);
        if (!existed)
            a->origin = {0, height + 10};
        if (!(a->flags & afNotWritten))
            a->flags &= ~uint32_t(afEditable);
    };
    auto valueField = [&](const char* fieldName) {
        attribute* a = attrs.findByName(fieldName);
        if (!a) {
            a = new attribute(fieldName, "");
            a->setLayers(LAYER_ATTRIBUTES, 0);
            a->valueLayer = LAYER_ATTRIBUTES;
            a->savedValueLayer = LAYER_ATTRIBUTES;
            a->display.setLayerInfo(layerInfo(LAYER_OFFSET));
            a->flags |= afFromSymbol;
            attrs.append(a);
        }
        if (!(a->flags & afNotWritten))
            a->flags |= afPredefined;
    };
    switch (typeLetter) {
    case 'c':
        partAttribute();
        break;
    case 'e':
        ensure(akMARKERTYPE, "NODE", LAYER_OFFSET);
        break;
    case 'g':
    case 'h':
    case 'o': {
        attribute* a = ensure(akLABEL, "", LAYER_OFFSET);
        if (!(a->flags & afNotWritten))
            a->flags |= 0x80 | afPredefined | afEditable;
        break;
    }
    // Type s gets one attribute of its own and then all those of type p.
    case 's':
        ensure(akSIMULATIONONLY, "", LAYER_ATTRIBUTES);
        [[fallthrough]];
    case 'p':
        ensure(akREFDES, "U?", LAYER_REFDES);
        partAttribute();
        {
            attribute* a = ensure(akPKGTYPE, "", LAYER_ATTRIBUTES);
            if (!(a->flags & afNotWritten))
                a->flags &= ~uint32_t(afEditable);
        }
        valueField("TOLERANCE");
        valueField("VALUE");
        break;
    default:
        break;
    }
}

const char* symdef::viewValue(const char* viewName) const {
    const attribute* a = viewName ? views.findByName(viewName) : nullptr;
    return a ? a->value().c_str() : nullptr;
}

int symdef::setViewValue(const char* viewName, const char* value) {
    if (!viewName)
        return 0;
    // A null value is stored as empty text, and an existing view keeps its place in the list.
    if (attribute* a = views.findByName(viewName)) {
        a->setValue(value ? value : "");
        return 0;
    }
    auto* a = new attribute(viewName, value ? value : "");
    a->flags |= kViewEntryFlag;
    views.append(a);
    return 0;
}

// One value other than "*" is enough for 1; a symbol without views gives 0.
int symdef::hasNamedViews() const {
    for (attribute* a : views)
        if (strcasecmp(a->value().c_str(), "*") != 0)
            return 1;
    return 0;
}

int symdef::chooseView(std::string& valueOut, std::string* nameOut) const {
    valueOut.clear();
    if (views.empty())
        return libmsg::noViews;
    const attribute* chosen = nullptr;
    // A single view is taken without asking, unless its value is "*". With several, the dialog
    // picks; a missing hook or an index outside the list returns -1, with valueOut empty and
    // nameOut untouched.
    if (views.count() == 1) {
        chosen = views.at(0);
        if (chosen->value() == "*")
            return libmsg::noViews;
    } else {
        auto runner = installedSymdefDialogs().selectView;
        const int index = runner ? runner(views) : -1;
        if (index < 0 || index >= views.count())
            return -1;
        chosen = views.at(index);
    }
    valueOut = chosen->value();
    if (nameOut)
        *nameOut = chosen->name();
    return 0;
}

int symdef::editViews(bool readOnly, const char* owner) {
    attrList working;
    for (attribute* a : views) {
        attribute* c = a->cloneAttribute();
        c->flags |= kViewEntryFlag;
        working.append(c);
    }
    auto runner = installedSymdefDialogs().editViews;
    // The copies replace the views only if the dialog returns 1 and editing is allowed. remove
    // passes each one from working to views, so it is not cloned again.
    if (runner && runner(working, owner, readOnly) == 1 && !readOnly) {
        views.deleteAllExcept(0);
        attrListIter it(working);
        while (it.next())
            views.append(it.remove());
        markModified();
        return 0;
    }
    // Reached on cancel, in read-only mode or without a hook: the copies are freed and the views
    // stay as they were.
    working.deleteAllExcept(0);
    return 1;
}

// Appends to out without clearing it and returns only the number added by this call.
int symdef::collectViewFiles(std::vector<std::string>& out) const {
    int n = 0;
    for (attribute* a : views) {
        const std::string& v = a->value();
        if (v.empty() || v[0] == '*' || isDslFileName(v.c_str()))
            continue;
        out.push_back(v);
        ++n;
    }
    return n;
}

int symdef::rebaseViewPaths(const std::string& oldPath, const std::string& newPath) {
    const std::string oldFolder = folderOf(oldPath);
    const std::string newFolder = folderOf(newPath);
    int n = 0;
    for (attribute* a : views) {
        if (a->value().empty())
            continue;
        zpath full;
        // Values are resolved against the old folder first, then shortened if they lie in the new
        // one. Moving from /a to /b, s.sch becomes /a/s.sch, while /b/t.sch becomes t.sch. n
        // counts each non-empty value, changed or not.
        full.constructFromNameDir(a->value(), &oldFolder);
        zpath normal;
        normal.constructFromString(full.fullPath());
        const bool sameFolder = strcasecmp(normal.directory().c_str(), newFolder.c_str()) == 0;
        a->setValue(sameFolder ? normal.fileNameExt().c_str() : normal.fullPathText());
        ++n;
    }
    return n;
}

} // namespace capture
