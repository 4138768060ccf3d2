#pragma once

#include "command/basecommand.h"
#include "prompter/inputbinding.h"

#include <QHash>
#include <QList>

#include <utility>

namespace kestrova {

// Which action a command triggers. Commands are compared by value, so an equal command
// built later finds the binding. Keeps insertion order; binding an existing command
// replaces its binding in place.
class InputMap
{
public:
    using Entry = std::pair<BaseCommand, InputBinding>;

    void bind(const BaseCommand &command, const InputBinding &binding);
    const InputBinding *find(const BaseCommand &command) const;
    // Drops the bindings of the current script, keeping the global ones in order.
    void removeNonGlobal();

    const QList<Entry> &entries() const { return _entries; }
    qsizetype size() const { return _entries.size(); }

private:
    QList<Entry> _entries;
    QHash<BaseCommand, qsizetype> _index;
};

} // namespace kestrova
