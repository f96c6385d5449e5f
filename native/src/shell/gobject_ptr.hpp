#pragma once
// Ownership of GObject references in C++ scope.

#include <glib-object.h>

#include <memory>

namespace vortak::shell {

struct GObjectUnref {
    void operator()(gpointer object) const noexcept { g_object_unref(object); }
};

// Owns one reference.
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes over a reference that the caller already owns (a "transfer full" result).
template <typename T>
GObjectPtr<T> adopt(T* object) noexcept {
    return GObjectPtr<T>(object);
}

// Adds a reference of its own.
template <typename T>
GObjectPtr<T> retain(T* object) noexcept {
    return GObjectPtr<T>(object ? static_cast<T*>(g_object_ref(object)) : nullptr);
}

// A weak reference: does not keep the object alive and reads as null once it
// is gone. Touch it on the main thread only, like the object it points to.
template <typename T>
class WeakRef {
public:
    explicit WeakRef(T* object = nullptr) noexcept { g_weak_ref_init(&ref_, object); }
    ~WeakRef() { g_weak_ref_clear(&ref_); }
    WeakRef(const WeakRef&) = delete;
    WeakRef& operator=(const WeakRef&) = delete;

    void reset(T* object) noexcept { g_weak_ref_set(&ref_, object); }
    GObjectPtr<T> lock() const noexcept {
        return GObjectPtr<T>(static_cast<T*>(g_weak_ref_get(const_cast<GWeakRef*>(&ref_))));
    }

private:
    GWeakRef ref_;
};

}  // namespace vortak::shell
