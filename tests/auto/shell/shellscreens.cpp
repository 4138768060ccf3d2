// Renders the shell's screens, dialogs and controls into PNG files for visual review:
//   shell_screens OUTPUT_DIR
// Each theme (blue, green) in light and dark, at 1280x800 and 700x800.
#include "app/appstyle.h"
#include "app/globalcontroller.h"
#include "dialogs/dialogoverlay.h"
#include "dialogs/snackbarqueue.h"
#include "dialogs/widgetdialogport.h"
#include "misc/mischelper.h"
#include "shell/aboutbox.h"
#include "shell/appscaffold.h"
#include "shell/appwindowborder.h"
#include "theme/appthemes.h"
#include "widgets/materialcolorpicker.h"
#include "widgets/slidepanel.h"
#include "widgets/slidepanelbutton.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

using namespace kestrova;

namespace {

// Walks through two themes, two modes and two window sizes, and saves twelve pictures for each of
// the eight combinations. Each pass builds its own window, scaffold and dialog port, then opens
// one thing at a time, grabs it and closes it before the next, so that pictures do not overlap.
// This function runs an event loop for the given time, which is what lets timers, layouts and
// animations advance between the steps. main() sets up the data directory, the controller and the
// style once, and each pass only switches their theme.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The short wait lets pending layout and paint events run. grab() renders the widget and its
// children themselves, so other windows lying over it do not show.
void save(QWidget *widget, const QString &path)
{
    settle(50);
    widget->grab().save(path);
}

// Makes new buttons on every call, because a widget can have only one parent and each of the four
// panels needs its own set.
QList<QWidget *> panelButtons(bool vertical)
{
    QList<QWidget *> buttons;
    const QList<std::pair<QString, MaterialIcon::Glyph>> items{
        {QStringLiteral("Start"), MaterialIcon::playArrow},
        {QStringLiteral("Speed Up"), MaterialIcon::arrowUpward},
        {QStringLiteral("Speed Down"), MaterialIcon::arrowDownward}};
    for (const auto &[label, icon] : items) {
        auto *button = new SlidePanelButton(label, icon);
        button->setMinimumSize(vertical ? QSize(88, 64) : QSize(88, 64));
        buttons << button;
    }
    return buttons;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    if (argc < 2) {
        qWarning("usage: shell_screens OUTPUT_DIR");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Creates missing parent directories too, and succeeds when the directory already exists.
    QDir().mkpath(out.path());
    QTemporaryDir data;
    // Set before the controller is initialised and created, so that what is read or written there
    // belongs to a temporary directory and not to the user's own data.
    qputenv("KESTROVA_DATA_DIR", data.path().toUtf8());
    GlobalController::staticInitialize({}, QStringLiteral("main"));
    GlobalController controller;
    // Fixed values, as the About box shows them and the pictures should not change from one build
    // to the next.
    controller.packageInfo = {QStringLiteral("1.0.0"), QStringLiteral("1")};
    controller.currentRoute = QStringLiteral("/editor");
    // QApplication takes ownership of the style. The pointer is kept only to give it another theme
    // in each pass.
    auto *style = new AppStyle;
    QApplication::setStyle(style);

    for (AppThemeName name : {AppThemeName::blue, AppThemeName::green}) {
        for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            // The theme is changed first, because the palette and the style below are both filled
            // from the controller's resulting theme data.
            controller.changeTheme(name, mode, false);
            QApplication::setPalette(controller.themeData().palette);
            style->setTheme(controller.themeData());
            for (QSize size : {QSize(1280, 800), QSize(700, 800)}) {
                // The texts go in through one arg() call and the numbers through calls of their
                // own, since the overload with several arguments takes strings only. The size part
                // reads, for example, "1280x800".
                const QString prefix = out.filePath(QStringLiteral("%1-%2-%3x%4-")
                                                        .arg(appThemeNameText(name), themeModeText(mode))
                                                        .arg(size.width())
                                                        .arg(size.height()));
                // Created anew in each pass; the scaffold and the body are its descendants and are
                // destroyed with it.
                QWidget window;
                window.resize(size);
                auto *scaffold = new AppScaffold(controller, GlobalController::appProfile(), &window);
                scaffold->setGeometry(window.rect());
                scaffold->setTitle(QStringLiteral("Editor"));
                auto *body = new QLabel(QStringLiteral("Body"));
                body->setAlignment(Qt::AlignCenter);
                scaffold->setBody(body);
                auto *border = AppWindowBorder::install(&window, AppThemes::getBaseColor(name, AppThemeColorType::dark));
                Q_UNUSED(border);
                window.show();
                // Declared after the window, so it is destroyed first, while the window it works
                // on still exists.
                WidgetDialogPort port(GlobalController::appProfile().appTitle, &window);
                MiscHelper::setDialogPort(&port);

                // The wide layout needs no drawer opened, so there this picture shows the plain
                // scaffold.
                if (!scaffold->isWideLayout())
                    scaffold->openDrawer();
                // Long enough for the drawer to slide in before the picture is taken.
                settle(400);
                save(&window, prefix + QStringLiteral("scaffold-drawer.png"));
                scaffold->closeDrawer();

                AboutBox::show(GlobalController::appProfile(), controller.packageInfo);
                save(&window, prefix + QStringLiteral("about.png"));
                // The dialog calls return while the dialog is still open, which is why it could be
                // grabbed. Finishing the top overlay without a result closes it, so the next
                // dialog stands alone.
                port.topOverlay()->finish(std::nullopt);

                MiscHelper::showConfirmDialog(QStringLiteral("Your changes will not be saved, continue closing document?"));
                save(&window, prefix + QStringLiteral("confirm.png"));
                port.topOverlay()->finish(std::nullopt);

                // The long title shows how the dialog deals with text wider than its frame.
                MiscHelper::showConfirmDialog(QStringLiteral("This action cannot be undone."),
                                              QStringLiteral("Remove Script: An Unusually Long Script Name That Does Not Fit"));
                save(&window, prefix + QStringLiteral("confirm-long-title.png"));
                port.topOverlay()->finish(std::nullopt);

                MiscHelper::showSnackbar(QStringLiteral("File: notes.kvud is successfully saved"), MiscHelperSnackbarTypes::info);
                save(&window, prefix + QStringLiteral("snackbar-info.png"));
                MiscHelper::showSnackbar(QStringLiteral("Error while saving the file"), MiscHelperSnackbarTypes::error);
                // The error is requested while the info message is still up, so the wait gives the
                // first one time to go and the second to appear.
                settle(3100);
                save(&window, prefix + QStringLiteral("snackbar-error.png"));
                // Removed by hand instead of waiting for it to run out, which keeps it off the
                // pictures that follow.
                delete port.snackbars()->current();

                BottomSheetRequest sheet;
                sheet.content = DialogContent::plain(QStringLiteral("Choose Keyboard Type\n\nYou can use an attached keyboard to "
                                                                    "your device to perform more complex shortcuts"));
                MiscHelper::showBottomSheet(sheet);
                // Gives the sheet time to slide in.
                settle(400);
                save(&window, prefix + QStringLiteral("bottom-sheet.png"));
                port.topOverlay()->finish(std::nullopt);
                settle(50);

                MiscHelper::showProgressDialog();
                save(&window, prefix + QStringLiteral("progress.png"));
                // The progress dialog is closed through MiscHelper, not through the top overlay as
                // the dialogs above are.
                MiscHelper::closeProgressDialog();

                QList<SlidePanel *> panels;
                // One panel on each edge of the body, all of them present in the same two
                // pictures.
                for (Anchor anchor : {Anchor::left, Anchor::right, Anchor::top, Anchor::bottom}) {
                    SlidePanelOptions options;
                    options.anchor = anchor;
                    const bool vertical = anchor == Anchor::left || anchor == Anchor::right;
                    auto *panel = new SlidePanel(panelButtons(vertical), options, body);
                    panel->setTheme(controller.themeData());
                    panel->show();
                    panels << panel;
                }
                save(&window, prefix + QStringLiteral("slide-panels-open.png"));
                // The panels start open, so a single toggle closes each of them. The wait below
                // covers the closing animation.
                for (SlidePanel *panel : panels)
                    panel->togglePanelVisible();
                settle(700);
                save(&window, prefix + QStringLiteral("slide-panels-closed.png"));
                // Deleted here, while the body they were attached to still exists.
                qDeleteAll(panels);

                QWidget controls;
                controls.setAutoFillBackground(true);
                auto *controlsRow = new QHBoxLayout(&controls);
                for (bool checked : {true, false}) {
                    auto *check = new QCheckBox(QStringLiteral("Check"), &controls);
                    check->setChecked(checked);
                    auto *radio = new QRadioButton(QStringLiteral("Radio"), &controls);
                    // Radio buttons with the same parent exclude one another by default. With that
                    // off, each keeps the state it is given here.
                    radio->setAutoExclusive(false);
                    radio->setChecked(checked);
                    controlsRow->addWidget(check);
                    controlsRow->addWidget(radio);
                }
                controls.show();
                save(&controls, prefix + QStringLiteral("controls.png"));

                QWidget pickerHost;
                pickerHost.setAutoFillBackground(true);
                auto *picker = new MaterialColorPicker(QColor::fromRgba(0xFF2196F3), {}, size, &pickerHost);
                // The picker works out its own size from the window size passed to it, so the host
                // is fitted to it afterwards.
                pickerHost.resize(picker->size());
                pickerHost.show();
                save(&pickerHost, prefix + QStringLiteral("color-picker.png"));
                // The port leaves scope at the end of this pass, so it is unregistered first; the
                // next pass registers its own.
                MiscHelper::setDialogPort(nullptr);
            }
        }
    }
    return 0;
}
