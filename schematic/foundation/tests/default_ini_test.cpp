#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/ini_path.h"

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
