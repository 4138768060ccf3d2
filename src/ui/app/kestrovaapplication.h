#pragma once

#include <QApplication>

namespace kestrova {

// The application object: an error escaping an event handler is logged as unhandled and the
// program keeps running; critical toolkit messages are logged before their usual console form.
class KestrovaApplication : public QApplication
{
    Q_OBJECT

public:
    KestrovaApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace kestrova
