#pragma once
// NimbCapture's command line: files to open and the switches sym (part editor), symgen
// (maintenance commands), i (INI file, glued or as the next parameter) and e (the layout
// program's back-annotation swap file, as the next parameter). A switch begins with '-'; a
// parameter that begins with '/' is a path, as paths are on this system.

#include <functional>
#include <string>
#include <vector>

namespace capture {

// What the sym switch starts: the part editor on a symbol library (empty: a new one); false
// when it could not be opened. Installed by the windowed program.
std::function<bool(const std::string& library)>& partEditorStartHook();

class CVschedCmdLineInfo {
public:
    enum class shellCommand { fileNew, fileOpen };

    // One parameter, without its leading '-' when it was a switch.
    void ParseParam(const std::string& param, bool isFlag, bool isLast);
    // Every parameter of an argument vector (the program name excluded).
    void parse(const std::vector<std::string>& args);

    shellCommand command = shellCommand::fileNew;
    // The first file named, and every file named in the order given (the first among them).
    std::string fileName;
    std::vector<std::string> fileNames;
    int partEditor = 0;
    std::string iniFile;
    std::string swapFile;
    int maintenance = 0;

private:
    int iniArgumentPending = 0;
    int swapArgumentPending = 0;
};

} // namespace capture
