#pragma once
// A converter prepared once per test program, a temporary folder and a sink, for the conversion
// tests; `convert` writes a text as a .min file and converts it.

#include "interchange/converter.h"

#include "boarddb/database.h"

#include "tsn_test/support.h"

#include "sink_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace interchange_test {

class ConversionFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static const bool bound = DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "interchange_tests") == 1;
        ASSERT_TRUE(bound);
    }
    tsn::test::TempDir dir{"tsn-min-"};
    interchange::MessageSink sink;
    interchange::Converter& converter() {
        static interchange::Converter c;
        return c;
    }
    std::string errors() const { return errorText(sink); }
    // Converts `text` written as `name`; the library's path in `out`.
    bool convert(const std::string& text, std::string& out, const char* name = "design.min") {
        sink.clear();
        if (!converter().InitConverter(sink))
            return false;
        const std::filesystem::path input = dir / name;
        tsn::test::writeFile(input, text);
        out = input.string();
        return converter().ConvertMinFile(out);
    }
    // What a reader script of this folder prints for the file.
    std::string read(const char* script, const std::string& path) {
        const tsn::test::ToolResult r =
            tsn::test::runTool({tsn::test::pythonProgram(), (tsn::test::sourceDir() / script).string(), path});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return r.output;
    }
};

} // namespace interchange_test
