#pragma once
// The error entries of a message sink as one text, a line each, for the interchange tests.

#include "interchange/message_sink.h"

#include <string>

namespace interchange_test {

inline std::string errorText(const interchange::MessageSink& sink) {
    std::string s;
    for (const auto& [key, message] : sink.entries())
        if (key >= interchange::FirstErrorKey)
            s += message + "\n";
    return s;
}

} // namespace interchange_test
