#pragma once

#include "common/json.h"

#include <QDateTime>
#include <QList>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrova {

// Keeps a copy of the open document's unsaved state in a directory of its own, so that a run
// that ends unexpectedly loses at most the last moments of editing. A copy is written
// atomically a fixed delay after the last change and removed as soon as it is not needed
// (saved, closed, discarded, or every change undone). While a run keeps a copy it holds a lock
// beside it, so another running instance never offers (or deletes) a copy that is still alive;
// a copy whose owner is gone is left over from a run that ended unexpectedly.
class RecoveryStore : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultWriteDelay{30000};

    // A copy left over by an earlier run.
    struct Copy
    {
        QString file;
        // The native file the document belonged to; none for a document never saved.
        std::optional<QString> documentPath;
        // The document's native JSON text.
        QString document;
        QDateTime written;
    };

    // Gives the open document's native JSON, or none when it has nothing unsaved.
    using Snapshot = std::function<std::optional<Json>()>;

    explicit RecoveryStore(QString directory, std::chrono::milliseconds writeDelay = defaultWriteDelay,
                           QObject *parent = nullptr);
    // Leaves the copy in place: a run that ends without discarding it has not saved it.
    ~RecoveryStore() override;

    const QString &directory() const { return _directory; }
    // What a copy holds; without it nothing is written.
    void setSnapshot(Snapshot snapshot) { _snapshot = std::move(snapshot); }
    // The file of the current copy, whether it is written yet or not; empty before any change.
    QString currentFile() const { return _currentFile; }

    // The open document is now this one (none: no document). Its copy is named after the
    // path, so that two documents of the same name never share one.
    void setDocumentPath(std::optional<QString> documentPath);
    // The document changed: write its copy once no change came for the delay.
    void changed();
    // The copy is not needed any more (saved, closed, discarded): remove it.
    void discard();
    // Writes (or removes, when nothing is unsaved) right away; false when the write failed.
    bool writeNow();

    // Copies left by runs that are not running any more, newest first. Unreadable ones are skipped.
    QList<Copy> leftovers() const;
    // Continues keeping `copy` as the current document's copy (it was restored).
    void adopt(const Copy &copy, std::optional<QString> documentPath);
    // Removes a left-over copy that the user did not want back.
    static void remove(const Copy &copy);

Q_SIGNALS:
    void written(const QString &file);

private:
    QString fileFor(const std::optional<QString> &documentPath) const;
    void lockCurrent();
    void unlockCurrent();

    const QString _directory;
    Snapshot _snapshot;
    QTimer _timer;
    std::optional<QString> _documentPath;
    QString _currentFile;
    std::unique_ptr<QLockFile> _lock;
};

} // namespace kestrova
