/*
 * Checks the typed signals: the order handlers run in, what makes two subscriptions the same, how
 * payloads are passed, and what happens when handlers change subscriptions, dispatch again, clear
 * everything or throw in the middle of a dispatch. Signals are found by class through static
 * calls, so the tests share them and the fixture clears them around each one. Listeners write to
 * one log, and the order of its entries is the evidence most tests compare. A listener's `then`
 * hook makes changes from inside a running dispatch.
 */
#include "engine/signals/signals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace signals_test {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

enum class ResourceType { Wheat, Wood, Stone };

class UpdateInventory : public Signal<ResourceType, int> {};
class LevelStarted : public Signal<> {};
class Ping : public Signal<int> {};
class Pong : public Signal<int> {};  // the same payload as Ping, yet a signal of its own

using Log = std::vector<std::string>;

// Writes its name into the shared log when called, then does what `then` says.
struct Listener {
    // Keeps a reference to the log, so the log must outlive the listener; here it belongs to the
    // fixture, while the listeners are locals of the tests.
    Listener(std::string name, Log& log) : name(std::move(name)), log(log) {}

    void OnPing(int) {
        // The name is logged before `then` runs, so a handler that throws still appears, and calls
        // made by a nested dispatch come after it.
        log.push_back(name);
        if (then) then();
    }
    void OnPingWithValue(int value) {
        log.push_back(name + ":" + std::to_string(value));
        if (then) then();
    }
    // A second method with the same signature, needed to subscribe one object twice under
    // different identities.
    void OnPingAgain(int) { log.push_back(name + ".again"); }

    std::string name;
    Log& log;
    std::function<void()> then;
};

// Clears the signals on both sides of a test: before, so that it starts without handlers, and
// after, because the listeners were locals of the test body and are already destroyed by then.
class SignalsTest : public ::testing::Test {
protected:
    void SetUp() override { Signals::Clear(); }
    void TearDown() override { Signals::Clear(); }

    // The log of one dispatch of Ping, emptied for the next.
    Log DispatchPing(int value = 0) {
        log.clear();
        Signals::Get<Ping>().Dispatch(value);
        // Hands the log over and leaves an empty one, so consecutive calls each return just their
        // own dispatch.
        return std::exchange(log, {});
    }

    Log log;
};

TEST_F(SignalsTest, HandlersRunInAscendingOrderAndLatestFirstAmongEquals) {
    struct Case {
        const char* description;
        std::vector<std::pair<std::string, int>> subscriptions;  // in the order made
        Log expected;
    };
    const Case cases[] = {
        {"ascending order", {{"a", 2}, {"b", 0}, {"c", 1}}, {"b", "c", "a"}},
        {"equal orders, latest first", {{"a", 0}, {"b", 0}, {"c", 0}}, {"c", "b", "a"}},
        {"latest first only among equals",
         {{"a", 1}, {"b", 0}, {"c", 1}, {"d", 0}},
         {"d", "b", "c", "a"}},
        {"negative orders before the default", {{"a", 0}, {"b", -5}, {"c", 3}}, {"b", "a", "c"}},
        {"extreme orders", {{"a", INT_MAX}, {"b", INT_MIN}, {"c", 0}}, {"b", "c", "a"}},
        {"subscribing again keeps the first order", {{"a", 5}, {"b", 1}, {"a", 0}}, {"b", "a"}},
        {"subscribing again does not make it the latest",
         {{"a", 0}, {"b", 0}, {"a", 0}},
         {"b", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        Signals::Clear();
        // A map's elements stay where they are when others are added, so the listeners subscribed
        // earlier remain at the same address.
        std::map<std::string, Listener> listeners;
        for (const auto& [name, order] : c.subscriptions) {
            // A repeated name gives back the listener already made instead of a new one. In {a,
            // 5}, {b, 1}, {a, 0} the third entry therefore subscribes the same object and method
            // again, and a keeps order 5.
            Listener& listener = listeners.try_emplace(name, name, log).first->second;
            Signals::Get<Ping>().Subscribe<&Listener::OnPing>(listener, order);
        }
        // The map holds one listener per name, so three subscriptions with a repeated name must
        // count as two handlers.
        EXPECT_EQ(Signals::Get<Ping>().HandlerCount(), listeners.size());
        EXPECT_EQ(DispatchPing(), c.expected);
    }
}

TEST_F(SignalsTest, HandlerIdentityIsTheObjectAndTheMethod) {
    Listener a("a", log);
    Listener b("b", log);
    Ping& ping = Signals::Get<Ping>();
    ping.Subscribe<&Listener::OnPing>(a);
    ping.Subscribe<&Listener::OnPingAgain>(a);  // same object, another method
    ping.Subscribe<&Listener::OnPing>(b);       // same method, another object
    ping.Subscribe<&Listener::OnPing>(a);       // the first again: no effect
    EXPECT_EQ(ping.HandlerCount(), 3u);
    // All three have the default order, so the latest comes first: b was subscribed third, a.again
    // second and a first. The fourth call does not move a to the front.
    EXPECT_THAT(DispatchPing(), ElementsAre("b", "a.again", "a"));

    ping.Unsubscribe<&Listener::OnPing>(a);
    ping.Unsubscribe<&Listener::OnPingWithValue>(b);  // never subscribed: no effect
    EXPECT_EQ(ping.HandlerCount(), 2u);
    EXPECT_THAT(DispatchPing(), ElementsAre("b", "a.again"));
}

TEST_F(SignalsTest, PayloadArrivesInOrder) {
    struct Inventory {
        void OnUpdate(ResourceType type, int count) { updates.emplace_back(type, count); }
        // The signal's payload is declared by value, yet a handler may take it by const reference;
        // both forms must receive the same values.
        void OnUpdateByReference(const ResourceType& type, const int& count) {
            updates.emplace_back(type, count);
        }
        std::vector<std::pair<ResourceType, int>> updates;
    };
    Inventory byValue;
    Inventory byReference;
    auto& updateInventory = Signals::Get<UpdateInventory>();
    updateInventory.Subscribe<&Inventory::OnUpdate>(byValue);
    updateInventory.Subscribe<&Inventory::OnUpdateByReference>(byReference);

    updateInventory.Dispatch(ResourceType::Wood, 3);
    updateInventory.Dispatch(ResourceType::Stone, -2);

    const std::vector<std::pair<ResourceType, int>> expected = {{ResourceType::Wood, 3},
                                                                {ResourceType::Stone, -2}};
    EXPECT_EQ(byValue.updates, expected);
    EXPECT_EQ(byReference.updates, expected);
}

TEST_F(SignalsTest, PayloadIsNotCopiedForHandlersTakingAReference) {
    struct Tracked {
        Tracked() = default;
        // Each copy adds one to a counter outside the object, which the copies share through the
        // pointer, so a copy made anywhere along the way is counted.
        Tracked(const Tracked& other) : copies(other.copies) { ++*copies; }
        int* copies = nullptr;
    };
    class Saved : public Signal<Tracked> {};
    struct Reader {
        void OnSaved(const Tracked& tracked) { seen = tracked.copies; }
        int* seen = nullptr;
    };
    int copies = 0;
    Tracked payload;
    payload.copies = &copies;
    Reader readers[5];
    for (Reader& reader : readers) Signals::Get<Saved>().Subscribe<&Reader::OnSaved>(reader);

    Signals::Get<Saved>().Dispatch(payload);
    EXPECT_EQ(copies, 0);
    // Shows that every reader was really called; a dispatch that reached nobody would also make
    // zero copies.
    for (const Reader& reader : readers) EXPECT_EQ(reader.seen, &copies);
}

TEST_F(SignalsTest, SignalWithoutPayload) {
    struct Level {
        void OnStarted() { ++starts; }
        int starts = 0;
    };
    Level level;
    Signals::Get<LevelStarted>().Subscribe<&Level::OnStarted>(level);
    Signals::Get<LevelStarted>().Dispatch();
    EXPECT_EQ(level.starts, 1);
}

TEST_F(SignalsTest, GetGivesOneInstancePerClassUntilClear) {
    EXPECT_EQ(&Signals::Get<Ping>(), &Signals::Get<Ping>());
    // Ping and Pong are unrelated classes, so their addresses can only be compared as void
    // pointers.
    EXPECT_NE(static_cast<void*>(&Signals::Get<Ping>()), static_cast<void*>(&Signals::Get<Pong>()));

    Listener a("a", log);
    Signals::Get<Ping>().Subscribe<&Listener::OnPing>(a);
    Signals::Get<Pong>().Subscribe<&Listener::OnPing>(a);
    Signals::Clear();
    // Each signal is fetched anew, because Clear ends the life of the instances that Get handed
    // out before, outside any dispatch.
    EXPECT_EQ(Signals::Get<Ping>().HandlerCount(), 0u);
    EXPECT_EQ(Signals::Get<Pong>().HandlerCount(), 0u);
    EXPECT_THAT(DispatchPing(), IsEmpty());
}

// --- Changes made by handlers while a dispatch runs ---

TEST_F(SignalsTest, HandlerSubscribedDuringADispatchRunsFromTheNextOne) {
    Listener a("a", log);
    Listener last("last", log);
    Listener before("before", log);
    Listener after("after", log);
    Ping& ping = Signals::Get<Ping>();
    // Runs at order 0 while last, at order 5, is still to come. New handlers wait on either side
    // of the running position, and subscribing `after` twice must leave one entry.
    a.then = [&] {
        ping.Subscribe<&Listener::OnPing>(before, -1);  // would shift the running loop
        ping.Subscribe<&Listener::OnPing>(after, 1);    // would come next in it
        ping.Subscribe<&Listener::OnPing>(after, 1);
        // The count already includes the waiting handlers: a, last, before and after.
        EXPECT_EQ(ping.HandlerCount(), 4u);
    };
    ping.Subscribe<&Listener::OnPing>(a, 0);
    ping.Subscribe<&Listener::OnPing>(last, 5);

    EXPECT_THAT(DispatchPing(), ElementsAre("a", "last"));
    // Without this the second dispatch would make the same subscriptions again; now it only shows
    // the orders -1, 0, 1 and 5.
    a.then = nullptr;
    EXPECT_EQ(ping.HandlerCount(), 4u);
    EXPECT_THAT(DispatchPing(), ElementsAre("before", "a", "after", "last"));
}

TEST_F(SignalsTest, UnsubscribingDuringADispatch) {
    struct Case {
        const char* description;
        std::string unsubscriber;
        std::string unsubscribed;
        Log firstDispatch;
        Log secondDispatch;
    };
    const Case cases[] = {
        {"itself, the next still runs", "a", "a", {"a", "b", "c"}, {"b", "c"}},
        {"one not yet run is skipped", "a", "c", {"a", "b"}, {"a", "b"}},
        {"one already run", "c", "a", {"a", "b", "c"}, {"b", "c"}},
        {"the next one", "a", "b", {"a", "c"}, {"a", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        Signals::Clear();
        std::map<std::string, Listener> listeners;
        int order = 0;
        for (const char* name : {"a", "b", "c"}) {
            Listener& listener = listeners.try_emplace(name, name, log).first->second;
            // The orders 0, 1 and 2 make the handlers run as a, b, c, so each case can pick one
            // that has run, is running or is still to come.
            Signals::Get<Ping>().Subscribe<&Listener::OnPing>(listener, order++);
        }
        Listener& unsubscriber = listeners.at(c.unsubscriber);
        Listener& unsubscribed = listeners.at(c.unsubscribed);
        unsubscriber.then = [&] {
            Signals::Get<Ping>().Unsubscribe<&Listener::OnPing>(unsubscribed);
        };
        EXPECT_EQ(DispatchPing(), c.firstDispatch);
        // One of three handlers is gone, whether it had run or not.
        EXPECT_EQ(Signals::Get<Ping>().HandlerCount(), 2u);
        // When the unsubscriber is still subscribed its hook runs again and removes a handler that
        // is no longer there, which must change nothing.
        EXPECT_EQ(DispatchPing(), c.secondDispatch);
    }
}

TEST_F(SignalsTest, UnsubscribedAndSubscribedAgainDuringADispatchTakesItsNewOrder) {
    Listener a("a", log);
    Listener b("b", log);
    Ping& ping = Signals::Get<Ping>();
    ping.Subscribe<&Listener::OnPing>(a, 0);
    ping.Subscribe<&Listener::OnPing>(b, 1);
    // b has not run yet when a moves it from order 1 to -1. The old subscription is skipped at
    // once and the new one waits for the next dispatch, so the first logs only a and the second b,
    // then a.
    a.then = [&] {
        ping.Unsubscribe<&Listener::OnPing>(b);
        ping.Subscribe<&Listener::OnPing>(b, -1);
    };
    EXPECT_THAT(DispatchPing(), ElementsAre("a"));
    a.then = nullptr;
    EXPECT_EQ(ping.HandlerCount(), 2u);
    EXPECT_THAT(DispatchPing(), ElementsAre("b", "a"));
}

TEST_F(SignalsTest, SubscribedAndUnsubscribedDuringADispatchLeavesNoTrace) {
    Listener a("a", log);
    Listener passing("passing", log);
    Ping& ping = Signals::Get<Ping>();
    ping.Subscribe<&Listener::OnPing>(a);
    // The subscription is still waiting when it is withdrawn, so it must be dropped from the
    // waiting changes too; otherwise `passing` would appear in the second dispatch.
    a.then = [&] {
        ping.Subscribe<&Listener::OnPing>(passing);
        ping.Unsubscribe<&Listener::OnPing>(passing);
    };
    EXPECT_THAT(DispatchPing(), ElementsAre("a"));
    a.then = nullptr;
    EXPECT_EQ(ping.HandlerCount(), 1u);
    EXPECT_THAT(DispatchPing(), ElementsAre("a"));
}

TEST_F(SignalsTest, NestedDispatchOfTheSameSignalRunsInFull) {
    Listener a("a", log);
    Listener b("b", log);
    Ping& ping = Signals::Get<Ping>();
    ping.Subscribe<&Listener::OnPingWithValue>(a, 0);
    ping.Subscribe<&Listener::OnPingWithValue>(b, 1);
    int depth = 0;
    a.then = [&] {
        // Only the first call dispatches again. The nested call of a finds depth at 1 and stops
        // there, which keeps the recursion to one level.
        if (depth++ == 0) ping.Dispatch(1);
    };
    // The nested dispatch runs between a:0 and b:0 and calls both handlers, a included, although a
    // is itself still running.
    EXPECT_THAT(DispatchPing(0), ElementsAre("a:0", "a:1", "b:1", "b:0"));
}

TEST_F(SignalsTest, ChangesInANestedDispatchWaitForTheOutermostToEnd) {
    Listener a("a", log);
    Listener b("b", log);
    Listener c("c", log);
    Listener d("d", log);
    Ping& ping = Signals::Get<Ping>();
    ping.Subscribe<&Listener::OnPingWithValue>(a, 0);
    ping.Subscribe<&Listener::OnPingWithValue>(b, 1);
    ping.Subscribe<&Listener::OnPingWithValue>(c, 2);
    // Lets a dispatch again only once, in the outer call; the nested call of a returns early.
    bool nested = false;
    a.then = [&] {
        if (nested) return;
        nested = true;
        ping.Dispatch(1);
    };
    // Called for b:1 and again for b:0. The second time c is already unsubscribed and d already
    // subscribed, so the repeat has no effect.
    b.then = [&] {
        ping.Unsubscribe<&Listener::OnPingWithValue>(c);
        ping.Subscribe<&Listener::OnPingWithValue>(d, 3);
    };
    // c is skipped in both dispatches from the moment b:1 unsubscribes it. d, subscribed in the
    // nested one, does not join the outer one either, although its order 3 comes after b.
    EXPECT_THAT(DispatchPing(0), ElementsAre("a:0", "a:1", "b:1", "b:0"));
    EXPECT_THAT(DispatchPing(2), ElementsAre("a:2", "b:2", "d:2"));
}

TEST_F(SignalsTest, NestedDispatchOfAnotherSignal) {
    Listener a("a", log);
    Listener b("b", log);
    Listener pong("pong", log);
    Signals::Get<Ping>().Subscribe<&Listener::OnPing>(a, 0);
    Signals::Get<Ping>().Subscribe<&Listener::OnPing>(b, 1);
    Signals::Get<Pong>().Subscribe<&Listener::OnPingWithValue>(pong);
    // The nested dispatch belongs to another signal and finishes before Ping goes on to b.
    a.then = [] { Signals::Get<Pong>().Dispatch(7); };
    EXPECT_THAT(DispatchPing(), ElementsAre("a", "pong:7", "b"));
}

TEST_F(SignalsTest, ClearDuringADispatchStopsItAndGivesFreshSignals) {
    Listener a("a", log);
    Listener b("b", log);
    Listener fresh("fresh", log);
    // Kept because Get returns a different instance once Clear has run.
    Ping* old = &Signals::Get<Ping>();
    old->Subscribe<&Listener::OnPing>(a, 0);
    old->Subscribe<&Listener::OnPing>(b, 1);
    a.then = [&] {
        Signals::Clear();
        Ping& renewed = Signals::Get<Ping>();
        // The old signal must still exist while its dispatch is on the stack; otherwise the new
        // one could be given the same address.
        EXPECT_NE(&renewed, old);
        EXPECT_EQ(renewed.HandlerCount(), 0u);
        renewed.Subscribe<&Listener::OnPingWithValue>(fresh);
        renewed.Dispatch(5);
    };
    log.clear();
    old->Dispatch(0);
    // b belongs to the cleared signal and is never called, while the new signal dispatches
    // normally inside the old one's handler.
    EXPECT_THAT(log, ElementsAre("a", "fresh:5"));
    // The end of the old dispatch must not touch the new signal: the subscription made inside the
    // handler is still there.
    EXPECT_EQ(Signals::Get<Ping>().HandlerCount(), 1u);
    EXPECT_THAT(DispatchPing(6), ElementsAre("fresh:6"));
}

TEST_F(SignalsTest, ClearInANestedDispatchStopsEveryRunningOne) {
    Listener a("a", log);
    Listener b("b", log);
    Listener first("first", log);
    Listener second("second", log);
    Signals::Get<Ping>().Subscribe<&Listener::OnPing>(a, 0);
    Signals::Get<Ping>().Subscribe<&Listener::OnPing>(b, 1);
    Signals::Get<Pong>().Subscribe<&Listener::OnPing>(first, 0);
    Signals::Get<Pong>().Subscribe<&Listener::OnPing>(second, 1);
    a.then = [] { Signals::Get<Pong>().Dispatch(0); };
    first.then = [] { Signals::Clear(); };
    // Ping calls a, which dispatches Pong, whose first handler clears everything. Both second in
    // line, `second` and b, are then left out, so the clearing reaches the outer dispatch as well
    // as the innermost.
    EXPECT_THAT(DispatchPing(), ElementsAre("a", "first"));
}

TEST_F(SignalsTest, SignalsClearedDuringADispatchStaySafeToUseUntilItEnds) {
    Listener a("a", log);
    Listener b("b", log);
    Ping& ping = Signals::Get<Ping>();
    Pong& pong = Signals::Get<Pong>();  // not dispatching when cleared
    ping.Subscribe<&Listener::OnPing>(a);
    pong.Subscribe<&Listener::OnPing>(b);
    a.then = [&] {
        Signals::Clear();
        // Must reach no one: if a were still called, its hook would dispatch Ping again without
        // end.
        ping.Dispatch(1);
        pong.Dispatch(1);
        pong.Subscribe<&Listener::OnPingAgain>(b);
        ping.Unsubscribe<&Listener::OnPing>(a);
    };
    EXPECT_THAT(DispatchPing(), ElementsAre("a"));
    // The subscription made after clearing went to the old Pong, so the one fetched now has no
    // handlers.
    EXPECT_EQ(Signals::Get<Pong>().HandlerCount(), 0u);
}

TEST_F(SignalsTest, HandlerThrowingLeavesTheSignalUsable) {
    Listener a("a", log);
    Listener b("b", log);
    Listener late("late", log);
    Ping& ping = Signals::Get<Ping>();
    ping.Subscribe<&Listener::OnPing>(a, 0);
    ping.Subscribe<&Listener::OnPing>(b, 1);
    a.then = [&] {
        // Still waiting when the exception leaves the dispatch; it must be applied all the same,
        // so that `late` runs in the next one.
        ping.Subscribe<&Listener::OnPing>(late, 2);
        throw std::runtime_error("handler failed");
    };
    // Dispatched directly rather than through the helper, which would not reach its return
    // statement; the log is therefore read and emptied by hand below.
    EXPECT_THROW(ping.Dispatch(0), std::runtime_error);
    EXPECT_THAT(std::exchange(log, {}), ElementsAre("a"));

    a.then = nullptr;
    EXPECT_THAT(DispatchPing(), ElementsAre("a", "b", "late"));
    ping.Unsubscribe<&Listener::OnPing>(b);  // applied at once again: no dispatch running
    EXPECT_THAT(DispatchPing(), ElementsAre("a", "late"));
}

}  // namespace signals_test
}  // namespace engine
