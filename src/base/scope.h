// Scope guards: the one small set with which code puts things back when a scope ends, whether
// it returns or unwinds. The guards' own work must not fail (a destructor cannot unwind);
// undoing that may fail stays in a catch block that rethrows.
#pragma once

#include <cstdlib>
#include <memory>
#include <utility>

// Runs work when the scope ends, unless release() said the work is no longer wanted.
template <class F> struct ScopeExit {
    F work;
    bool armed = true;
    explicit ScopeExit(F f) : work(std::move(f)) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() {
        if (armed) work();
    }
    void release() { armed = false; }
};

// Gives a variable back the value it had when the guard was made; the second form also sets
// it for the scope.
template <class T> struct Restore {
    T& target;
    T saved;
    explicit Restore(T& t) : target(t), saved(t) {}
    Restore(T& t, T value) : target(t), saved(t) { target = std::move(value); }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;
    ~Restore() { target = std::move(saved); }
};

// Memory from malloc (copy_string, alloc_or_fail) owned until release() hands it on.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using OwnedText = std::unique_ptr<char, FreeDeleter>;
