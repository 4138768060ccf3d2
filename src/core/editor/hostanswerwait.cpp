/*
 * Ties the progress dialog to one pending answer from the host: the answer or a lost link,
 * whichever comes first, ends the wait, and the other then finds it finished.
 */
#include "editor/hostanswerwait.h"

#include "i18n/apptranslations.h"
#include "misc/mischelper.h"
#include "remote/remotemanagerservice.h"

namespace kestrova {

HostAnswerWait::HostAnswerWait(RemoteManagerService &remoteManager, std::function<void()> stopListening,
                               QObject *parent)
    : QObject(parent),
      _stopListening(std::move(stopListening))
{
    MiscHelper::showProgressDialog();
    // Without this the dialog would wait for an answer that can no longer come.
    connect(&remoteManager, &RemoteManagerService::clientConnectedChanged, this, [this](bool connected) {
        if (!connected && finish())
            MiscHelper::showSnackbar(AppTranslations::tr(QStringLiteral("editorErrorHostDocumentNotConnected")),
                                     MiscHelperSnackbarTypes::error);
    });
}

bool HostAnswerWait::finish()
{
    if (_finished)
        return false;
    _finished = true;
    MiscHelper::closeProgressDialog();
    _stopListening();
    // finish can be running in a slot on this very object, so deletion is left to the event loop.
    deleteLater();
    return true;
}

} // namespace kestrova
