#pragma once
// The library import without its window: the .min files of a path (one file, or every .min of a
// folder), their conversion into footprint libraries with the messages of each file and a report
// file beside them, and the registration of the new libraries in NimbPCB's INI file, written
// only while NimbPCB is not running.

#include "interchange/message_sink.h"

#include <functional>
#include <string>
#include <vector>

namespace interchange {
class Converter;
}

namespace launcher {

// One line of the message view: its text, red for errors, bold for the summary; a rule or a
// line break stands alone.
struct MessageLine {
    enum Kind { Text, Break, Rule } kind = Text;
    std::string text;
    bool error = false;
    bool bold = false;
};

// What the dialog asks of the user and the system.
struct ImportHost {
    // NimbPCB is running: true for Continue, false for Cancel.
    std::function<bool(const std::string& text)> askContinue;
    std::function<void(const std::string& text)> info;
    // Whether NimbPCB runs now (its named mutex exists).
    std::function<bool()> layoutRunning;
};

class CImportLibrariesDlg {
public:
    explicit CImportLibrariesDlg(interchange::Converter& converter) : converter_(converter) {}

    // The edit box's path; "Start" is enabled by a browse and by a path that exists.
    void setPath(const std::string& path);
    const std::string& path() const { return path_; }
    bool startEnabled() const { return startEnabled_; }

    // The files of the path and the report file; false (Start disabled) when the path does not exist.
    bool CollectImportFiles(std::string& report, std::vector<std::string>& files);
    // The conversion run ("Start").
    void start();
    // "Add Libraries to NimbPCB": false when the user cancelled while NimbPCB ran.
    bool addLibraries(const ImportHost& host);

    const std::vector<MessageLine>& messages() const { return lines_; }
    const std::string& reportPath() const { return report_; }
    const std::vector<std::string>& createdLibraries() const { return created_; }
    bool openLogEnabled() const { return openLog_; }
    bool addEnabled() const { return !created_.empty(); }
    int errors() const { return errors_; }

    // The INI file the registration writes (NimbPCB's by default; tests name another).
    void setLayoutIni(std::string path) { ini_ = std::move(path); }
    // NimbPCB's INI file (BoardDb's default INI file) and the libraries of its LIBRARY section.
    static std::string layoutIniPath();
    static std::vector<std::string> ReadLayoutLibraries(const std::string& iniPath);
    static bool WaitForLayoutClosed(const ImportHost& host);

private:
    void add(MessageLine line);
    void ReportMessages(const interchange::MessageSink& sink);

    interchange::Converter& converter_;
    std::string path_, report_, reportText_, ini_;
    std::vector<std::string> created_;
    std::vector<MessageLine> lines_;
    int errors_ = 0;
    bool startEnabled_ = false, openLog_ = false;
};

} // namespace launcher
