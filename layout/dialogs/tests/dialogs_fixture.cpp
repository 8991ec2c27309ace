/*
 * Prepares a private program home and a copy of the board for each test, opens the copy in a
 * headless engine, and undoes this afterwards. The environment is changed before the engine is
 * created. TearDown destroys the engine first and then restores the old settings.
 */
#include "dialogs_fixture.h"

#include "bind_boarddb.h"

#include "pcb/dialogs/print_plot.h"
#include "pcb/program_ini.h"

#include <cstdlib>

namespace dialogstest {

namespace fs = std::filesystem;

void BoardFixture::SetUp() {
    ASSERT_TRUE(bindBoardDbOnce());
    // An unset variable is remembered apart from an empty one, so TearDown can remove it instead
    // of leaving it empty.
    const char* home = std::getenv("TSN_HOME");
    hadHome_ = home != nullptr;
    oldHome_ = home ? home : "";
    const fs::path ini = dir / "home" / "Tessarine" / "1.1" / "NimbPCB.ini";
    tsn::test::writeFile(ini, "[DXF]\nUNITS=IN\n");
    setenv("TSN_HOME", (dir / "home").c_str(), 1);
    config_.emplace("XDG_CONFIG_HOME", (dir / "home").string());
    fs::copy_file(source(), board(), fs::copy_options::overwrite_existing);
    engine = std::make_unique<pcb::EngineHost>();
    ASSERT_EQ(engine->open(board().string()), 1) << engine->lastMessage();
    pcb::dialogs::printPlotResetPending() = true;
    pcb::setProgramIniPath(dir / "NimbPCB.ini");
}

void BoardFixture::TearDown() {
    engine.reset();
    pcb::setProgramIniPath({});
    config_.reset();
    if (hadHome_)
        setenv("TSN_HOME", oldHome_.c_str(), 1);
    else
        unsetenv("TSN_HOME");
}

} // namespace dialogstest
