#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

namespace kestrova {

// A screen or service controller. It redraws its views either all at once (update()) or by
// named rebuild groups (update({"groupA", "groupB"})): grouped views redraw only when their
// group is named, in the order named; ungrouped views only on an update without groups.
class BaseController : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // `rebuild` runs while `context` lives; an empty group watches updates without groups.
    void watch(QObject *context, std::function<void()> rebuild, const QString &group = {});
    void update(const QStringList &groups = {});

    // The closing step of a route-scoped controller, run when its route leaves the stack.
    virtual void onClose() {}

Q_SIGNALS:
    // Emitted after the watchers ran, with the groups of the update (empty: all ungrouped views).
    void updated(const QStringList &groups);

private:
    struct Watcher
    {
        QPointer<QObject> context;
        std::function<void()> rebuild;
        QString group;
    };
    QList<Watcher> _watchers;
};

} // namespace kestrova
