/*
 * Swaps process-wide settings for the life of an object and flattens parts of a package model into
 * string lists. The message box recorder and the backup scope each keep the value they replace and
 * put it back in their destructors, so nested instances must end in reverse order of their
 * creation. The list helpers only read the model and keep its order, which lets a test compare a
 * whole footprint with one expected list.
 */
#include "pkg_def_fixture.h"

#include "capture/cfg_keys.h"

namespace capture::pkgtest {

boxRecorder::boxRecorder() {
    // The sink captures this, so the recorder must stay at its address until the destructor has
    // put the former sink back.
    previous_ = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
        texts.push_back(r.text);
        if (!answers.empty()) {
            const platform::MbResult a = answers.front();
            answers.pop_front();
            return a;
        }
        return platform::unattendedAnswer(r);
    });
}

boxRecorder::~boxRecorder() {
    platform::setMessageBoxSink(previous_);
}

// The former folder is copied into a string before the setting changes, because the pointer from
// c_str() need not survive the set.
backupScope::backupScope(const std::filesystem::path& folder) : saved_(cfg::BACKUP.c_str()) {
    cfg::BACKUP.set(folder.string().c_str());
}

backupScope::~backupScope() {
    cfg::BACKUP.set(saved_.c_str());
}

std::vector<std::string> numberedPads(int n) {
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i)
        out.push_back(std::to_string(i));
    return out;
}

std::vector<std::string> pinNamesOf(const CPkgDefFootprint& fp) {
    std::vector<std::string> out;
    for (const auto& p : fp.pins)
        out.push_back(p->name);
    return out;
}

std::vector<std::string> pinGatesOf(const CPkgDefFootprint& fp) {
    std::vector<std::string> out;
    for (const auto& p : fp.pins)
        out.push_back(p->gate ? p->gate->label : std::string("-"));
    return out;
}

std::vector<std::string> gateLabelsOf(const CPkgDefPackage& package) {
    std::vector<std::string> out;
    for (const auto& g : package.gates)
        out.push_back(g->label);
    return out;
}

} // namespace capture::pkgtest
