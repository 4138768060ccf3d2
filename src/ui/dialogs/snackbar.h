#pragma once

#include "misc/mischelpersnackbartypes.h"

#include <QWidget>

namespace kestrova {

// One notice at the bottom of a window: icon, bold title and message, all white, on
// green (info) or red (error) at 70 % opacity.
class Snackbar : public QWidget
{
    Q_OBJECT

public:
    Snackbar(QWidget *host, const QString &message, MiscHelperSnackbarTypes type);

    static int durationMs(MiscHelperSnackbarTypes type);
    QString title() const;
    QString message() const { return _message; }
    MiscHelperSnackbarTypes type() const { return _type; }
    // Places the notice at the bottom of its window.
    void place();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QFont titleFont() const;

    QString _message;
    MiscHelperSnackbarTypes _type;
};

} // namespace kestrova
