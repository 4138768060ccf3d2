#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

class QTextDocument;

namespace kestrova {

class EditorController;

// Find and replace over the open document's active script, ignoring case. The editor controller
// passes its find form's requests on and its signals out.
class EditorFindReplace : public QObject
{
    Q_OBJECT

public:
    explicit EditorFindReplace(EditorController &editor);

    const QString &findText() const { return _findText; }
    const QList<int> &findResults() const { return _findResults; }
    void find(const QString &text, int index);
    void cycleResults(int index, bool forward);
    void highlight(int index);
    void replace(const QString &replacement, int index);
    void replaceAll(const QString &replacement);
    void reset();

Q_SIGNALS:
    void performedChanged(bool performed, int count, int index);
    void matchHighlighted(int offset, int length);

private:
    // The active script's text, none without one.
    QTextDocument *_activeScriptText() const;
    // Searches findText afresh in the active script and follows that script's edits.
    void _search();
    // The results no longer describe the active script's text: search again.
    void _refreshFindResults();
    // Searches findText afresh, highlights the first match and tells the form.
    void _findFromStart();

    EditorController &_editor;
    QString _findText;
    QList<int> _findResults;
    // The script text the results were found in, and whether it changed since.
    QPointer<QTextDocument> _findDocument;
    QMetaObject::Connection _findDocumentWatch;
    bool _findResultsStale = false;
};

} // namespace kestrova
