/*
 * Runs coroutines step by step, keeping each in a slot of entries_ from Start until it ends or is
 * stopped. Resume runs one step; when that step awaits, await_suspend calls Wait, which files the
 * slot under its kind of wait, and a later ResumePhysicsStep or ResumeFrame hands that list to
 * ResumeList. Slots are reused, so handles and waiters carry a generation that shows when they are
 * stale. The two resume calls share scratch_ and must not be made from inside a running routine.
 */
#include "engine/core/routine_scheduler.h"

#include <string>

#include "engine/core/block_pool.h"
#include "engine/core/log.h"

namespace engine {

// Handling the exception here lets the coroutine reach its final suspend point, so Resume sees
// done() and frees it.
void Routine::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine failed: ") + e.what());
    } catch (...) {
        Log::Error("Routine failed with an unknown exception");
    }
}

void* Routine::promise_type::operator new(std::size_t size) {
    return BlockPool::Routines().Allocate(size);
}

void Routine::promise_type::operator delete(void* frame) noexcept {
    BlockPool::Routines().Free(frame);
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.scheduler->Wait(p.self, RoutineWait::Seconds, p.scheduler->now() + seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.scheduler->Wait(p.self, RoutineWait::Frame, 0.0);
}

void NextPhysicsStep::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.scheduler->Wait(p.self, RoutineWait::PhysicsStep, 0.0);
}

RoutineScheduler::RoutineScheduler() {
    entries_.reserve(64);
    free_.reserve(64);
    frameWaiters_.reserve(64);
    physicsWaiters_.reserve(64);
    secondsWaiters_.reserve(64);
    scratch_.reserve(64);
}

// Start took the coroutines over from their Routine objects, so they have to be destroyed here.
RoutineScheduler::~RoutineScheduler() {
    StopAll();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    Entry& e = entries_[index];
    e.handle = h;
    e.owner = owner;
    // Makes old handles to a reused slot stale: {3, 1} finds nothing once slot 3 runs as
    // generation 2.
    e.generation++;
    e.wait = RoutineWait::None;
    e.running = false;
    e.stopped = false;
    e.used = true;
    running_++;
    RoutineHandle handle{index, e.generation};
    // Both must be set before the first step, since await_suspend reads them from the promise.
    h.promise().scheduler = this;
    h.promise().self = handle;
    Resume(index);
    return IsRunning(handle) ? handle : RoutineHandle{};
}

RoutineScheduler::Entry* RoutineScheduler::Lookup(RoutineHandle h) {
    if (!h.valid() || h.index >= entries_.size()) return nullptr;
    Entry& e = entries_[h.index];
    return e.used && e.generation == h.generation ? &e : nullptr;
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    return const_cast<RoutineScheduler*>(this)->Lookup(h) != nullptr;
}

void RoutineScheduler::Resume(std::uint32_t index) {
    Entry* e = &entries_[index];
    e->running = true;
    e->wait = RoutineWait::None;
    Routine::Handle h = e->handle;
    h.resume();
    e = &entries_[index];  // the routine may have started others and grown the table
    e->running = false;
    if (h.done() || e->stopped) Free(index);
}

void RoutineScheduler::Free(std::uint32_t index) {
    Entry& e = entries_[index];
    if (!e.used) return;
    Routine::Handle h = e.handle;
    // The slot is released before destroy, because destructors of the routine's locals may call
    // back into the scheduler; by then the old handle finds nothing, so the routine cannot be
    // freed twice.
    e.used = false;
    e.handle = {};
    e.owner = nullptr;
    e.wait = RoutineWait::None;
    free_.push_back(index);
    running_--;
    if (h) h.destroy();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    Entry* e = Lookup(handle);
    if (!e) return;
    // A coroutine must not be destroyed while it is executing, as when a routine stops itself.
    if (e->running) {
        e->stopped = true;  // freed when its current step returns
    } else {
        Free(handle.index);
    }
}

void RoutineScheduler::StopAllOf(const Component* owner) {
    // The size is read anew each turn, since stopping a routine can run destructors that start
    // others and grow entries_.
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.used && e.owner == owner) Stop({i, e.generation});
    }
}

void RoutineScheduler::StopAll() {
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.used) Stop({i, e.generation});
    }
}

void RoutineScheduler::Wait(RoutineHandle self, RoutineWait kind, double until) {
    Entry* e = Lookup(self);
    if (!e) return;
    e->wait = kind;
    e->until = until;
    e->waitedInPass = pass_;
    // The waiter stays listed if its routine is stopped; ResumeList later drops it by its
    // generation.
    Waiter w{self.index, self.generation};
    switch (kind) {
        case RoutineWait::Frame:
            frameWaiters_.push_back(w);
            break;
        case RoutineWait::PhysicsStep:
            physicsWaiters_.push_back(w);
            break;
        case RoutineWait::Seconds:
            secondsWaiters_.push_back(w);
            break;
        case RoutineWait::None:
            break;
    }
}

void RoutineScheduler::ResumeList(std::vector<Waiter>& list, std::vector<Waiter>& scratch,
                                  RoutineWait kind, bool checkTime) {
    if (list.empty()) return;
    // Routines that wait again during this pass go into the fresh list and keep for the
    // next pass; the ones not yet due are carried over in their order.
    scratch.swap(list);
    list.clear();
    for (std::size_t i = 0; i < scratch.size(); ++i) {
        Waiter w = scratch[i];
        Entry* e = Lookup({w.index, w.generation});
        if (!e || e->wait != kind) continue;
        // A wait that began during this frame's passes lasts at least until the next frame.
        if (checkTime && (e->until > now_ + 1e-6 || e->waitedInPass == pass_)) {
            // The 1e-6 margin absorbs rounding: WaitSeconds(0.1f) begun at 0 ends about 1.5e-9
            // past 0.1 and would otherwise miss a frame at exactly 0.1.
            list.push_back(w);
            continue;
        }
        Resume(w.index);
    }
    scratch.clear();
}

void RoutineScheduler::ResumePhysicsStep() {
    ResumeList(physicsWaiters_, scratch_, RoutineWait::PhysicsStep, false);
}

void RoutineScheduler::ResumeFrame(double now) {
    now_ = now;
    // Waits begun before this call can now fall due. A routine resumed from frameWaiters_ that
    // asks for WaitSeconds(0) records the new number and is therefore held until the next frame.
    pass_++;
    ResumeList(frameWaiters_, scratch_, RoutineWait::Frame, false);
    ResumeList(secondsWaiters_, scratch_, RoutineWait::Seconds, true);
}

}  // namespace engine
