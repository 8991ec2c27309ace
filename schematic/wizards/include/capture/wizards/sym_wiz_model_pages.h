#pragma once
// The symbol wizard's model-library chain: symbols for the models of a simulation model
// library. Symbols for models of known device kinds are generated into a work library; the
// subcircuits are listed in groups with the same terminals and get generic rectangles; Finish
// moves the work library's symbols into the target symbol library and lists the model library
// in the simulator netlist's ".lib" lines.
//
//   model library -> symbol library -> create library / replace symbols -> subcircuits -> save

#include "capture/model_lib.h"
#include "capture/wizards/sym_wiz_state.h"
#include "capture/wizards/wizard.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace capture {

namespace symwizmodel {
inline constexpr int noSymbolsCreated = 28588;
inline constexpr int noSymbolsCaption = 28587;
inline constexpr int reallyBack = 28448;
inline constexpr int reallyBackCaption = 28449;
inline constexpr int pipeInParameter = 3022;
} // namespace symwizmodel

class mgrWizChooseModelLib : public mgrWiz {
public:
    explicit mgrWizChooseModelLib(symWizState* state);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    int checkNext() override;
    std::unique_ptr<mgrWizIf> nextPage() override;
    std::string modelPath;

private:
    symWizState* state_;
};

class mgrWizChooseSymLib : public mgrWiz {
public:
    mgrWizChooseSymLib(std::string modelPath, symWizState* state);
    ~mgrWizChooseSymLib() override;
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    int checkNext() override;
    std::unique_ptr<mgrWizIf> nextPage() override;
    std::string symbolPath, basePath, workPath;
    int baseChoice = 0; // 201 default symbols, 202 an existing library
    // The window's height when the advanced part is folded away (taken on first show), and
    // whether it is shown; the page comes back as it was left.
    int collapsedHeight = 0;
    int expanded = 0;

private:
    void showAdvanced(bool on);
    void chooseBase(int id);
    std::string modelPath_;
    std::unique_ptr<modLib> index_;
    symWizState* state_;
};

// The generation shared by the create-library and replace pages.
class mgrWizDoAutoGen : public mgrWiz {
public:
    mgrWizDoAutoGen(modLib* index, std::string workPath, std::string symbolPath, std::string basePath);
    // Symbols for the models of known kinds, written into a fresh work library.
    void generate();
    int choice = 0; // 201 yes, 202 no

protected:
    modLib* index_;
    std::string workPath_, symbolPath_, basePath_;
};

class mgrWizCreateNewSLB : public mgrWizDoAutoGen {
public:
    using mgrWizDoAutoGen::mgrWizDoAutoGen;
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    std::unique_ptr<mgrWizIf> nextPage() override;
};

class mgrWizOverWriteSym : public mgrWizDoAutoGen {
public:
    using mgrWizDoAutoGen::mgrWizDoAutoGen;
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    std::unique_ptr<mgrWizIf> nextPage() override;
    int generatedCount = 0, sameNames = 0;
};

// The subcircuits of a model library in groups with the same terminal names in the same order.
struct subcktGroup {
    std::vector<std::string> terminals; // optional ones as "name=value"
    std::vector<std::string> names;
    int optionalCount = 0; // of the terminals, those after "OPTIONAL:" (they end the list)
};
// Groups by increasing pin count, each pin layout once, its subcircuits in the order of the
// library's header list (the first read, then the others from the last back).
std::vector<subcktGroup> groupSubcircuits(const std::string& modelPath);
// The same, split into the subcircuits whose names (ignoring case) are not among the known
// ones and those whose names are.
struct subcktGroupLists {
    std::vector<subcktGroup> without, with;
};
subcktGroupLists groupSubcircuits(const std::string& modelPath, const std::vector<std::string>& known);
// The names and aliases of a symbol library's symbols; none when it cannot be read.
std::vector<std::string> symbolNamesOf(const std::string& libraryPath);

class mgrWizCrSubcktSym : public mgrWiz {
public:
    mgrWizCrSubcktSym(modLib* index, std::string workPath, std::string symbolPath);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    int onButton(int id) override;
    int checkBack() override;
    std::unique_ptr<mgrWizIf> nextPage() override;
    // The groups of the two lists: without symbols (401) and with them (402).
    std::vector<subcktGroup> without, with;

private:
    void buildLists();
    void click(int list, int row);
    std::vector<std::string> selectedNames() const;
    void updateButtons();
    modLib* index_;
    std::string workPath_, symbolPath_;
    std::vector<int> seen_[2]; // the selections of the two lists as last seen
};

// The description page that ends a sub-wizard: the symbol made for the group and its text.
class mgrWizSymbolDesc : public mgrWiz {
public:
    mgrWizSymbolDesc(std::unique_ptr<symdef>* symbol, int backEnabled);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int checkNext() override;
    int isLastPage() override { return 1; }
    std::unique_ptr<mgrWizIf> nextPage() override { return nullptr; }

private:
    std::unique_ptr<symdef>* symbol_;
    int back_;
};

// Symbols shaped as rectangles for a group of subcircuits: Finish writes one per subcircuit
// into the work library.
class genericSubWiz : public wizMgr {
public:
    genericSubWiz(std::vector<std::string> names, modLib* index, std::string workPath);
    std::unique_ptr<mgrWizIf> firstPage() override;
    void onFinish() override;
    void onCancel() override { symbol.reset(); }
    std::unique_ptr<symdef> symbol;

protected:
    std::vector<std::string> names_;
    modLib* index_;
    std::string workPath_;
};

// Told the symbol library the save page has written: the program configures it and brings
// what holds the library up to date. Empty: nobody is told.
std::function<void(const std::string& libraryPath)>& modelSymbolsSavedHook();

class mgrWizSaveSymLib : public mgrWiz {
public:
    mgrWizSaveSymLib(modLib* index, std::string workPath, std::string symbolPath);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int checkFinish() override;
    int isLastPage() override { return 1; }
    std::unique_ptr<mgrWizIf> nextPage() override { return nullptr; }
    // 0 when the target library was written.
    int saved = -1;

private:
    modLib* index_;
    std::string workPath_, symbolPath_;
};

// The simulator netlist's lines (LINE1, LINE2, ... of "ZUDUZI NETLIST") with the model
// library listed in a ".lib" line: the lines as they are when it is there already, else with it
// in the first line after the ".lib" lines that is empty or a ".lib" line.
std::vector<std::string> withModelLibraryLine(std::vector<std::string> lines, const std::string& modelPath);
// Reads, extends and writes back the configuration's lines; false when a line cannot be written.
bool configureModelLibrary(const std::string& modelPath);

} // namespace capture
