#pragma once

#include "remote/remoteerror.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace kestrova {

// Windows without Wi-Fi information: the addresses that "netsh interface ip show address"
// lists, the user choosing when there are several. The tool and the choice are injectable,
// so this runs (and is tested) on every system.
class NetshAddressLookup
{
public:
    struct Output
    {
        QByteArray standardOutput;
        QByteArray standardError;
    };
    using Runner = std::function<QCoro::Task<Output>()>;
    // Answers the chosen address, "" when the choice was dismissed.
    using Chooser = std::function<QCoro::Task<QString>(QStringList addresses)>;

    static inline const QString program = QStringLiteral("C:\\Windows\\System32\\netsh.exe");
    static const QStringList &arguments();

    // The "IP Address:" lines' addresses in order, the loopback address left out.
    static QStringList parseAddresses(const QString &output);

    // (address or "", none), or ("", "Unexpected: getId Windows proc: " + the tool's error output).
    static QCoro::Task<std::pair<QString, RemoteError>> lookUp(Runner runner = runNetsh,
                                                               Chooser chooser = chooseInDialog);

    // Runs the tool without a console window and waits for it.
    static QCoro::Task<Output> runNetsh();
    // A dialog titled "Choose your IP Address" offering the addresses, the first one chosen.
    static QCoro::Task<QString> chooseInDialog(QStringList addresses);
};

} // namespace kestrova
