// The guard every module uses for what must be undone when a scope ends: it
// holds one object and hands it to `AtScopeEnd` at the end of the scope, so
// that a stop unwinding through the scope does it too. An owner guard frees
// with it, and release() hands the object on instead.
#pragma once

// Holds `held` (null allowed) for `AtScopeEnd`, which must accept null.
template <typename T, void (*AtScopeEnd)(T*)>
struct ScopeGuard {
  T* held;
  explicit ScopeGuard(T* object) : held(object) {}
  ~ScopeGuard() { AtScopeEnd(held); }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;
  // Gives the object up to the caller; the guard then does nothing.
  T* release() {
    T* object = held;
    held = nullptr;
    return object;
  }
};
