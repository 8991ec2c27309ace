#pragma once
// Package classes: package type names (DIP14) grouped into classes, and the classes' order,
// kept in the configuration file's "PACKAGE CLASSES", "PACKAGE TYPES" and "PACKAGE CLASS
// ORDER" sections. packageClassSetup holds them for the program; Configure Package Types
// (mgrPackageClasses) edits the types of each class, and from it Configure Package Classes
// (mgrPackClasses) the list of classes.

#include "capture/package_class_settings.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace capture {

struct packageClassEntry {
    std::string name;
    std::vector<std::string> types;
};
using classEntryArray = std::vector<packageClassEntry*>;

// Configure Package Classes: the class names with the entries they came from.
class mgrPackClasses {
public:
    mgrPackClasses(std::vector<packageClassEntry*> entries, std::vector<std::string> names);
    void select(int row);
    void add();
    void change();
    bool remove();

    std::vector<packageClassEntry*> entries; // null for a class added here
    std::vector<std::string> names;
    int current = 0;
    std::string field; // 301
    bool rowButtonsEnabled = false;
};

// Configure Package Types: the package types of each class.
class mgrPackageClasses {
public:
    explicit mgrPackageClasses(classEntryArray& classes);
    void selectClass(int index);
    void selectType(int row);
    void add();
    void change();
    void remove();
    // Edit Classes: the class dialog is run by the caller's function (false for Cancel).
    void editClasses(const std::function<bool(mgrPackClasses&)>& run);
    // OK: false keeps the dialog open.
    bool ok();
    std::vector<std::string> typeRows() const;

    classEntryArray& classes;
    std::vector<std::unique_ptr<packageClassEntry>> made; // classes added in the class dialog
    bool classesChanged = false;
    int currentClass = 0;
    int currentType = -1;
    std::string field; // 301
    bool enabled = true;
};

// The package classes for Configure Package Types: the settings as read, with what changed.
class packageClassSetup : public packageClassSettings {
public:
    // Writes back the sections that changed.
    void save() { write(classesChanged, typesChanged, orderChanged); }
    // Configure Package Types: true when the dialog ended with OK.
    bool runDialog(const std::function<bool(mgrPackageClasses&)>& run);
    void markOrderChanged() { orderChanged = true; }

    bool classesChanged = false;
    bool typesChanged = false;
    bool orderChanged = false;
};

} // namespace capture
