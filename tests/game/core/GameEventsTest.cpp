// The level event bus: registration rules, raising and teardown.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/core/GameEvents.h"

namespace {

// Tests the static event bus. An invoker ties a uid and an event to a bound action; registering it
// records the uid in the registry and puts the action on the event's chain, and triggering the
// event runs that chain. Registry and chains are shared by the whole process, so the fixture
// empties them around each test. Listeners are locals that count their calls, with Other adding
// 100 so that the two methods differ.
struct Listener {
    int calls = 0;
    void Handle() { ++calls; }
    void Other() { calls += 100; }
};

class GameEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameEvents::UnregisterAllEvents();
        // Must follow the call above, which leaves an empty registry in place. Dropping it
        // altogether restores the state before any registration, the starting point one of the
        // tests needs.
        GameEvents::gameActionInvokers.reset();
    }
    // The actions are bound to listeners local to the test body, which are gone by now, so none
    // may stay on a chain.
    void TearDown() override { GameEvents::UnregisterAllEvents(); }

    static GameActionInvoker Invoker(uint32_t uid, GameEvent event, Listener& l, bool multi = false) {
        return GameActionInvoker(uid, event, GameAction::Bind(&l, &Listener::Handle), multi);
    }
};

TEST_F(GameEventsTest, SecondRegistrationOfAUidIsRefusedWithTheLogLine) {
    Listener a;
    engine::LogCapture log;
    GameEvents::RegisterEvent(Invoker(20, GameEvent::onJump, a));
    GameEvents::RegisterEvent(Invoker(20, GameEvent::onJump, a));
    EXPECT_EQ(log.Count("Non multi-invokable action can not be registered few times!"), 1);
    EXPECT_EQ(GameEvents::gameActionInvokers->size(), 1u);
    GameEvents::TriggerEvent(GameEvent::onJump);
    // One call shows that the refused copy stayed out of the chain as well as the registry.
    EXPECT_EQ(a.calls, 1);
}

TEST_F(GameEventsTest, TheRecordedInvokersFlagDecidesOnDuplicates) {
    Listener a, b;
    GameEvents::RegisterEvent(Invoker(40, GameEvent::onJump, a, true));
    GameEvents::RegisterEvent(Invoker(40, GameEvent::onJump, b, false));
    GameEvents::RegisterEvent(Invoker(41, GameEvent::onJump, a, false));
    GameEvents::RegisterEvent(Invoker(41, GameEvent::onJump, b, true));
    // Uid 40 was recorded as multi, so b joins it although b's own flag is false. Uid 41 was
    // recorded as single, so b is refused despite its true flag. That leaves a twice and b once.
    EXPECT_EQ(GameEvents::gameActionInvokers->size(), 3u);
    GameEvents::TriggerEvent(GameEvent::onJump);
    EXPECT_EQ(a.calls, 2);
    EXPECT_EQ(b.calls, 1);
}

TEST_F(GameEventsTest, EndRunsItsListenersOnceThenEmptiesTheBus) {
    Listener ender, jumper;
    GameEvents::RegisterEvent(Invoker(22, GameEvent::end, ender));
    GameEvents::RegisterEvent(Invoker(20, GameEvent::onJump, jumper));
    // The listeners of end run before the bus is emptied, so ender still gets its one call.
    GameEvents::TriggerEvent(GameEvent::end);
    EXPECT_EQ(ender.calls, 1);
    EXPECT_FALSE(GameEvents::GameActionExists(22));
    EXPECT_FALSE(GameEvents::GameActionExists(20));
    // Raising events on the emptied bus is allowed and reaches nobody.
    GameEvents::TriggerEvent(GameEvent::onJump);
    GameEvents::TriggerEvent(GameEvent::end);
    EXPECT_EQ(jumper.calls, 0);
    EXPECT_EQ(ender.calls, 1);
}

TEST_F(GameEventsTest, UnregisterTakesTheLastEqualOccurrenceAndIgnoresUnknownUids) {
    Listener a;
    GameEvents::RegisterEvent(Invoker(9, GameEvent::onJumpFailed, a));
    // Uid 77 was never registered; the call must leave the chain of uid 9 as it is.
    GameEvents::UnregisterEvent(77);
    EXPECT_EQ(GameEvents::OnJumpFailed.size(), 1u);
    GameEvents::UnregisterEvent(9);
    EXPECT_TRUE(GameEvents::OnJumpFailed.empty());
    EXPECT_FALSE(GameEvents::GameActionExists(9));
}

TEST_F(GameEventsTest, UnregisterAllBeforeAnyRegistrationLeavesAnEmptyRegistry) {
    GameEvents::UnregisterAllEvents();
    // The fixture dropped the registry, so unregistering has to create an empty one, not merely
    // clear an existing one.
    ASSERT_TRUE(GameEvents::gameActionInvokers.has_value());
    EXPECT_TRUE(GameEvents::gameActionInvokers->empty());
}

TEST_F(GameEventsTest, AListenerAddedDuringARaiseWaitsForTheNextRaise) {
    struct Adder {
        Listener late;
        void Add() { GameEvents::RegisterEvent(GameActionInvoker(31, GameEvent::onJump, GameAction::Bind(&late, &Listener::Handle))); }
    } adder;
    GameEvents::RegisterEvent(GameActionInvoker(30, GameEvent::onJump, GameAction::Bind(&adder, &Adder::Add)));
    // Add registers the late listener while the onJump chain is being run. The raise keeps to the
    // listeners it started with, so late is not called yet.
    GameEvents::TriggerEvent(GameEvent::onJump);
    EXPECT_EQ(adder.late.calls, 0);
    // Add runs again here and registers uid 31 a second time, which must not give late a second
    // call in this raise.
    GameEvents::TriggerEvent(GameEvent::onJump);
    EXPECT_EQ(adder.late.calls, 1);
}

TEST_F(GameEventsTest, NullActionIsRecordedButJoinsNoChainAndActionsCompareByObjectAndMethod) {
    // The uid counts as taken even though there is nothing to call, so existence in the registry
    // does not imply an entry on the chain.
    GameEvents::RegisterEvent(GameActionInvoker(23, GameEvent::startRunning, GameAction()));
    EXPECT_TRUE(GameEvents::GameActionExists(23));
    EXPECT_TRUE(GameEvents::OnStartRunning.empty());

    Listener a, b;
    EXPECT_EQ(GameAction::Bind(&a, &Listener::Handle), GameAction::Bind(&a, &Listener::Handle));
    EXPECT_FALSE(GameAction::Bind(&a, &Listener::Handle) == GameAction::Bind(&b, &Listener::Handle));
    EXPECT_FALSE(GameAction::Bind(&a, &Listener::Handle) == GameAction::Bind(&a, &Listener::Other));
}

}  // namespace
