/*
 * Reads the database header without creating a database and expects template values.
 */
#include "boarddb/database.h"

#include <gtest/gtest.h>

TEST(FrameDesignHeader, TemplateWithoutActiveDatabase) {
    DbRec rec;
    DbGet(&rec);
    EXPECT_STREQ(rec.name, "Unnamed");
    EXPECT_EQ(rec.resolution, 60);
}
