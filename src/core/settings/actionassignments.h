#pragma once

#include "command/basecommand.h"
#include "command/prompteractions.h"

#include <QList>

#include <utility>

namespace kestrova {

// Which inputs trigger which prompter action: a map from action to its list
// of command records that keeps the order in which actions were added.
class ActionAssignments
{
public:
    using Entry = std::pair<PrompterActions, QList<BaseCommand>>;

    ActionAssignments() = default;
    ActionAssignments(std::initializer_list<Entry> entries);

    // Replaces the list of an action already present in its place; appends otherwise.
    void insert(PrompterActions action, QList<BaseCommand> commands);
    // The action's inputs; empty when the action has no entry.
    QList<BaseCommand> value(PrompterActions action) const;
    bool contains(PrompterActions action) const;

    QList<Entry>::const_iterator begin() const { return _entries.cbegin(); }
    QList<Entry>::const_iterator end() const { return _entries.cend(); }

    friend bool operator==(const ActionAssignments &, const ActionAssignments &) = default;

private:
    QList<Entry> _entries;
};

} // namespace kestrova
