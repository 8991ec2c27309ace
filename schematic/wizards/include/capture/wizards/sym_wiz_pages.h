#pragma once
// The pages of the symbol creation wizard's from-scratch chain: start, new symbol, body
// shape, pin entry (basic and advanced), pin review with the package step, symbol library and
// the finished page; the change-pins dialog the pin pages open; and the wizard itself, which
// writes the symbol into its library on Finish.
//
//   start -> new symbol -> shape -> pins (basic, or advanced in its place) -> review
//         -> library -> finished

#include "capture/symlib.h"
#include "capture/wizards/sym_wiz_pins.h"
#include "capture/wizards/wizard.h"

#include <memory>
#include <string>
#include <vector>

namespace capture {

class mgrWizPartWiz : public mgrWiz {
public:
    explicit mgrWizPartWiz(symWizState* state);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    std::unique_ptr<mgrWizIf> nextPage() override;
    int choice = 0; // 201 from a model library, 202 from scratch

private:
    void showDescription();
    symWizState* state_;
};

class mgrWizNewSym : public mgrWiz {
public:
    explicit mgrWizNewSym(symWizState* state);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    // Checks the name and gives the symbol its name and description.
    int checkNext() override;
    std::unique_ptr<mgrWizIf> nextPage() override;

private:
    symWizState* state_;
};

class mgrWizSelShape : public mgrWiz {
public:
    explicit mgrWizSelShape(symWizState* state);
    ~mgrWizSelShape() override;
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    // Gives the symbol the chosen body.
    int checkNext() override;
    std::unique_ptr<mgrWizIf> nextPage() override;
    // The shape chosen now (radio buttons) and the shape selected in the list.
    int chosenShape() const;
    std::string selectedShapeName() const;
    symlib* shapes() const { return shapes_.get(); }
    // What the picture shows for the choice made now: a rectangle of the body's proportions,
    // the selected shape's graphics without its pins, or nothing ("Other" with no selection).
    const symdef* preview() const { return preview_.get(); }

private:
    int loadShapes();
    void applyChoice();
    void showPreview();
    symWizState* state_;
    std::unique_ptr<symlib> shapes_;
    std::unique_ptr<symdef> preview_;
};

class mgrWizAddPins : public mgrWiz {
public:
    mgrWizAddPins(symWizState* state, int advanced);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    int onButton(int id) override;
    int checkNext() override;
    std::unique_ptr<mgrWizIf> nextPage() override;
    int replacesCurrent() override { return advanced_; }

    // The pins of a side's list (1 left, 4 top, 3 right, 2 bottom) in row order.
    const std::vector<pindef*>& rows(int side) const;
    int currentSide() const;

private:
    void addPins();
    void deleteSelected();
    void insertSpace();
    void changeSelected();
    void moveVertically(int delta);
    void moveToSide(int delta);
    void setCurrentSide(int side);
    void rebuildList(int side, const std::vector<int>& selected);
    void renumber(int side);
    void relayout();
    std::vector<int> selectedRows(int side) const;
    std::string rowText(const pindef& pin) const;

    symWizState* state_;
    int advanced_;
    int addMultiple_ = 0;
    std::string spaceText_;
    std::vector<pindef*> rows_[5];
};

// "Change Pins": the attributes of several pins at once. Changes go into the symbol's own pins
// at Apply; Cancel puts back the state of the last Apply (or of the opening).
class mgrWizChgPins : public dlgMgr {
public:
    mgrWizChgPins(std::vector<pindef*> pins, symdef* symbol);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    // 0 when the changes were applied; else the message number of the refusal.
    int apply();

private:
    struct saved {
        std::unique_ptr<pindef> pin;
        std::string name;
        bool hadNet = false;
        std::string net;
    };
    void refresh();
    void restore();
    void remember();
    std::string rowText(const pindef& p) const;
    std::vector<int> chosenPins() const;

    std::vector<pindef*> pins_;
    std::vector<saved> saved_;
    symdef* symbol_;
};

class mgrWizReviewPins : public mgrWiz {
public:
    explicit mgrWizReviewPins(symWizState* state);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    int onButton(int id) override;
    // Refuses while two pins share a name or a number.
    int checkNext() override;
    std::unique_ptr<mgrWizIf> nextPage() override;
    // The pin of each row.
    const std::vector<pindef*>& rowPins() const { return rowPins_; }

private:
    void fill(const std::vector<int>& selected);
    int checkDuplicates();
    void changeSelected();
    symWizState* state_;
    std::vector<pindef*> rowPins_;
};

struct pkgWizState;

// The package step: the package wizard embedded on the symbol's package (one gate of the
// symbol's pins made when the package is not the symbol's), its pins fixed by the symbol. The
// space pins leave the symbol while it runs; Back out of its first page puts the symbol's pins
// back as they were, Next out of its last (or Finish) keeps the package for the library.
class mgrWizPkgWiz : public mgrEmbeddedWiz {
public:
    explicit mgrWizPkgWiz(symWizState* state);
    ~mgrWizPkgWiz() override;
    const dialogTemplate& getTemplate() const override;
    std::unique_ptr<wizMgr> createSubWizard() override;
    int onSubWizardResult(int outcome) override;
    std::unique_ptr<mgrWizIf> nextPage() override;

private:
    symWizState* state_;
    pindefArray savedPins_;
    std::unique_ptr<pkgWizState> package_;
};

// Gives the symbol a package definition: a fresh single-gate "DIP14" package named after the
// symbol when the state has none of that name, else the state's package brought in line with
// the symbol's pins.
void prepareWizardPackage(symWizState& state);

class mgrWizSetupLibrary : public mgrWiz {
public:
    explicit mgrWizSetupLibrary(symWizState* state);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int checkNext() override;
    std::unique_ptr<mgrWizIf> nextPage() override;
    // The library path check: 0 and the completed path in the state, else the message shown.
    int checkLibrary();

private:
    symWizState* state_;
};

class mgrWizFinish : public mgrWiz {
public:
    mgrWizFinish(std::string templateName, int help);
    const dialogTemplate& getTemplate() const override { return tmpl_; }
    std::unique_ptr<mgrWizIf> nextPage() override { return nullptr; }
    int isLastPage() override { return 1; }
    int onInitDialog() override;

private:
    dialogTemplate tmpl_;
};

// The symbol creation wizard. Finish writes the symbol into the chosen library.
class symCreateWiz : public wizMgr {
public:
    symCreateWiz();
    // The pages hold the state: they end while it stands.
    ~symCreateWiz() override { closePages(); }
    std::unique_ptr<mgrWizIf> firstPage() override;
    void onFinish() override;
    symWizState state;
    // The result of the write at Finish (0 when written) and its message.
    int stored = -1;
    // The package's store (into the library's ".plb"): 0, -1 when there was none to store.
    int packageStored = -1;
    std::string message;
};

} // namespace capture
