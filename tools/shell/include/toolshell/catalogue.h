#pragma once
// Texts of the layout message catalogue (LAYOUT.CTL) as the tools use them: each message is
// declared once with the types of the arguments its text formats, so a call cannot pass other
// ones. The catalogue's source, data/layout/messages.txt, declares the same conversions; the
// tools' tests check that the two agree.

#include <cstdint>
#include <string>
#include <type_traits>

namespace toolshell {

template <class T> constexpr char catalogueArgumentClass() {
    if constexpr (std::is_same_v<T, const char*>)
        return 's';
    else if constexpr (std::is_floating_point_v<T>)
        return 'f';
    else {
        static_assert(std::is_same_v<T, int32_t>, "catalogue arguments are int32_t, double or texts");
        return 'd';
    }
}

template <class... A> struct CatalogueMessage {
    int32_t number;
    // "d" integer, "f" double, "s" text per argument; "-" when the text takes none.
    static std::string signature() {
        std::string s{catalogueArgumentClass<A>()...};
        return s.empty() ? "-" : s;
    }
};

// The text of message `number` formatted with the arguments that follow (at most 511
// characters); "Msg #N (undefined)" when the catalogue lacks it.
std::string catalogueFormat(int32_t number, ...);

template <class... A>
std::string catalogueText(CatalogueMessage<A...> message, std::type_identity_t<A>... args) {
    return catalogueFormat(message.number, args...);
}

} // namespace toolshell
