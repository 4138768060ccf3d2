#pragma once

#include "common/json.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

namespace kestrova {

class EditorController;
class RemoteManagerService;

// The editor's operations over the remote link: on a controller device, fetching the host's
// document, running its prompter from this device and sending documents to be opened there; on
// a host, opening the documents a controller sends and sending them back once saved.
class EditorRemoteLink : public QObject
{
    Q_OBJECT

public:
    explicit EditorRemoteLink(EditorController &editor);

    QString cacheRemoteDirectory();
    bool isDocumentOpenedFromRemote(const std::optional<QString> &path);

    QCoro::Task<> openHostDocument();
    QCoro::Task<std::optional<QString>> openDocumentFromRemote(Json payload);
    QCoro::Task<> startPrompterOnHost();
    // Remote edition: sends the file at `path` to be opened on the host.
    void sendDocumentToHost(const QString &path);
    // A native document that came from a controller, saved to its cache file, goes back to
    // where it came from; nothing else does.
    void sendSavedDocumentBack();
    // True with a link to a host; otherwise says so.
    bool isHostConnected();

private:
    // Opens the prompter on the host's document (JSON text), as this device's display settings
    // say, in the controller role.
    void _startPrompterOnHost(const QString &json, int editorCursorOffset);
    RemoteManagerService &_remoteManager() const;

    EditorController &_editor;
    std::optional<QString> _cacheRemoteDirectory;
};

} // namespace kestrova
