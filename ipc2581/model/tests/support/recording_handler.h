/*
 * Plays the client's part in error handling: its answers are fixed at construction, and what it is
 * told is kept for the test to inspect afterwards. Category registrations and errors go into two
 * separate public lists, each in order of arrival. Nothing empties these lists, so a handler used
 * for two runs holds the reports of both.
 */
#pragma once
// An error handler for tests: answers the four questions as told and records what it receives.

#include "ipc2581/error_handling.h"

#include <string>
#include <utility>
#include <vector>

namespace ipc2581_test {

struct Report {
    std::string category;
    // Differs from 0 so that a report nobody filled in is not mistaken for one with severity 0.
    int severity = -1;
    std::string description;
};

class RecordingHandler : public IPC2581ErrorHandling::IErrorHandler {
public:
    RecordingHandler(bool translate = true, bool breakOnError = false, bool breakOnSuspect = false)
        : translate_(translate), breakOnError_(breakOnError), breakOnSuspect_(breakOnSuspect) {}
    ~RecordingHandler() override = default;

    bool TranslateRuntimeErrors() override { return translate_; }
    bool BreakOnError() override { return breakOnError_; }
    bool BreakOnSuspect() override { return breakOnSuspect_; }
    // Accepts every category, and a name registered twice appears twice.
    bool RegisterCategory(const std::string& name, const std::string& parent) override {
        registrations.emplace_back(name, parent);
        return true;
    }
    void HandleError(const std::string& category, ErrorSeverityType severity, const std::string& text) override {
        reports.push_back({category, static_cast<int>(severity), text});
    }

    // The descriptions received, in order.
    std::vector<std::string> descriptions() const {
        std::vector<std::string> texts;
        for (const Report& r : reports)
            texts.push_back(r.description);
        return texts;
    }
    // Compares the whole text; a part of a description does not match.
    bool received(const std::string& description) const {
        for (const Report& r : reports)
            if (r.description == description)
                return true;
        return false;
    }

    std::vector<std::pair<std::string, std::string>> registrations;
    std::vector<Report> reports;

private:
    bool translate_;
    bool breakOnError_;
    bool breakOnSuspect_;
};

} // namespace ipc2581_test
