/*
 * Runs commands and keeps the successful ones in order, so Undo can take them back newest first.
 */
#include "model/CommandHistory.h"

bool VCCommandHistory::Execute(VICommandBase* command) {
    // Ownership is taken first, so a null or refused command is deleted on return.
    std::unique_ptr<VICommandBase> owned(command);
    if (!owned || !owned->Execute()) return false;
    m_commands.push_back(std::move(owned));
    if (m_delegate) m_delegate->OnCommandExecuted(m_commands.back().get());
    return true;
}

bool VCCommandHistory::Undo() {
    for (auto it = m_commands.end(); it != m_commands.begin();) {
        --it;
        if (!(*it)->IsUndoable()) continue;
        // The command is moved out before the erase, so it lives through Undo and the delegate
        // call and is deleted at scope end.
        std::unique_ptr<VICommandBase> command = std::move(*it);
        m_commands.erase(it);
        command->Undo();
        if (m_delegate) m_delegate->OnCommandUndone(command.get());
        return true;
    }
    return false;
}
