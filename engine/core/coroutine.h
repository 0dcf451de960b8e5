#pragma once
// The coroutine library under one name: the standard header where the library has it, the
// older experimental one (namespace std::experimental) where only that one is shipped, as in
// the older LLVM libraries of the web toolchain. Routines name them through here.

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace engine::coro
#endif
