#pragma once

#include <QObject>

#include <functional>

namespace kestrova {

class RemoteManagerService;

// The progress dialog shown while the editor waits for the host's answer. The wait ends with
// the answer (finish) or when the link drops first, which is shown as an error; either way
// the answer's listener is removed and the wait deletes itself.
class HostAnswerWait : public QObject
{
    Q_OBJECT

public:
    HostAnswerWait(RemoteManagerService &remoteManager, std::function<void()> stopListening, QObject *parent);

    // Closes the dialog and stops listening; true only the first time.
    bool finish();

private:
    std::function<void()> _stopListening;
    bool _finished = false;
};

} // namespace kestrova
