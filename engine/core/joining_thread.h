#pragma once
// JoiningThread: a thread that is joined when it is left or replaced, in the place of
// std::jthread, which the LLVM libraries of the phones' and the web's toolchains do not
// all have. Its names are std::jthread's, so code written for one reads for the other; it
// has no stop token.

#include <concepts>
#include <thread>
#include <type_traits>
#include <utility>

namespace engine {

class JoiningThread {
public:
    JoiningThread() noexcept = default;
    template <class F, class... Args>
    requires(!std::same_as<std::remove_cvref_t<F>, JoiningThread>) explicit JoiningThread(
        F&& f, Args&&... args)
        : thread_(std::forward<F>(f), std::forward<Args>(args)...) {}
    JoiningThread(JoiningThread&&) noexcept = default;
    JoiningThread& operator=(JoiningThread&& other) noexcept {
        if (this != &other) {
            if (thread_.joinable()) thread_.join();
            thread_ = std::move(other.thread_);
        }
        return *this;
    }
    ~JoiningThread() {
        if (thread_.joinable()) thread_.join();
    }

    bool joinable() const noexcept { return thread_.joinable(); }
    void join() { thread_.join(); }
    std::thread::id get_id() const noexcept { return thread_.get_id(); }

private:
    std::thread thread_;
};

}  // namespace engine
