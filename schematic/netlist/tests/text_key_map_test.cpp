// The writer's key map against the standard map: the first value of each key stays, keys of any
// length (the empty one too) are told apart, and the map grows past the size it was made for.
#include "capture/netlist/text_key_map.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>

namespace capture {
namespace {

TEST(TextKeyMap, KeepsTheFirstValueOfEveryKeyLikeAStandardMap) {
    std::mt19937 random(11);
    for (size_t expected : {size_t{0}, size_t{5000}}) {
        SCOPED_TRACE(expected);
        textKeyMap<int> map(expected);
        std::unordered_map<std::string, int> model;
        for (int i = 0; i < 20000; ++i) {
            // Short keys from a small alphabet repeat often; a few are long or empty.
            std::string key(random() % 7 == 0 ? 40 + random() % 30 : random() % 4, 'a');
            for (char& c : key)
                c = static_cast<char>('a' + random() % 3);
            if (i % 9 == 0)
                key += '\n' + std::to_string(random() % 500);
            const auto [value, added] = map.tryEmplace(key, i);
            const auto [known, fresh] = model.try_emplace(key, i);
            ASSERT_EQ(added, fresh) << key;
            ASSERT_EQ(*value, known->second) << key;
        }
        EXPECT_EQ(map.size(), model.size());
        EXPECT_GT(model.size(), 4000u); // the first map grew many times
    }
}

} // namespace
} // namespace capture
