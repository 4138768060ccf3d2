#pragma once

#include "dialogs/snackbar.h"

#include <QObject>
#include <QPointer>
#include <QQueue>

#include <functional>

class QTimer;
class QWidget;

namespace kestrova {

// Shows notices one after another, each for its own full duration.
class SnackbarQueue : public QObject
{
    Q_OBJECT

public:
    // `host` answers the window to show the next notice on (nullptr: drop it).
    explicit SnackbarQueue(std::function<QWidget *()> host, QObject *parent = nullptr);

    void enqueue(const QString &message, MiscHelperSnackbarTypes type);
    Snackbar *current() const { return _current; }
    qsizetype pending() const { return _pending.size(); }

private:
    void showNext();

    struct Notice
    {
        QString message;
        MiscHelperSnackbarTypes type;
    };
    std::function<QWidget *()> _host;
    QQueue<Notice> _pending;
    QPointer<Snackbar> _current;
    QTimer *_timer;
};

} // namespace kestrova
