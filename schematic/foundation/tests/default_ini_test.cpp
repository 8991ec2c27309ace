#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/ini_path.h"

#include "test_support.h"

#include <gtest/gtest.h>

using namespace capture;

// The configuration file shipped in the data tree (TSN_HOME under test) loads cleanly, and a
// save with nothing changed leaves it as it is.
TEST(DefaultIni, ShippedFileLoadsAndSavesNothing) {
    std::string native = defaultIniNativePath();
    ASSERT_TRUE(std::filesystem::exists(native)) << native;
    std::string before = capture::testing::readAll(native);
    cfgRegistry::global().load(defaultIniPath(), "Brevane");
    EXPECT_STREQ(cfg::LAYOUTFORMAT.value, "PADS");
    EXPECT_EQ(cfg::GRIDSIZE.value, 10);
    std::string lib = cfg::LIBPATH.value;
    EXPECT_EQ(lib.substr(lib.size() - 21), "Tessarine\\1.1\\library") << lib;
    EXPECT_EQ(cfgRegistry::global().save(), 0);
    EXPECT_EQ(capture::testing::readAll(native), before);
}
