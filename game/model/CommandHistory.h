#pragma once
// Undoable commands and the history that runs them: a command that succeeds is kept, the newest
// is taken back first.

#include <list>
#include <memory>
#include <string>

class VICommandBase {
public:
    explicit VICommandBase(std::string name) : m_name(std::move(name)) {}
    virtual ~VICommandBase() = default;
    // False: refused, and nothing changed.
    virtual bool Execute() = 0;
    virtual void Undo() = 0;
    virtual bool IsUndoable() const { return true; }
    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
};

class VICommandDelegate {
public:
    virtual ~VICommandDelegate() = default;
    virtual void OnCommandExecuted(VICommandBase* command) {}
    virtual void OnCommandUndone(VICommandBase* command) {}
};

class VCCommandHistory {
public:
    VCCommandHistory() = default;
    VCCommandHistory(const VCCommandHistory&) = delete;
    VCCommandHistory& operator=(const VCCommandHistory&) = delete;

    void SetDelegate(VICommandDelegate* delegate) { m_delegate = delegate; }
    // Takes the command. Runs it: kept and reported when it succeeds, deleted when refused.
    bool Execute(VICommandBase* command);
    bool Execute(std::unique_ptr<VICommandBase> command) { return Execute(command.release()); }
    // Takes back the newest undoable command; false when there is none.
    bool Undo();
    void Clear() { m_commands.clear(); }
    size_t Size() const { return m_commands.size(); }
    const std::list<std::unique_ptr<VICommandBase>>& Commands() const { return m_commands; }

private:
    std::list<std::unique_ptr<VICommandBase>> m_commands;  // oldest first
    VICommandDelegate* m_delegate = nullptr;
};
