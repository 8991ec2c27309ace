#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/ini_path.h"
#include "capture/profile_access.h"

#include "platform/paths.h"
#include "platform/profile.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

using namespace capture;

// The configuration file shipped in the data tree (TSN_HOME under test) loads cleanly, and a
// save with nothing changed leaves it as it is.
TEST(DefaultIni, ShippedFileLoadsAndSavesNothing) {
    std::string native = defaultIniNativePath();
    ASSERT_TRUE(std::filesystem::exists(native)) << native;
    std::string before = tsn::test::readFile(native);
    // Earlier tests of this process may have left items changed; none of that is to be saved.
    for (int i = 0; i < cfgRegistry::global().itemCount; ++i)
        cfgRegistry::global().items[i]->modified = 0;
    cfgRegistry::global().load(defaultIniPath().c_str(), "Brevane");
    EXPECT_STREQ(cfg::LAYOUTFORMAT.value, "TORVY");
    std::string lib = cfg::LIBPATH.value;
    EXPECT_EQ(lib.substr(lib.size() - 21), "Tessarine\\1.1\\library") << lib;
    EXPECT_EQ(cfgRegistry::global().save(), 0);
    EXPECT_EQ(tsn::test::readFile(native), before);
}

// An installation is never written: a changed setting goes to the user's copy of the shipped
// file, which every later reading then sees.
TEST(DefaultIni, ChangedSettingsGoToTheUsersFolderNotTheInstallation) {
    tsn::test::TempDir dir("foundation-ini-");
    tsn::test::ReadOnlyCopy install(tsn::test::installRoot(), dir / "install");
    tsn::test::ScopedEnv home("TSN_HOME", install.path().string());
    tsn::test::ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());
    const auto user = dir / "config" / "Tessarine" / "1.1" / "NimbCapture.ini";
    const std::string formatWas = cfg::LAYOUTFORMAT.c_str();

    cfgRegistry::global().load(defaultIniPath().c_str(), "Brevane");
    EXPECT_EQ(std::filesystem::path(defaultIniNativePath()), user);
    cfg::LAYOUTFORMAT.set("QUILLON");
    EXPECT_EQ(cfgRegistry::global().save(), 0);
    EXPECT_EQ(writeProfileString("Simulator", "Probe", "on", nullptr), 1);

    EXPECT_EQ(platform::profile::read(user, "Brevane", "LAYOUTFORMAT"), "QUILLON");
    EXPECT_EQ(platform::profile::read(user, "Simulator", "Probe"), "on");
    cfg::LAYOUTFORMAT.set("TORVY");
    cfgRegistry::global().load(defaultIniPath().c_str(), "Brevane");
    EXPECT_STREQ(cfg::LAYOUTFORMAT.value, "QUILLON");
    const std::string lib = cfg::LIBPATH.value;
    const std::string installed = platform::toStoredPath(install.path());
    EXPECT_EQ(lib.substr(0, installed.size()), installed) << "relative entries stay in the installation";
    EXPECT_EQ(install.changes(), std::vector<std::string>{});

    cfg::LAYOUTFORMAT.set(formatWas.c_str());
    for (int i = 0; i < cfgRegistry::global().itemCount; ++i)
        cfgRegistry::global().items[i]->modified = 0;
}
