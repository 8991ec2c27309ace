#include "capture/simulation/analysis_set.h"
#include "capture/message_log.h"
#include <gtest/gtest.h>
namespace capture { namespace {
TEST(AnalysisSet, Placeholder) { analysisSet a; EXPECT_TRUE(a.sectionLines().empty()); }
} }
