/*
 * Keeps the map as a list searched from the front. Insert holds each action to one entry, and the
 * constructor goes through it too, so an action listed twice ends with its last commands at its
 * first position.
 */
#include "settings/actionassignments.h"

#include <algorithm>

namespace kestrova {

ActionAssignments::ActionAssignments(std::initializer_list<Entry> entries)
{
    for (const Entry &entry : entries)
        insert(entry.first, entry.second);
}

void ActionAssignments::insert(PrompterActions action, QList<BaseCommand> commands)
{
    for (Entry &entry : _entries) {
        if (entry.first == action) {
            entry.second = std::move(commands);
            return;
        }
    }
    _entries.append(Entry(action, std::move(commands)));
}

QList<BaseCommand> ActionAssignments::value(PrompterActions action) const
{
    for (const Entry &entry : _entries) {
        if (entry.first == action)
            return entry.second;
    }
    // An entry with an empty list gives the same result; contains tells the two apart.
    return {};
}

bool ActionAssignments::contains(PrompterActions action) const
{
    return std::any_of(_entries.cbegin(), _entries.cend(), [action](const Entry &entry) { return entry.first == action; });
}

} // namespace kestrova
