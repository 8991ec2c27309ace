#pragma once
// Helpers of the package definition tests: a recording message box sink, a pad source of
// known footprints, and short ways to build a package.

#include "capture/package_defs/pkg_def_model.h"
#include "platform/message_box.h"

#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace capture::pkgtest {

// Records every box and answers from a queue (then with the box's unattended answer).
class boxRecorder {
public:
    boxRecorder();
    ~boxRecorder();
    std::vector<std::string> texts;
    std::deque<platform::MbResult> answers;

private:
    platform::MessageBoxSink previous_;
};

// Library and design saves keep their backups in the given folder while it lives.
class backupScope {
public:
    explicit backupScope(const std::filesystem::path& folder);
    ~backupScope();

private:
    std::string saved_;
};

class padTable : public CFootprintPinExtractor {
public:
    bool extractPads(const std::string& footprintName, std::vector<std::string>& padNames) override {
        padNames.clear();
        auto it = footprints.find(footprintName);
        if (it == footprints.end())
            return false;
        padNames = it->second;
        return true;
    }
    std::map<std::string, std::vector<std::string>> footprints;
};

// Pads named "1" ... "n".
std::vector<std::string> numberedPads(int n);

// The pin names of a footprint assignment, "" for unused, by position.
std::vector<std::string> pinNamesOf(const CPkgDefFootprint& fp);
// The labels of the pins' gates ("-" for none), by position.
std::vector<std::string> pinGatesOf(const CPkgDefFootprint& fp);
std::vector<std::string> gateLabelsOf(const CPkgDefPackage& package);

} // namespace capture::pkgtest
