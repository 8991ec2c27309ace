/*
 * Sorts the program's arguments into switches and file names. parse strips the '-' and hands them
 * on in order, which matters because a bare i or e switch only sets a mark, and the next plain
 * argument is then taken as its value instead of as a file.
 */
#include "capture/shell/cmd_line.h"

#include <strings.h>

namespace capture {

std::function<bool(const std::string&)>& partEditorStartHook() {
    static std::function<bool(const std::string&)> hook;
    return hook;
}

void CVschedCmdLineInfo::ParseParam(const std::string& param, bool isFlag, bool isLast) {
    if (isFlag) {
        // The whole-word switches come first, so "sym" and "symgen" never reach the
        // first-letter tests; any other switch starting with i or e does ("-ini" names "ni").
        if (strcasecmp(param.c_str(), "sym") == 0) {
            partEditor = 1;
        } else if (strcasecmp(param.c_str(), "symgen") == 0) {
            maintenance = 1;
        } else if (!param.empty() && (param[0] == 'i' || param[0] == 'I')) {
            // "-iwork.ini" names "work.ini" at once; "-i" alone waits for the next plain argument.
            if (param.size() > 1)
                iniFile = param.substr(1);
            else
                iniArgumentPending = 1;
        } else if (!param.empty() && (param[0] == 'e' || param[0] == 'E')) {
            swapArgumentPending = 1;
        }
        return;
    }
    if (iniArgumentPending) {
        iniFile = param;
        iniArgumentPending = 0;
    } else if (swapArgumentPending) {
        swapFile = param;
        swapArgumentPending = 0;
    } else {
        if (fileName.empty())
            fileName = param;
        fileNames.push_back(param);
        // Only a last argument that is itself a file name turns the default command into an open;
        // a command set otherwise is kept.
        if (isLast && command == shellCommand::fileNew && !fileName.empty())
            command = shellCommand::fileOpen;
    }
}

void CVschedCmdLineInfo::parse(const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" has no switch letter and counts as a plain argument.
        const bool flag = a.size() > 1 && a[0] == '-';
        ParseParam(flag ? a.substr(1) : a, flag, i + 1 == args.size());
    }
}

} // namespace capture
