// The faces the fonts of designs are drawn with: each name maps to the face the system's font
// configuration gives for it (as fontconfig's own fc-match reads the configuration), silently;
// only a name the configuration knows nothing of is logged, once.
#include "graphics/device_context.h"

#include "platform/log.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(FontFaces, DesignFontsTakeTheFacesTheSystemConfigurationGives) {
    TSN_REQUIRE_TOOL("fc-match");
    std::vector<std::string> logged;
    platform::LogSink was = platform::setLogSink([&](std::string_view line) { logged.emplace_back(line); });
    struct {
        const char* name;
        bool logged;
    } cases[] = {
        {"Arial", false},           // a sans face by the configuration's aliases
        {"Courier New", false},     // a monospaced one
        {"Times New Roman", false}, // a serif one
        {"DejaVu Sans", false},     // installed: itself
        {"Qwzx Nonesuch", true},    // known to nobody
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        const auto fcMatch = tsn::test::runTool({"fc-match", "-f", "%{family[0]}", c.name});
        ASSERT_EQ(fcMatch.exitCode, 0) << fcMatch.output;
        EXPECT_EQ(capture::resolveFontFace(c.name), fcMatch.output);
        EXPECT_EQ(logged.size(), c.logged ? 1u : 0u) << (logged.empty() ? "" : logged.front());
        EXPECT_EQ(capture::resolveFontFace(c.name), fcMatch.output);
    }
    logged.clear();
    capture::resolveFontFace("Qwzx Nonesuch");
    EXPECT_TRUE(logged.empty()) << "logged once";
    platform::setLogSink(was);
}

} // namespace
