#pragma once

#include <QObject>

namespace kestrova {

// Requests from the shell that other screens answer once they exist: the log export and
// the hidden demo run (the editor connects to it).
class ShellHooks : public QObject
{
    Q_OBJECT

public:
    static ShellHooks &instance();

Q_SIGNALS:
    void exportLogRequested();
    // Emitted after the editor route was opened.
    void demoRunRequested();

private:
    using QObject::QObject;
};

} // namespace kestrova
