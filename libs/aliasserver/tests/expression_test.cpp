// Output-variable expressions and netlist names translated through an alias object.

#include "alias_test_support.h"
#include "aliasserver/result_codes.h"

#include <gtest/gtest.h>

namespace aliasserver::testing {
namespace {

struct ExpressionCase {
    std::string expression;
    int32_t code;
    // Empty when the call must leave the result pointer null.
    std::optional<std::string> result;
};

class AliasServerExpressionTest : public ::testing::TestWithParam<ExpressionCase> {
protected:
    // The rows build on this: N5 and N6 stand for N00123 and N00124, and U1 is netlist part X1
    // with pin A on N1 and pin B on N2.
    static AliasPtr tables() {
        AliasPtr alias = makeAlias();
        alias->setMode(0);
        alias->addNodeAlias("N5", "N00123");
        alias->addNodeAlias("N6", "N00124");
        alias->addInstance("X1", "", "U1", {"A", "B"}, {"N1", "N2"}, "");
        return alias;
    }
};

TEST_P(AliasServerExpressionTest, Translates) {
    const ExpressionCase& c = GetParam();
    AliasPtr alias = tables();
    AliasString* result = nullptr;
    EXPECT_EQ(alias->translateExpression(c.expression, &result), c.code) << c.expression;
    // The string is released through the object that made it, so alias has to live until here.
    EXPECT_EQ(take(*alias, result), c.result) << c.expression;
}

// Voltages put nodes in brackets and parts without them: V(U1:A) style arguments become the pin's
// node, V(U1) the part X1. An unknown plain name passes through as a node, but an unknown pin
// fails. Currents need a known part: I(U1:B) becomes I2(X1) because B is the second pin, and the
// unknown pin Z is dropped, giving I(X1). Text without a proper pair of parentheses is an invalid
// argument, not a failed translation.
INSTANTIATE_TEST_SUITE_P(AliasServerExpressions, AliasServerExpressionTest,
                         ::testing::Values(ExpressionCase{"V(N5)", kNoError, "V([N00123])"},
                                           ExpressionCase{"  V( N5 , N6 )", kNoError, "V([N00123],[N00124])"},
                                           ExpressionCase{"VDB(N5)", kNoError, "VDB([N00123])"},
                                           ExpressionCase{"VM(U1:A)", kNoError, "VM([N1])"},
                                           ExpressionCase{"V(U1)", kNoError, "V(X1)"},
                                           ExpressionCase{"VB(u1)", kNoError, "VB(X1)"},
                                           ExpressionCase{"VCE(U1)", kNoError, "VCE(X1)"},
                                           ExpressionCase{"V(N7)", kNoError, "V([N7])"},
                                           ExpressionCase{"V(N5,N7)", kNoError, "V([N00123],[N7])"},
                                           ExpressionCase{"V(N5,U1:B)", kNoError, "V([N00123],[N2])"},
                                           ExpressionCase{"I(U1:B)", kNoError, "I2(X1)"},
                                           ExpressionCase{"IB(U1)", kNoError, "IB(X1)"},
                                           ExpressionCase{"I(U1:Z)", kNoError, "I(X1)"},
                                           ExpressionCase{"I(U9)", kCannotTranslate, std::nullopt},
                                           ExpressionCase{"V(U1:Z)", kCannotTranslate, std::nullopt},
                                           ExpressionCase{"V(A,U1:Z)", kCannotTranslate, std::nullopt},
                                           ExpressionCase{"V N5", kInvalidArgument, std::nullopt},
                                           ExpressionCase{"V(N5", kInvalidArgument, std::nullopt},
                                           ExpressionCase{")V(N5", kInvalidArgument, std::nullopt},
                                           ExpressionCase{"", kInvalidArgument, std::nullopt}));

TEST(AliasServerNormalizeName, ShortensNetlistNames) {
    AliasPtr alias = makeAlias();
    // A prefix up to the underscore is dropped only if something follows it, so "X_" stays. When
    // the name after the dot has the prefix, the result joins that whole name, the part before the
    // dot and the shortened name: "U1.X_U2" gives X_U2, U1 and U2.
    const std::pair<std::string, std::string> cases[] = {
        {"X_U1", "U1"}, {"R_R5", "R5"}, {"X_U1.N5", "U1.N5"},      {"N00123", "N00123"},
        {"X_", "X_"},   {"A", "A"},     {"U1.X_U2", "X_U2_U1_U2"}, {"N1.X_N2", "X_N2_N1_N2"},
    };
    for (const auto& [name, expected] : cases) {
        AliasString* result = nullptr;
        EXPECT_EQ(alias->normalizeName(name, &result), kNoError) << name;
        EXPECT_EQ(take(*alias, result), expected) << name;
    }
    AliasString* result = nullptr;
    EXPECT_EQ(alias->normalizeName("", &result), kInvalidArgument);
    // A valid name does not help when there is nowhere to put the result.
    EXPECT_EQ(alias->normalizeName("X_U1", nullptr), kInvalidArgument);
}

} // namespace
} // namespace aliasserver::testing
