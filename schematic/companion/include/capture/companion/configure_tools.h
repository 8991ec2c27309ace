#pragma once
// The Configure Tools dialog: the layout netlist format that forward annotation and the layout
// program use, the format's two file extensions and the layout editor's command line. The
// command line is kept as text in the settings ("ZUDUZI" / WENDAROCMD) and split into an
// argument vector only when the editor is started (program_control.h): quotes group, and ';',
// '$(...)' or anything else a shell would read reach the program as plain arguments.

#include "capture/dialogs/dialog.h"

#include <functional>
#include <string>
#include <vector>

namespace capture {

class translatorDef;

namespace toolsid {
inline constexpr int formatList = 401;
inline constexpr int netlistExt = 301;
inline constexpr int ecoExt = 302;
inline constexpr int commandLine = 303;
} // namespace toolsid

// What the caller hands in and reads back after OK.
struct toolsExchange {
    std::string commandLine;                      // at most 1023 characters
    std::string formatName;                       // empty when none
    std::vector<translatorDef*>* tools = nullptr; // the formats offered, in table order
};

class mgrTools : public dlgMgr {
public:
    explicit mgrTools(const toolsExchange& record) : record_(record) {}
    int onInitDialog() override;
    int onButton(int id) override;
    int onCommandFirst(int id) override;
    int onCommand(int id, int code) override;
    const dialogTemplate& getTemplate() const override;

    const toolsExchange& record() const { return record_; }
    translatorDef* currentTool() const { return current_; }

    static constexpr size_t kExtLimit = 19;
    static constexpr size_t kCommandLimit = 1023;

private:
    void showTool();
    toolsExchange record_;
    translatorDef* current_ = nullptr;
};

// The Configure Layout Editor command: fills the record from the settings (LAYOUTFORMAT,
// WENDAROCMD), runs the dialog and, after OK, stores the choice in the settings and writes the
// settings file (the changed format entries too, through `saveFormats`). Answers the dialog's
// result (1 OK, 2 Cancel) or, when the settings could not be written, 0.
int configureLayoutEditor(std::vector<translatorDef*>& tools, const std::function<int()>& saveFormats);

} // namespace capture
