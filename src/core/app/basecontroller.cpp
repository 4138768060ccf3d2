#include "app/basecontroller.h"

namespace kestrova {

void BaseController::watch(QObject *context, std::function<void()> rebuild, const QString &group)
{
    _watchers.append({context, std::move(rebuild), group});
}

void BaseController::update(const QStringList &groups)
{
    _watchers.removeIf([](const Watcher &watcher) { return watcher.context.isNull(); });
    // A rebuild may add watchers; run over a copy so the list can change underneath.
    const QList<Watcher> watchers = _watchers;
    const auto run = [&watchers](const QString &group) {
        for (const Watcher &watcher : watchers) {
            if (watcher.group == group && !watcher.context.isNull())
                watcher.rebuild();
        }
    };
    if (groups.isEmpty())
        run(QString());
    for (const QString &group : groups)
        run(group);
    Q_EMIT updated(groups);
}

} // namespace kestrova
