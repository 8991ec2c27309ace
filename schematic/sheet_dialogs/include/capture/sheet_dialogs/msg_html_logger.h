#pragma once
// The message sink of forward annotation: records of a message log, and the lines of the tools'
// log files, shown in the dialog's messages view (errors red, warnings black) and counted by
// severity.

#include "capture/shell/msg_log.h"

#include <cstdint>
#include <string>

namespace capture {

class CMsgHtmlView;

class CMsgHtmlLogger : public shell::messageLogger {
public:
    // Either may be null; with a log, the logger takes its records instead of the Messages
    // pane until it goes.
    CMsgHtmlLogger(shell::messageLog* log, CMsgHtmlView* view);
    ~CMsgHtmlLogger() override;
    CMsgHtmlLogger(const CMsgHtmlLogger&) = delete;
    CMsgHtmlLogger& operator=(const CMsgHtmlLogger&) = delete;

    void log(const shell::msgRecord& record) override;
    // Reads a tool's log or report line by line ("WARNING:", "ERROR:", "SUCCESS:" in any case,
    // or a line "*EOF*"); true when it held a success marker. Without one, "Operation is
    // failed" is logged as an error. A file that cannot be read logs nothing and answers false.
    bool readToolLog(const std::string& path);

    int32_t errors = 0;
    int32_t warnings = 0;

private:
    shell::messageLog* log_;
    CMsgHtmlView* view_;
    shell::messageLogger* previous_ = nullptr;
};

// The two-state image that marks a step: none, success (a green check) or failure (a red cross).
class CStateImgStatic {
public:
    enum state { none = 0, success = 1, failure = 2 };
    void setState(int s) { state_ = s; }
    int getState() const { return state_; }

private:
    int state_ = none;
};

} // namespace capture
