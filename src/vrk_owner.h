// The owner guard every module uses for what it allocates: it holds one
// object until the scope ends and then frees it, so that a stop unwinding
// through the scope frees it too; release() hands the object on instead.
#pragma once

// Owns `held` (null allowed) and frees it with `Free`, which ignores null.
template <typename T, void (*Free)(T*)>
struct Owner {
  T* held;
  explicit Owner(T* object) : held(object) {}
  ~Owner() { Free(held); }
  Owner(const Owner&) = delete;
  Owner& operator=(const Owner&) = delete;
  // Gives the object up to the caller; the guard then frees nothing.
  T* release() {
    T* object = held;
    held = nullptr;
    return object;
  }
};
