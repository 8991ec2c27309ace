#pragma once
// The flow's board copied to a temporary folder and opened through the headless engine host,
// with NimbPCB.ini of the test's own, and the scripted dialog host.
#include "pcb/dialogs/layout_dialog.h"
#include "pcb/engine_host.h"
#include "pcb/preferences.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <memory>

namespace settingstest {

class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string ini() const;

    tsn::test::TempDir dir{"layout-settings-"};
    std::unique_ptr<pcb::EngineHost> engine;
    pcb::dialogs::ScriptedLayoutDialogHost host;

private:
    pcb::Preferences saved_;
};

} // namespace settingstest
