/*
 * Runs the About box as a loop of awaited dialogs. Its buttons, and a hidden gesture on the build
 * line, close the box with an answer string, which showOnce() hands to show(). The change log and
 * the licences lead back to a fresh box, while the demo run or a plain close ends the loop. Assets
 * are read just before the dialog that needs them, and a failed read of the change log or a notice
 * is reported in a snackbar instead of opening that dialog.
 */
#include "shell/aboutbox.h"

#include "app/approutes.h"
#include "app/licenseregistry.h"
#include "app/navigationport.h"
#include "dialogs/dialogstyle.h"
#include "misc/mischelper.h"
#include "shell/pressgesturefilter.h"
#include "shell/shellhooks.h"
#include "widgets/materialicon.h"

#include <QGuiApplication>
#include <QCoro/QCoroTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace kestrova {

namespace {

// Answers the box can close with. They travel as QVariant and are compared as strings in show(),
// so they must differ from one another.
const QString viewChangeLogAnswer = QStringLiteral("viewChangeLog");
const QString viewLicensesAnswer = QStringLiteral("viewLicenses");
const QString demoRunAnswer = QStringLiteral("demoRun");

QLabel *line(const QString &text, int pixelSize, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

// The close handle is used only by the long press on the build line; the buttons under the content
// belong to the request made in showOnce().
QWidget *aboutContent(const AppProfile &profile, const PackageInfo &package, QWidget *parent, const DialogClose &close)
{
    auto *content = new QWidget(parent);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 0, 24, 0);
    column->setSpacing(0);

    auto *logo = new QLabel(content);
    logo->setAlignment(Qt::AlignCenter);
    // The logo is fitted into 128 by 128 with its proportions kept, so 512 by 256 becomes 128 by
    // 64. An exception ends here, because a logo that cannot be loaded must not keep the box from
    // opening.
    try {
        logo->setPixmap(QPixmap::fromImage(MiscHelper::getAssetImage(profile.logoName)
                                               .scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    } catch (const std::exception &) {
        logo->setFixedHeight(0); // no artwork in this build
    }
    column->addWidget(logo);
    column->addWidget(line(QGuiApplication::applicationDisplayName(), 28, content));
    column->addSpacing(8);
    column->addWidget(line(QStringLiteral("Version: ") + package.version, 14, content));
    column->addSpacing(4);
    // Kept in a variable because the gesture filter is attached to it further down.
    auto *build = line(QStringLiteral("Build: ") + package.buildNumber, 14, content);
    build->setObjectName(QStringLiteral("buildLine"));
    column->addWidget(build);
    column->addSpacing(8);
    auto *legal = line(profile.appLegalese, 14, content);
    // Faint, yet readable on the card in either brightness.
    legal->setStyleSheet(QStringLiteral("color: %1;").arg(content->palette().color(QPalette::PlaceholderText).name()));
    column->addWidget(legal);
    column->addSpacing(16);

    auto *emailRow = new QWidget(content);
    auto *row = new QHBoxLayout(emailRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    auto *icon = new QLabel(emailRow);
    icon->setPixmap(MaterialIcon::pixmap(MaterialIcon::email, 20, content->palette().color(QPalette::WindowText)));
    row->addWidget(icon);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("Email us at: "), emailRow));
    row->addSpacing(8);
    auto *email = new QLabel(profile.email, emailRow);
    // Lets the address be selected and copied. The link colour is only a look, as no click is
    // handled.
    email->setTextInteractionFlags(Qt::TextSelectableByMouse);
    email->setStyleSheet(QStringLiteral("color: palette(link);"));
    row->addWidget(email);
    row->addStretch(1);
    column->addWidget(emailRow);

    // The hidden demo run: the tap count starts from 0 each time the box opens.
    auto taps = std::make_shared<int>(0);
    auto *gestures = new PressGestureFilter(build);
    QObject::connect(gestures, &PressGestureFilter::tapped, build, [taps] { ++*taps; });
    // Exactly three taps must have been counted when the long press comes. A miss does not reset
    // the count: after two taps and a long press, one more tap makes it 3, but after four the box
    // has to be opened again.
    QObject::connect(gestures, &PressGestureFilter::longPressed, build, [taps, close] {
        if (*taps == 3)
            close(QVariant(demoRunAnswer));
    });
    return content;
}

// Each notice under its label, in the order registered.
QWidget *licenseContent(const QList<std::pair<QString, QString>> &notices, QWidget *parent)
{
    auto *content = new QWidget(parent);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(DialogStyle::textMargin, 0, DialogStyle::textMargin, 8);
    column->setSpacing(8);
    for (const auto &[label, text] : notices) {
        auto *heading = new QLabel(label, content);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        column->addWidget(heading);
        auto *notice = new QLabel(text, content);
        // Left to detect the format itself, QLabel could take a notice containing tags for rich
        // text and swallow parts of it.
        notice->setTextFormat(Qt::PlainText);
        notice->setWordWrap(true);
        notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(notice);
        column->addSpacing(8);
    }
    return content;
}

QCoro::Task<> showLicenses()
{
    // The notices are read only now that they are asked for.
    QList<std::pair<QString, QString>> notices;
    // All or nothing: if one notice cannot be read, no dialog opens, even when the others were
    // loaded. The plain return lets show() bring the box back.
    try {
        for (const LicenseRegistry::Entry &entry : LicenseRegistry::entries())
            notices.append({entry.label, MiscHelper::getAssetString(entry.assetName)});
    } catch (const std::exception &error) {
        MiscHelper::showSnackbar(QString::fromUtf8(error.what()), MiscHelperSnackbarTypes::error);
        co_return;
    }
    CustomDialogRequest request;
    request.title = QStringLiteral("Licenses");
    // The builder keeps its own copy of the notices, as it is moved away together with the
    // request.
    request.content.build = [notices](QWidget *parent, const DialogClose &) { return licenseContent(notices, parent); };
    request.textConfirm = QStringLiteral("Close");
    request.onConfirm = [](const DialogClose &close) { close(std::nullopt); };
    co_await MiscHelper::showCustomDialog(std::move(request));
}

// Takes the profile by value so that the coroutine frame owns it across the suspensions.
QCoro::Task<> showChangeLog(AppProfile profile)
{
    CustomDialogRequest request;
    request.title = QString();
    try {
        // Read before the dialog is requested, so a failure leaves no empty change log on screen.
        request.content = DialogContent::fromMarkdown(MiscHelper::getAssetString(profile.changeLogName));
    } catch (const std::exception &error) {
        MiscHelper::showSnackbar(QString::fromUtf8(error.what()), MiscHelperSnackbarTypes::error);
        co_return;
    }
    request.textConfirm = QStringLiteral("Close");
    request.onConfirm = [](const DialogClose &close) { close(std::nullopt); };
    co_await MiscHelper::showCustomDialog(std::move(request));
}

} // namespace

// Both arguments are taken by value: the frame keeps them for every round of the loop, even after
// the caller's objects are gone.
QCoro::Task<> AboutBox::show(AppProfile profile, PackageInfo package)
{
    // The change log and the licenses are read from the box: closing them comes back to it.
    for (;;) {
        // An empty optional equals none of the strings, so a box that was just closed falls
        // through to the last branch.
        const std::optional<QString> answer = co_await showOnce(profile, package);
        if (answer == viewChangeLogAnswer) {
            // The pause lies between the closing of the box and the opening of the next dialog.
            // The way back to the box has none.
            co_await QCoro::sleepFor(std::chrono::milliseconds(changeLogDelayMs));
            co_await showChangeLog(profile);
        } else if (answer == viewLicensesAnswer) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(changeLogDelayMs));
            co_await showLicenses();
        } else {
            // Both the demo run and a plain close leave the loop, so the box does not come back
            // over the editor.
            if (answer == demoRunAnswer)
                co_await runDemo();
            co_return;
        }
    }
}

// The references stay valid over the await because show() holds both objects in its own frame
// while it waits. The builder copies them all the same, since it is stored in the request.
QCoro::Task<std::optional<QString>> AboutBox::showOnce(const AppProfile &profile, const PackageInfo &package)
{
    CustomDialogRequest request;
    request.title = QString();
    request.content.build = [profile, package](QWidget *parent, const DialogClose &close) {
        return aboutContent(profile, package, parent, close);
    };
    // The first two close the box with an answer for show(). Export Log only emits its signal and
    // leaves the close handle unused.
    request.customActions = {
        {QStringLiteral("View Change Log"), [](const DialogClose &close) { close(QVariant(viewChangeLogAnswer)); }},
        {QStringLiteral("View Licenses"), [](const DialogClose &close) { close(QVariant(viewLicensesAnswer)); }},
        {QStringLiteral("Export Log"), [](const DialogClose &) { Q_EMIT ShellHooks::instance().exportLogRequested(); }},
    };
    request.textConfirm = QStringLiteral("Close");
    request.onConfirm = [](const DialogClose &close) { close(std::nullopt); };
    const DialogResult answer = co_await MiscHelper::showCustomDialog(std::move(request));
    if (!answer)
        co_return std::nullopt;
    // View Licenses, for example, arrives here as a QVariant and goes on to show() as the string
    // viewLicenses.
    co_return answer->toString();
}

QCoro::Task<> AboutBox::runDemo()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(demoRunDelayMs));
    // The editor route is requested first, and the demo signal follows only if that did not throw.
    // After a failure the user sees the error and no demo is asked for.
    try {
        NavigationPort::instance().offNamed(AppRoutes::editor);
    } catch (const std::exception &error) {
        MiscHelper::showSnackbar(QString::fromUtf8(error.what()), MiscHelperSnackbarTypes::error);
        co_return;
    }
    Q_EMIT ShellHooks::instance().demoRunRequested();
}

} // namespace kestrova
