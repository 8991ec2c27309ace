#pragma once
// How the dispatcher reaches interactive editing: the handler of artwork mode and the handlers
// of the artwork tools (origin, drill chart, dimension, track, text, obstacle, error, measure,
// block), and the find command. Everything else goes on to the services installed before.

#include "pcb/commands.h"

namespace pcb {

class EditServices : public EngineServices {
public:
    explicit EditServices(EngineServices* next = nullptr) : next_(next) {}
    int modeCommand(int mode, int command) override;
    int toolCommand(int tool, int command) override;
    int routerAlloc() override { return next().routerAlloc(); }
    int checkSweepAlloc() override { return next().checkSweepAlloc(); }
    void startRouteSweep(int operation) override { next().startRouteSweep(operation); }
    void startCheckSweep(int kind) override { next().startCheckSweep(kind); }
    bool netNameDialog(std::string& name) override { return next().netNameDialog(name); }
    void freeViaRemoveDuplicates() override { next().freeViaRemoveDuplicates(); }
    void pourCacheClear() override { next().pourCacheClear(); }
    void drillDrawingUpdate() override { next().drillDrawingUpdate(); }
    void stackupSaveAs(const std::string& from, const std::string& to) override {
        next().stackupSaveAs(from, to);
    }
    int convertWorkspace(bool metric, int kind, bool nowMetric) override {
        return next().convertWorkspace(metric, kind, nowMetric);
    }
    int aperturesWriteList(std::string& path) override { return next().aperturesWriteList(path); }
    int aperturesReadList(const std::string& path) override { return next().aperturesReadList(path); }
    int pourRefillAll() override { return next().pourRefillAll(); }
    int pourDrcDiffReport(const std::string& design, const std::string& folder) override {
        return next().pourDrcDiffReport(design, folder);
    }
    int pourListingWrite(const std::string& design, const std::string& folder) override {
        return next().pourListingWrite(design, folder);
    }
    int tableCommand(int command, int32_t value) override;

    EngineServices& next() { return next_ ? *next_ : defaults_; }

private:
    EngineServices* next_;
    EngineServices defaults_;
};

// Installs the editing services over those installed now (on), or puts those back (off).
void installEditing(bool on = true);
// The services below editing (the defaults when editing is not installed).
EngineServices& editServicesNext();

// The handler of an artwork tool; 0 when the tool is not one of editing's or did not take the
// command.
int editToolCommand(int tool, int command);

} // namespace pcb
