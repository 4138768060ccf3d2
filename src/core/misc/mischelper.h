#pragma once

#include "misc/dialogport.h"

#include <QByteArray>
#include <QImage>
#include <QUrl>

#include <functional>

namespace kestrova {

// The common dialogs, notices and asset access every screen uses. Dialogs go through the
// installed DialogPort (widgets in the application, ScriptedDialogPort in tests).
class MiscHelper
{
public:
    // The port is not owned; install nullptr to detach. Without a port dialogs answer none
    // at once and notices are dropped.
    static void setDialogPort(DialogPort *port);

    static QCoro::Task<DialogResult> showCustomDialog(CustomDialogRequest request);
    static QCoro::Task<> showInfoDialog(QString message);
    static QCoro::Task<std::optional<bool>> showConfirmDialog(QString message, std::optional<QString> title = {});
    static QCoro::Task<std::optional<QString>> showInputDialog(QString initialText, QString title,
                                                               QString helperText = {});
    // text std::nullopt: "Please Wait...". The caller closes it when its work ends.
    static void showProgressDialog(std::optional<QString> text = {});
    static void closeProgressDialog();
    static QCoro::Task<DialogResult> showBottomSheet(BottomSheetRequest request);
    static void showSnackbar(const QString &message, MiscHelperSnackbarTypes type = MiscHelperSnackbarTypes::info);
    // Closes every dialog and sheet still open (a screen they belong to is going away).
    static void closeDialogs();

    // Opens a link with the platform's handler (the browser); false when it cannot.
    static bool launchUrl(const QUrl &url);
    // Tests install their own opener; an empty one restores the platform's handler.
    static void setUrlLauncher(std::function<bool(const QUrl &url)> launcher);

    // Asset access; a missing asset throws std::runtime_error naming it.
    static QString assetDataPath(const QString &name);
    static QString assetImagePath(const QString &name);
    static QString getAssetString(const QString &name);
    static QImage getAssetImage(const QString &name);
    // The SVG drawn at `width` logical pixels, height following its aspect ratio.
    static QImage getAssetSvg(const QString &name, int width);
    // The DOCX template.
    static QByteArray getAssetBytes();

    // Texts kept out of plain sight with the build's cipher key (StringCipher).
    static QString encryptString(const QString &text);
    // Throws std::runtime_error when `base64` is not one of our enciphered texts.
    static QString decryptString(const QString &base64);

    // 64.0 -> "64"; any other value with one decimal, halves away from zero (1.25 -> "1.3").
    static QString formatDouble(double value);
};

} // namespace kestrova
