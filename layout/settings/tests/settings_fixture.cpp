/*
 * Gives each settings test a private copy of the board, opened in its own engine, and a private
 * ini path. The shared preferences are saved before the engine opens and put back after it is
 * gone.
 */
#include "settings_fixture.h"

#include "pcb/program_ini.h"

#include <algorithm>
#include <filesystem>

namespace settingstest {

void SettingsFixture::SetUp() {
    saved_ = pcb::preferences();
    const std::filesystem::path board = dir / "flow.qel";
    std::filesystem::copy_file(TSN_FLOW_BOARD, board);
    engine = std::make_unique<pcb::EngineHost>();
    ASSERT_EQ(engine->open(board.string()), 1) << engine->lastMessage();
    pcb::setProgramIniPath(dir / "NimbPCB.ini");
}

void SettingsFixture::TearDown() {
    engine.reset();
    pcb::setProgramIniPath({});
    pcb::preferences() = saved_;
}

std::string SettingsFixture::ini() const {
    if (!std::filesystem::exists(dir / "NimbPCB.ini"))
        return {};
    std::string text = tsn::test::readFile(dir / "NimbPCB.ini");
    // Carriage returns are dropped so tests can match lines ending in a plain newline.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

} // namespace settingstest
