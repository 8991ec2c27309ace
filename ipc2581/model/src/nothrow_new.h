#pragma once
// The data model's factories answer null, rather than throwing, when memory runs out.

#include <new>
#include <utility>

namespace IPC2581Structures {

template <class T, class... Args>
T* NewOrNull(Args&&... args) {
    return new (std::nothrow) T(std::forward<Args>(args)...);
}

} // namespace IPC2581Structures
