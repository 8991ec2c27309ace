#pragma once
// A copy of the flow's board opened through the headless engine host, with a program home of
// the test's own (its NimbPCB.ini has a DXF section in inches).
#include "pcb/engine_host.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace dialogstest {

class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::filesystem::path board() const { return dir / "flow.qel"; }
    // The board copied and opened: the flow's board, or the one with its parts placed.
    virtual const char* source() const { return TSN_FLOW_BOARD; }

    tsn::test::TempDir dir{"layout-dialogs-"};
    std::unique_ptr<pcb::EngineHost> engine;

private:
    std::string oldHome_;
    bool hadHome_ = false;
    std::optional<tsn::test::ScopedEnv> config_; // the fixture's settings are the user's own
};

} // namespace dialogstest
