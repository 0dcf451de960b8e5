#pragma once
// Commands with undo, kept first in, first out: Undo() takes back the oldest command still
// queued, not the most recent.

#include <deque>
#include <memory>

namespace Tessam {

class ICommand {
public:
    virtual ~ICommand() = default;
    virtual void Execute() = 0;
    virtual void Undo() = 0;
};

class CommandProcessor {
public:
    // `maxCount` is the expected number of commands; the queue grows beyond it.
    explicit CommandProcessor(int maxCount);

    // Queues the command, then executes it.
    void Process(std::shared_ptr<ICommand> command);
    // Takes the oldest command out of the queue and undoes it; nothing when empty.
    void Undo();
    std::size_t Count() const { return commands.size(); }

private:
    std::deque<std::shared_ptr<ICommand>> commands;
};

}  // namespace Tessam
