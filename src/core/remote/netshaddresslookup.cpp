/*
 * Runs netsh, picks the addresses out of its text output and, when there are several, lets the
 * user decide. lookUp drives the sequence: the runner delivers both output streams, parseAddresses
 * reads the standard one, and the chooser is asked only for two or more addresses. Failures to
 * start are folded into the error stream, so lookUp has a single place to detect trouble.
 */
#include "remote/netshaddresslookup.h"

#include "i18n/apptranslations.h"
#include "misc/mischelper.h"

#include <QCoro/QCoroProcess>
#include <QProcess>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace kestrova {

const QStringList &NetshAddressLookup::arguments()
{
    static const QStringList list{QStringLiteral("interface"), QStringLiteral("ip"), QStringLiteral("show"),
                                  QStringLiteral("address")};
    return list;
}

QStringList NetshAddressLookup::parseAddresses(const QString &output)
{
    QStringList addresses;
    // Splitting at either character with empty parts skipped treats "\r\n" as one line end.
    for (const QString &line : output.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts)) {
        const QString trimmed = line.trimmed();
        // The label must match exactly, case included; output without such a line gives an empty
        // list.
        if (!trimmed.startsWith(QLatin1String("IP Address:")))
            continue;
        // Section 1 is the text between the first and the second colon, that is, what follows the
        // label.
        const QString address = trimmed.section(u':', 1, 1).trimmed();
        if (address != QLatin1String("127.0.0.1"))
            addresses.append(address);
    }
    return addresses;
}

QCoro::Task<std::pair<QString, RemoteError>> NetshAddressLookup::lookUp(Runner runner, Chooser chooser)
{
    QCoro::Task<Output> run = runner();
    const Output output = co_await run;
    // Anything on the error stream counts as failure, even if the standard output lists addresses
    // too.
    if (!output.standardError.isEmpty())
        co_return std::pair<QString, RemoteError>{
            QString(), QStringLiteral("Unexpected: getId Windows proc: ") + QString::fromLocal8Bit(output.standardError)};
    const QStringList addresses = parseAddresses(QString::fromLocal8Bit(output.standardOutput));
    // Finding nothing is no error here; HostAddressLookup::getId turns the empty address into its
    // own message.
    if (addresses.isEmpty())
        co_return std::pair<QString, RemoteError>{QString(), std::nullopt};
    if (addresses.size() == 1)
        co_return std::pair<QString, RemoteError>{addresses.first(), std::nullopt};
    QCoro::Task<QString> choice = chooser(addresses);
    const QString chosen = co_await choice;
    co_return std::pair<QString, RemoteError>{chosen, std::nullopt};
}

QCoro::Task<NetshAddressLookup::Output> NetshAddressLookup::runNetsh()
{
    QProcess process;
#ifdef Q_OS_WIN
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments *args) { args->flags |= CREATE_NO_WINDOW; });
#endif
    // The process is a local of the coroutine, so it lives in the coroutine's frame across both
    // waits and must not be moved to a narrower scope.
    co_await qCoro(process).start(program, arguments());
    co_await qCoro(process).waitForFinished();
    Output output{process.readAllStandardOutput(), process.readAllStandardError()};
    // A program that did not start has written nothing, so without this lookUp would see two empty
    // streams and report "no address" instead of the failure.
    if (process.error() == QProcess::FailedToStart && output.standardError.isEmpty())
        output.standardError = process.errorString().toLocal8Bit();
    co_return output;
}

QCoro::Task<QString> NetshAddressLookup::chooseInDialog(QStringList addresses)
{
    // The first address is the confirmed choice; each address also has a button of its own.
    CustomDialogRequest request;
    request.title = AppTranslations::tr(QStringLiteral("remoteChooseIpAddressLabel"));
    request.content = DialogContent::plain(addresses.join(u'\n'));
    request.textConfirm = AppTranslations::tr(QStringLiteral("ok"));
    // The list must not be empty, since first() requires an element; lookUp comes here with at
    // least two.
    const QString first = addresses.first();
    request.onConfirm = [first](const DialogClose &close) { close(QVariant(first)); };
    // The first address is left out because the confirm button returns it: three addresses give
    // that button and two custom actions. The address is captured by value, so an action does not
    // depend on the loop variable.
    for (const QString &address : addresses.mid(1))
        request.customActions.append(
            DialogAction{address, [address](const DialogClose &close) { close(QVariant(address)); }});
    QCoro::Task<DialogResult> dialog = MiscHelper::showCustomDialog(std::move(request));
    const DialogResult result = co_await dialog;
    // Closing the dialog without a result gives "", which lookUp passes on like an address that
    // was not found.
    co_return result ? result->toString() : QString();
}

} // namespace kestrova
