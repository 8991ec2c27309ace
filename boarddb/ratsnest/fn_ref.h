// A non-owning reference to a callable, for the rules that the reconnect engine's tree queries
// call on every object they offer. Cheaper than std::function and never allocates; the callable
// must outlive the call that receives the reference.
#pragma once

#include <type_traits>
#include <utility>

namespace boarddb::rats {

template <class Sig> class FnRef;

template <class R, class... A> class FnRef<R(A...)> {
public:
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FnRef>>>
    FnRef(F&& f) // NOLINT: implicit by design, like a function pointer
        : obj_(const_cast<void*>(static_cast<const void*>(&f))), call_([](void* o, A... a) -> R {
              return (*static_cast<std::remove_reference_t<F>*>(o))(std::forward<A>(a)...);
          }) {}
    R operator()(A... a) const { return call_(obj_, std::forward<A>(a)...); }

private:
    void* obj_;
    R (*call_)(void*, A...);
};

} // namespace boarddb::rats
