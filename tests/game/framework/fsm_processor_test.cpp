// The keyed state machine: guarded changes and their exact log lines.

#include <gtest/gtest.h>

#include <string>

#include "game/framework/fsm_processor.h"
#include "probes.h"

namespace fsm_processor_test {

using Tessam::EGamestate;
using Machine = Tessam::FSMProcessor<EGamestate, std::string>;

// The shared machine leads from Loading to Game, and from Game to Lose or to itself. Lose has an
// empty list, so nothing can follow it by a guarded change.
class FsmProcessor : public probe::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        fsm.AddState(EGamestate::Loading, "loading", {EGamestate::Game});
        fsm.AddState(EGamestate::Game, "game", {EGamestate::Lose, EGamestate::Game});
        fsm.AddState(EGamestate::Lose, "lose", {});
    }
    Machine fsm;
};

TEST_F(FsmProcessor, GuardedChangesFollowTheCurrentStatesAllowedTransitions) {
    struct Case {
        EGamestate from, to;
        bool accepted;
        std::string line;
    };
    const Case cases[] = {
        {EGamestate::Loading, EGamestate::Game, true, "State changed to Game!"},
        {EGamestate::Loading, EGamestate::Lose, false,
         "Not allowed transition from Loading to Lose!"},
        {EGamestate::Loading, EGamestate::Loading, false,
         "Not allowed transition from Loading to Loading!"},  // itself only when listed
        {EGamestate::Game, EGamestate::Game, true, "State changed to Game!"},
        {EGamestate::Lose, EGamestate::Game, false, "Not allowed transition from Lose to Game!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::EnumName(c.from) + " -> " + engine::EnumName(c.to));
        // A new machine is needed for each case, because SetState takes effect just once per
        // machine and could not set the next starting state.
        Machine m;
        m.AddState(EGamestate::Loading, "loading", {EGamestate::Game});
        m.AddState(EGamestate::Game, "game", {EGamestate::Lose, EGamestate::Game});
        m.AddState(EGamestate::Lose, "lose", {});
        m.SetState(c.from);
        // Emptied just before the change, so the single entry checked below belongs to it.
        engine::Log::Clear();
        EXPECT_EQ(m.ChangeState(c.to), c.accepted);
        ASSERT_EQ(engine::Log::Entries().size(), 1u);
        EXPECT_EQ(engine::Log::Entries()[0].message, c.line);
        EXPECT_EQ(engine::Log::Entries()[0].level,
                  c.accepted ? engine::LogLevel::Info : engine::LogLevel::Error);
        // A refused change must leave both the key and the stored value where they were.
        EXPECT_EQ(m.CurrentStateKey(), c.accepted ? c.to : c.from);
        EXPECT_EQ(m.State(), m.GetState(m.CurrentStateKey()));
    }
}

TEST_F(FsmProcessor, SetStateIsUncheckedSilentAndOnlyTheFirstCounts) {
    fsm.SetState(EGamestate::Lose);
    // Ignored without an exception or a log line, since a state is already set.
    fsm.SetState(EGamestate::Game);
    EXPECT_EQ(fsm.State(), "lose");
    EXPECT_TRUE(engine::Log::Entries().empty());
}

TEST_F(FsmProcessor, BeforeAnyStateEveryChangeIsAllowed) {
    EXPECT_FALSE(fsm.HasState());
    // With no current state there is no list of transitions to consult, so the change is accepted.
    EXPECT_TRUE(fsm.ChangeState(EGamestate::Lose));
    EXPECT_EQ(fsm.State(), "lose");
}

TEST_F(FsmProcessor, RegistrationAndLookupErrors) {
    EXPECT_THROW(fsm.AddState(EGamestate::Game, "again", {}), std::logic_error);
    // AddState has already given Lose its list, and even an empty one counts as present, so a
    // second is refused.
    EXPECT_THROW(fsm.AddTransition(EGamestate::Lose, {}), std::logic_error);
    EXPECT_THROW(fsm.GetState(EGamestate::Result), std::out_of_range);
    EXPECT_THROW(fsm.SetState(EGamestate::Result), std::out_of_range);
    // An allowed change to an unregistered key changes nothing and claims nothing.
    Machine open;
    // This machine has no current state, so the guard lets the change through and the lookup of
    // the key fails. The success line must not be written before that lookup.
    EXPECT_THROW(open.ChangeState(EGamestate::Result), std::out_of_range);
    EXPECT_TRUE(engine::Log::Entries().empty());
    // The values come back in the order they were added, and the rejected "again" has left no
    // trace.
    EXPECT_EQ(fsm.GetAllStates(), (std::vector<std::string>{"loading", "game", "lose"}));
}

TEST_F(FsmProcessor, ADelayedChangeHappensOnTheMainThreadAfterTheDelay) {
    fsm.SetState(EGamestate::Loading);
    // The call returns at once and the change waits, so the state read next is still the old one.
    fsm.ChangeState(EGamestate::Game, 0.1f);
    EXPECT_EQ(fsm.State(), "loading");
    Frames(5);  // 0.083 s
    EXPECT_EQ(fsm.State(), "loading");
    // Seven frames make about 0.117 s, which is past the delay of 0.1 s.
    Frames(2);
    EXPECT_EQ(fsm.State(), "game");
}

TEST_F(FsmProcessor, ADelayedChangeOfAMachineThatIsGoneDoesNothing) {
    {
        Machine gone;
        gone.AddState(EGamestate::Loading, "loading", {});
        // The machine is destroyed at the end of this block with the change still waiting. Having
        // no current state, it would have accepted the change, so the guard is not what stops it.
        gone.ChangeState(EGamestate::Loading, 0.05f);
    }
    // Five frames last about 0.083 s, long enough for the delay of 0.05 s to run out after the
    // machine is gone.
    Frames(5);
    EXPECT_EQ(Errors(), 0u);
}

}  // namespace fsm_processor_test
