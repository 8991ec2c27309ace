#pragma once
// Lists and pointers that own what they point to.
//
// The records keep their variable-length contents (poly steps, pads, pins, glyphs ...) as
// lists of pointers: VectorPointers owns its elements from the moment they are appended and
// releases them in DeleteAll and its destructor. Shapes follow one ownership rule: a shape with
// a name and a kind other than 0 is a dictionary entry, which a holder refers to and never
// deletes; any other shape belongs to its holder. A copy of a list or of a held pointer is
// deep: it clones what it owns and shares only dictionary entries, so that no element is ever
// released twice.

#include "ipc2581/export_macro.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace IPC2581Structures {

class Shape;

// The shape ownership rule.
IPCEXCHANGE_API bool IsHolderOwnedShape(const Shape* shape);
// Deletes the shape unless it is a dictionary entry.
IPCEXCHANGE_API void ReleaseHeldShape(Shape* shape);
// A copy of the shape for a new holder: a clone when the holder owns it, else the same entry.
IPCEXCHANGE_API Shape* CopyHeldShape(const Shape* shape);

template <class T>
struct OwnedElementTraits {
    static void Release(T* element) { delete element; }
    static T* Copy(const T* element) {
        if constexpr (requires { element->Clone(); })
            return element->Clone();
        else
            return new T(*element);
    }
};

struct HeldShapeTraits {
    static void Release(Shape* shape) { ReleaseHeldShape(shape); }
    static Shape* Copy(const Shape* shape) { return CopyHeldShape(shape); }
};

template <class T, class Traits = OwnedElementTraits<T>>
class VectorPointers {
public:
    using value_type = T*;
    using size_type = std::size_t;
    using iterator = typename std::vector<T*>::iterator;
    using const_iterator = typename std::vector<T*>::const_iterator;
    using reverse_iterator = typename std::vector<T*>::reverse_iterator;
    using const_reverse_iterator = typename std::vector<T*>::const_reverse_iterator;

    VectorPointers() = default;
    VectorPointers(const VectorPointers& other) { copyElementsOf(other); }
    VectorPointers(VectorPointers&& other) noexcept : items_(std::move(other.items_)) { other.items_.clear(); }
    VectorPointers& operator=(const VectorPointers& other) {
        if (this != &other) {
            VectorPointers copy(other);
            DeleteAll();
            items_.swap(copy.items_);
        }
        return *this;
    }
    VectorPointers& operator=(VectorPointers&& other) noexcept {
        if (this != &other) {
            DeleteAll();
            items_.swap(other.items_);
        }
        return *this;
    }
    ~VectorPointers() { DeleteAll(); }

    // Releases every non-null element and empties the list (its storage stays allocated).
    void DeleteAll() {
        for (T* element : items_)
            if (element)
                Traits::Release(element);
        items_.clear();
    }

    // The operations of a sequence of pointers; removing pointers never releases the elements.
    void push_back(T* element) { items_.push_back(element); }
    void pop_back() { items_.pop_back(); }
    iterator insert(const_iterator position, T* element) { return items_.insert(position, element); }
    iterator erase(const_iterator position) { return items_.erase(position); }
    iterator erase(const_iterator first, const_iterator last) { return items_.erase(first, last); }
    size_type size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    T*& operator[](size_type i) { return items_[i]; }
    T* operator[](size_type i) const { return items_[i]; }
    T*& at(size_type i) { return items_.at(i); }
    T* at(size_type i) const { return items_.at(i); }
    T*& front() { return items_.front(); }
    T* front() const { return items_.front(); }
    T*& back() { return items_.back(); }
    T* back() const { return items_.back(); }
    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    reverse_iterator rbegin() { return items_.rbegin(); }
    reverse_iterator rend() { return items_.rend(); }
    const_reverse_iterator rbegin() const { return items_.rbegin(); }
    const_reverse_iterator rend() const { return items_.rend(); }
    void reserve(size_type n) { items_.reserve(n); }
    void resize(size_type n) { items_.resize(n, nullptr); }
    void clear() { items_.clear(); }
    void swap(VectorPointers& other) noexcept { items_.swap(other.items_); }

private:
    void copyElementsOf(const VectorPointers& other) {
        items_.reserve(other.items_.size());
        try {
            for (const T* element : other.items_)
                items_.push_back(element ? Traits::Copy(element) : nullptr);
        } catch (...) {
            DeleteAll();
            throw;
        }
    }

    std::vector<T*> items_;
};

using VectorShapes = VectorPointers<Shape, HeldShapeTraits>;

// One object owned through a pointer (a padstack's hole, a contour's outline); copies clone it.
template <class T>
class OwnedPtr {
public:
    OwnedPtr() = default;
    OwnedPtr(T* object) : object_(object) {}
    OwnedPtr(const OwnedPtr& other) : object_(other.object_ ? OwnedElementTraits<T>::Copy(other.object_) : nullptr) {}
    OwnedPtr(OwnedPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    OwnedPtr& operator=(const OwnedPtr& other) {
        if (this != &other)
            reset(other.object_ ? OwnedElementTraits<T>::Copy(other.object_) : nullptr);
        return *this;
    }
    OwnedPtr& operator=(OwnedPtr&& other) noexcept {
        if (this != &other)
            reset(std::exchange(other.object_, nullptr));
        return *this;
    }
    OwnedPtr& operator=(T* object) {
        reset(object);
        return *this;
    }
    ~OwnedPtr() { reset(); }

    void reset(T* object = nullptr) {
        if (object == object_)
            return;
        T* old = std::exchange(object_, object);
        if (old)
            OwnedElementTraits<T>::Release(old);
    }
    T* release() { return std::exchange(object_, nullptr); }
    T* get() const { return object_; }
    operator T*() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }

private:
    T* object_ = nullptr;
};

// A record's feature: a shape held under the ownership rule.
class IPCEXCHANGE_API FeatureShape {
public:
    FeatureShape() = default;
    FeatureShape(Shape* shape) : shape_(shape) {}
    FeatureShape(const FeatureShape& other) : shape_(other.shape_ ? CopyHeldShape(other.shape_) : nullptr) {}
    FeatureShape(FeatureShape&& other) noexcept : shape_(std::exchange(other.shape_, nullptr)) {}
    FeatureShape& operator=(const FeatureShape& other) {
        if (this != &other)
            reset(other.shape_ ? CopyHeldShape(other.shape_) : nullptr);
        return *this;
    }
    FeatureShape& operator=(FeatureShape&& other) noexcept {
        if (this != &other)
            reset(std::exchange(other.shape_, nullptr));
        return *this;
    }
    FeatureShape& operator=(Shape* shape) {
        reset(shape);
        return *this;
    }
    ~FeatureShape() { reset(); }

    void reset(Shape* shape = nullptr) {
        if (shape == shape_)
            return;
        Shape* old = std::exchange(shape_, shape);
        if (old)
            ReleaseHeldShape(old);
    }
    Shape* release() { return std::exchange(shape_, nullptr); }
    Shape* get() const { return shape_; }
    operator Shape*() const { return shape_; }
    Shape* operator->() const { return shape_; }
    Shape& operator*() const { return *shape_; }

private:
    Shape* shape_ = nullptr;
};

} // namespace IPC2581Structures
