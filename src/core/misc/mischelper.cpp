/*
 * Gives screens static access to dialogs, links, assets, string encryption and number formatting.
 * Dialog calls are forwarded to one process-wide port, and links to a replaceable launcher. Both
 * start out empty and are checked on each call, so nothing has to be installed first. Asset
 * getters build a resource path, read the whole file through readAsset() and then decode it.
 */
#include "misc/mischelper.h"

#include "crypto/stringcipher.h"
#include "i18n/apptranslations.h"

#include <QDesktopServices>
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <stdexcept>

namespace kestrova {

namespace {

// Returns a reference, so the setter can assign through it. The static lives inside the function
// and is thus ready on first use, even during another file's static initialisation.
DialogPort *&installedPort()
{
    static DialogPort *port = nullptr;
    return port;
}

std::function<bool(const QUrl &)> &installedUrlLauncher()
{
    static std::function<bool(const QUrl &)> launcher;
    return launcher;
}

// Throws rather than returning an empty array, so a missing asset can't be mistaken for an empty
// one.
QByteArray readAsset(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Unable to load asset: " + path.toStdString());
    return file.readAll();
}

} // namespace

void MiscHelper::setDialogPort(DialogPort *port)
{
    installedPort() = port;
}

bool MiscHelper::launchUrl(const QUrl &url)
{
    if (installedUrlLauncher())
        return installedUrlLauncher()(url);
    // An invalid URL yields false without reaching the desktop. An installed launcher gets the URL
    // unchecked.
    return url.isValid() && QDesktopServices::openUrl(url);
}

void MiscHelper::setUrlLauncher(std::function<bool(const QUrl &url)> launcher)
{
    installedUrlLauncher() = std::move(launcher);
}

// The request is taken by value because a coroutine keeps its parameters across suspension, where
// a reference could dangle. The port is looked up once, before waiting, so it must stay alive
// until the dialog has answered, even if another is installed meanwhile.
QCoro::Task<DialogResult> MiscHelper::showCustomDialog(CustomDialogRequest request)
{
    if (!installedPort())
        co_return std::nullopt;
    co_return co_await installedPort()->showCustomDialog(std::move(request));
}

QCoro::Task<> MiscHelper::showInfoDialog(QString message)
{
    if (installedPort())
        co_await installedPort()->showInfoDialog(std::move(message));
}

QCoro::Task<std::optional<bool>> MiscHelper::showConfirmDialog(QString message, std::optional<QString> title)
{
    if (!installedPort())
        co_return std::nullopt;
    co_return co_await installedPort()->showConfirmDialog(std::move(message), std::move(title));
}

QCoro::Task<std::optional<QString>> MiscHelper::showInputDialog(QString initialText, QString title, QString helperText)
{
    if (!installedPort())
        co_return std::nullopt;
    co_return co_await installedPort()->showInputDialog(std::move(initialText), std::move(title), std::move(helperText));
}

void MiscHelper::showProgressDialog(std::optional<QString> text)
{
    if (installedPort())
        installedPort()->showProgressDialog(text.value_or(AppTranslations::tr(QStringLiteral("labelPleaseWait"))));
}

void MiscHelper::closeProgressDialog()
{
    if (installedPort())
        installedPort()->closeProgressDialog();
}

void MiscHelper::closeDialogs()
{
    if (installedPort())
        installedPort()->closeDialogs();
}

QCoro::Task<DialogResult> MiscHelper::showBottomSheet(BottomSheetRequest request)
{
    if (!installedPort())
        co_return std::nullopt;
    co_return co_await installedPort()->showBottomSheet(std::move(request));
}

void MiscHelper::showSnackbar(const QString &message, MiscHelperSnackbarTypes type)
{
    if (installedPort())
        installedPort()->showSnackbar(message, type);
}

QString MiscHelper::assetDataPath(const QString &name)
{
    // The leading colon selects Qt's compiled-in resources, not the disk.
    return QStringLiteral(":/lib/app/assets/data/") + name;
}

QString MiscHelper::assetImagePath(const QString &name)
{
    return QStringLiteral(":/lib/app/assets/images/") + name;
}

QString MiscHelper::getAssetString(const QString &name)
{
    return QString::fromUtf8(readAsset(assetDataPath(name)));
}

QImage MiscHelper::getAssetImage(const QString &name)
{
    QImage image;
    // Data that was read but is not a readable image gets its own error message, distinct from a
    // missing file.
    if (!image.loadFromData(readAsset(assetImagePath(name))))
        throw std::runtime_error("Unable to decode image asset: " + name.toStdString());
    return image;
}

QImage MiscHelper::getAssetSvg(const QString &name, int width)
{
    QSvgRenderer renderer(readAsset(assetImagePath(name)));
    if (!renderer.isValid())
        throw std::runtime_error("Unable to decode image asset: " + name.toStdString());
    // An SVG without a usable default size is treated as square, which also keeps the division
    // below from hitting zero.
    const QSizeF natural = renderer.defaultSize().isEmpty() ? QSizeF(width, width) : QSizeF(renderer.defaultSize());
    // For example, a 300 by 100 drawing at width 200 gives 66.67, rounded to a height of 67. Very
    // flat drawings still get one row.
    const int height = std::max(1, int(std::lround(width * natural.height() / natural.width())));
    QImage image(std::max(1, width), height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so areas the SVG leaves unpainted would show garbage
    // without this.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

QByteArray MiscHelper::getAssetBytes()
{
    return readAsset(assetDataPath(QStringLiteral("template.docx")));
}

QString MiscHelper::encryptString(const QString &text)
{
    // Both directions take their cipher from withBuildKey(), so decryptString() can read what this
    // returns.
    return StringCipher::withBuildKey().encrypt(text);
}

QString MiscHelper::decryptString(const QString &base64)
{
    return StringCipher::withBuildKey().decrypt(base64);
}

QString MiscHelper::formatDouble(double value)
{
    // Infinity would pass the whole-number test below, and NaN would go on to the rounding; both
    // leave here instead.
    if (!std::isfinite(value))
        return QString::number(value);
    // Only exactly whole values drop the decimal. 2.96 fails this test, becomes 29.6, rounds to 30
    // and prints as "3.0".
    if (value == std::trunc(value))
        return QString::number(value, 'f', 0);
    // std::round rounds halves away from zero, unlike printf's round-half-even.
    return QString::number(std::round(value * 10.0) / 10.0, 'f', 1);
}

} // namespace kestrova
