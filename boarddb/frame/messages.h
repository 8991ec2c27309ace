#pragma once
// The catalogue messages that the library's code uses, each with the types of the arguments
// its text formats. The catalogue's source (data/layout/messages.txt) declares the same
// conversions; a test checks that every message here exists there and that they agree.

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace boarddb {

template <class T> constexpr char conversionClass() {
    if constexpr (std::is_same_v<T, const char*>)
        return 's';
    else if constexpr (std::is_floating_point_v<T>)
        return 'f';
    else {
        static_assert(std::is_integral_v<T>, "catalogue arguments are integers, doubles or texts");
        return 'd';
    }
}

template <class... A> struct Msg {
    int32_t number;
    // The argument classes: "d" integer, "f" double, "s" text; "-" when the text takes none.
    static std::string signature() {
        std::string s{conversionClass<A>()...};
        return s.empty() ? "-" : s;
    }
};

// name, number, argument types
#define BOARDDB_MESSAGE_LIST(X)                                                                              \
    X(kMsgLogReset, 21082)                                                                                   \
    X(kMsgRecoverySaved, 21086, const char*)                                                                 \
    X(kMsgRecoveryFailed, 21087, const char*)                                                                \
    X(kMsgJumperRepair, 21360, int32_t, const char*)

#define BOARDDB_DECLARE_MESSAGE(name, number, ...) inline constexpr Msg<__VA_ARGS__> name{number};
BOARDDB_MESSAGE_LIST(BOARDDB_DECLARE_MESSAGE)
#undef BOARDDB_DECLARE_MESSAGE

// The message's text formatted with its arguments (argument types fixed by the message).
std::string langFormatText(int32_t number, ...);
template <class... A> std::string langFormat(Msg<A...> message, std::type_identity_t<A>... args) {
    return langFormatText(message.number, args...);
}

} // namespace boarddb
