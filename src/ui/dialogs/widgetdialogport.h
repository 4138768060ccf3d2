#pragma once

#include "misc/dialogport.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace kestrova {

class DialogOverlay;
class SnackbarQueue;

// The dialog port drawn with widgets, as layers over the application's window.
class WidgetDialogPort : public QObject, public DialogPort
{
    Q_OBJECT

public:
    // `appTitle` is the title of dialogs given none. Without a host the active window is used.
    explicit WidgetDialogPort(const QString &appTitle, QWidget *host = nullptr, QObject *parent = nullptr);
    ~WidgetDialogPort() override;

    void setHost(QWidget *host) { _host = host; }
    QWidget *host() const;
    SnackbarQueue *snackbars() const { return _snackbars; }

    QCoro::Task<DialogResult> showCustomDialog(CustomDialogRequest request) override;
    QCoro::Task<> showInfoDialog(QString message) override;
    QCoro::Task<std::optional<bool>> showConfirmDialog(QString message, std::optional<QString> title) override;
    QCoro::Task<std::optional<QString>> showInputDialog(QString initialText, QString title,
                                                        QString helperText) override;
    void showProgressDialog(QString text) override;
    void closeProgressDialog() override;
    QCoro::Task<DialogResult> showBottomSheet(BottomSheetRequest request) override;
    void showSnackbar(QString message, MiscHelperSnackbarTypes type) override;
    void closeDialogs() override;

    // The overlay of the most recent dialog or sheet still open (for screenshots and tests).
    DialogOverlay *topOverlay() const;

private:
    QCoro::Task<DialogResult> run(DialogOverlay *overlay);
    void present(DialogOverlay *overlay);

    QString _appTitle;
    QPointer<QWidget> _host;
    SnackbarQueue *_snackbars;
    QPointer<DialogOverlay> _progress;
    QPointer<DialogOverlay> _top;
    // Every dialog and sheet presented; finished ones are dropped as they go.
    QList<QPointer<DialogOverlay>> _open;
};

} // namespace kestrova
