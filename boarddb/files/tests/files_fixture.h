// A bound library with a fresh design per test, a folder of its own for the files a test
// writes, and the builder of a design that holds every record kind the library keeps.
#pragma once

#include "boarddb/record_field.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace files_test {

using namespace boarddb;

class FilesDb : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string path(const std::string& name) const { return (dir_.path() / name).string(); }

    tsn::test::TempDir dir_{"tsn-files-", true};
};

// A fatal error's exit for death tests: the host callback prints "fatal <code>".
#define EXPECT_FATAL(statement, code)                                                                        \
    EXPECT_EXIT(statement, ::testing::ExitedWithCode(6), "fatal " + std::to_string(code) + "\n")

// The design built by buildDesign: every kind the library keeps, with the drill list and
// library names of the header, a package without pins, private footprints, an arc corner,
// attributes in a known order and an extended record with names.
void buildDesign();
// The attribute values of the design in the order the attribute search lists them.
std::vector<std::string> attributeValues();

// The library's work folder during the running test, and its layout.log.
std::filesystem::path workFolder();
std::string layoutLog();

// The whole file.
std::string fileBytes(const std::string& path);
// The names of the open databases' active design and its record counts, for "unchanged" checks.
std::string designSummary();

// The record of an object as the generic get reads it, in its own size.
std::vector<uint8_t> fetch(int32_t kind, int32_t id);
std::string nameText(int32_t id);

} // namespace files_test
