/*
 * Keeps the bindings in an ordered list, with a hash from each command to its list position that
 * must change along with it.
 */
#include "prompter/inputmap.h"

namespace kestrova {

void InputMap::bind(const BaseCommand &command, const InputBinding &binding)
{
    const auto found = _index.constFind(command);
    if (found != _index.cend()) {
        _entries[*found].second = binding;
        return;
    }
    // The size before the append is the new position: a third command gets 2.
    _index.insert(command, _entries.size());
    _entries.append({command, binding});
}

// The pointer leads into the list, so use it before the next bind or removal.
const InputBinding *InputMap::find(const BaseCommand &command) const
{
    const auto found = _index.constFind(command);
    return found == _index.cend() ? nullptr : &_entries[*found].second;
}

void InputMap::removeNonGlobal()
{
    QList<Entry> kept;
    for (const Entry &entry : std::as_const(_entries)) {
        if (entry.second.isGlobal)
            kept.append(entry);
    }
    _entries = std::move(kept);
    // Removal shifts later entries, so every position is indexed anew.
    _index.clear();
    for (qsizetype i = 0; i < _entries.size(); ++i)
        _index.insert(_entries[i].first, i);
}

} // namespace kestrova
