// Events: handlers in subscription order, and changes made while the event is raised.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/framework/event.h"

namespace event_test {

// "a1" and the like; appended, since g++ 12 warns falsely on Tagged("a", v).
std::string Tagged(const char* tag, int v) {
    std::string out = tag;
    out += std::to_string(v);
    return out;
}

TEST(Event, ChangesDuringARaiseTakeEffectForTheNextRaise) {
    Tessam::Event<int> event;
    std::vector<std::string> log;
    int a = 0, b = 0, c = 0;
    event.Subscribe(&a, [&](int v) {
        log.push_back(Tagged("a", v));
        // Added now: first called by the next raise.
        if (v == 1) event.Subscribe(&c, [&](int w) { log.push_back(Tagged("c", w)); });
    });
    event.Subscribe(&b, [&](int v) {
        log.push_back(Tagged("b", v));
        event.Unsubscribe(&b);  // removes itself while running
    });
    event.Raise(1);
    event.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a2", "c2"}));

    log.clear();
    event.Subscribe(&b, [&](int) {
        log.push_back("clear");
        event.Clear();
    });
    event.Raise(3);  // a, c, then the clearing handler; nothing after that
    event.Raise(4);
    EXPECT_EQ(log, (std::vector<std::string>{"a3", "c3", "clear"}));
    EXPECT_FALSE(event.HasSubscribers());
}

TEST(Event, AThrowingHandlerLeavesTheEventUsable) {
    Tessam::Event<> event;
    int calls = 0, owner = 0;
    event.Subscribe(&owner, [&] {
        ++calls;
        throw std::runtime_error("handler failed");
    });
    EXPECT_THROW(event.Raise(), std::runtime_error);
    event.Unsubscribe(&owner);  // compacts: the raise has ended
    EXPECT_FALSE(event.HasSubscribers());
    event.Raise();
    EXPECT_EQ(calls, 1);
}

}  // namespace event_test
