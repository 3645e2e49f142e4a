#pragma once

// The C++20 coroutine library. The browser build's libc++ still ships it as the coroutines TS
// (std::experimental), which clang's C++20 coroutines accept; its names are brought into std
// there, so the engine spells them the standard way everywhere.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
