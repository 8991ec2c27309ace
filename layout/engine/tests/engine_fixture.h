#pragma once
// A fresh, initialised design in BoardDb for each test, with BoardDb bound once per process,
// the headless host reset and the program INI in the test's own folder.

#include "pcb/host.h"
#include "pcb/program_ini.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/layers.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace pcbtest {

inline void bindBoardDbOnce() {
    static const bool bound = [] {
        static tsn::test::TempDir work("pcb-engine-work-");
        SetWorkFolder(work.path().c_str());
        ParseArgs("");
        return DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "engine tests") == 1;
    }();
    ASSERT_TRUE(bound);
}

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        bindBoardDbOnce();
        CreateDatabase("engine.qel");
        DbRec h;
        DbGet(&h);
        h.viaPadstackCount = 2; // the generated boards define two via padstacks
        h.padstackCount = 2;
        DbPut(&h);
        DbInit();
        for (int i = 0; i < layers; ++i)
            LevCreate();
        pcb::headlessHost() = pcb::HeadlessHost();
        pcb::setHost(nullptr);
        std::memset(Flags, 0, 26);
        pcb::setProgramIniPath(ini());
    }
    void TearDown() override {
        pcb::setProgramIniPath({});
        DeleteActiveDatabase();
    }
    std::filesystem::path ini() const { return dir / "NimbPCB.ini"; }
    void setBatch(bool on) { Flags['b' - 'a'] = on ? 1 : 0; }

    int layers = 2;
    tsn::test::TempDir dir{"pcb-engine-"};
};

} // namespace pcbtest
