#pragma once

#include "theme/appthemedata.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace kestrova {

class EditorController;
class RemoteIndicator;

// The open document's title row: its file name ("(Unsaved)" without a file), whose tooltip
// and tap tell where it lives, and the unsaved marker, which redraws alone on the controller's
// widgetIdActiveDocumentDirty group. Both forms draw in the primary text colour; the narrow
// form is the app bar's title, the wide one sits on the screen's background.
class DocumentTitle : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fontPixelSize = 14;
    static constexpr int markerSize = 24;
    static constexpr int markerIconSize = 16;
    static constexpr int markerSpacing = 6;

    DocumentTitle(EditorController &controller, const AppThemeData &theme, QWidget *parent = nullptr);

    // "Document Location: ..." for the document open in `controller`.
    static QString locationText(const EditorController &controller);
    // "(Unsaved)" without a file, else the file's name.
    static QString documentName(const EditorController &controller);

    QLabel *nameLabel() const { return _name; }
    // The unsaved marker; hidden while the document is saved.
    QWidget *dirtyMarker() const { return _marker; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void elide();
    void updateMarker();

    QPointer<EditorController> _controller;
    QColor _color;
    QPointer<RemoteIndicator> _remoteIndicator;
    QString _fullName;
    QLabel *_name;
    QWidget *_marker;
};

} // namespace kestrova
