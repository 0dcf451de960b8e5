/*
 * Runs commands on arrival and retains them in a queue for undoing.
 */
#include "game/framework/command_processor.h"

namespace Tessam {

CommandProcessor::CommandProcessor(int /*maxCount*/) {}

void CommandProcessor::Process(std::shared_ptr<ICommand> command) {
    // Taken before the move empties the pointer; the queue keeps the object alive.
    ICommand& c = *command;
    commands.push_back(std::move(command));
    c.Execute();
}

void CommandProcessor::Undo() {
    if (commands.empty()) return;
    std::shared_ptr<ICommand> oldest = std::move(commands.front());
    commands.pop_front();
    oldest->Undo();
}

}  // namespace Tessam
