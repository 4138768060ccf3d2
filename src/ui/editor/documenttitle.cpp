/*
 * Shows the open document's name, cut to the room it has, with a marker that follows the
 * controller's unsaved state. The full name is taken once in the constructor, and elide() cuts the
 * label's text from it on each resize, so the name can grow back. The tooltip is also set at
 * construction, while a click on the name asks the controller for the location again. Under an app
 * bar title, showing the widget also puts a remote indicator in front.
 */
#include "editor/documenttitle.h"

#include "app/controllerregistry.h"
#include "editor/editorcontroller.h"
#include "files/filehelper.h"
#include "i18n/apptranslations.h"
#include "misc/mischelper.h"
#include "remote/remoteindicator.h"
#include "remote/remotemanagerservice.h"
#include "shell/appbartitle.h"
#include "theme/appthemes.h"
#include "widgets/materialicon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace kestrova {

DocumentTitle::DocumentTitle(EditorController &controller, const AppThemeData &theme, QWidget *parent)
    : QWidget(parent),
      _controller(&controller),
      _fullName(documentName(controller)),
      _name(new QLabel(this)),
      _marker(new QWidget(this))
{
    // The app bar (narrow) and the document bar on the background (wide) both carry it.
    const QColor color = AppThemes::getPrimaryTextColor(theme);
    _color = color;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    QFont font = _name->font();
    font.setPixelSize(fontPixelSize);
    _name->setFont(font);
    _name->setTextFormat(Qt::PlainText);
    _name->setToolTip(locationText(controller));
    _name->setCursor(Qt::PointingHandCursor);
    // As wide as the name, less when the row is short (then cut); the marker follows it.
    _name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _name->setMinimumWidth(24);
    // The label stops growing at the full name's width plus 2, which keeps the marker beside the
    // name. Its stretch of 1000 against the 1 at the row's end gives it nearly all free space up
    // to that cap.
    _name->setMaximumWidth(_name->fontMetrics().horizontalAdvance(_fullName) + 2);
    _name->installEventFilter(this);
    _name->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
    row->addWidget(_name, 1000);

    _marker->setFixedSize(markerSize + markerSpacing, markerSize);
    _marker->setToolTip(AppTranslations::tr("editorDocumentDirtyTooltip"));
    auto *icon = new QLabel(_marker);
    icon->setGeometry(0, 0, markerSize, markerSize);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(MaterialIcon::pixmap(MaterialIcon::errorOutline, markerIconSize, color, devicePixelRatioF()));
    row->addWidget(_marker);
    row->addStretch(1);

    controller.watch(_marker, [this] { updateMarker(); }, EditorController::widgetIdActiveDocumentDirty);
    updateMarker();
    elide();
}

QString DocumentTitle::documentName(const EditorController &controller)
{
    const auto &path = controller.activeDocumentPath();
    return path ? FileHelper::getFilePathAndName(*path).second : AppTranslations::tr("placeholderUnsavedDocument");
}

QString DocumentTitle::locationText(const EditorController &controller)
{
    QString location;
    // A document is named as remote when both its remote path and its cache path are set. With
    // either missing, the local path decides, and without that the unsaved text.
    if (controller.remotePath() && controller.remoteCachePath())
        location = QStringLiteral("From Remote: ") + FileHelper::getFriendlyFullPathOrUri(*controller.remotePath());
    else if (!controller.activeDocumentPath())
        location = AppTranslations::tr("placeholderUnsavedDocument");
    else
        location = FileHelper::getFriendlyFullPathOrUri(*controller.activeDocumentPath());
    return AppTranslations::tr(QStringLiteral("editorFileLocationTooltip"), {location});
}

void DocumentTitle::updateMarker()
{
    _marker->setVisible(_controller && _controller->activeDocumentDirty());
}

void DocumentTitle::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    elide();
}

void DocumentTitle::elide()
{
    // The cut starts from _fullName, since cutting the label's own text would lose letters for
    // good. The floor of 24 matches the label's minimum width.
    _name->setText(_name->fontMetrics().elidedText(_fullName, Qt::ElideRight, std::max(_name->width(), 24)));
}

void DocumentTitle::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The narrow form, the app bar's title, starts with the remote link's badge.
    ControllerRegistry &registry = ControllerRegistry::instance();
    // The ancestors are searched on show, because the title can be placed in an app bar after
    // construction. An indicator already made ends the call, so repeated shows add no second one.
    if (_remoteIndicator || !registry.isRegistered<RemoteManagerService>())
        return;
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (qobject_cast<AppBarTitle *>(ancestor)) {
            _remoteIndicator = new RemoteIndicator(registry.find<RemoteManagerService>(), _color, this);
            static_cast<QHBoxLayout *>(layout())->insertWidget(0, _remoteIndicator);
            return;
        }
    }
}

bool DocumentTitle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _name && event->type() == QEvent::MouseButtonRelease && _controller)
        MiscHelper::showSnackbar(locationText(*_controller));
    // The row's layout can resize the label after resizeEvent() has cut the text to the old width,
    // so the cut is made again here.
    if (watched == _name && event->type() == QEvent::Resize)
        elide();
    return QWidget::eventFilter(watched, event);
}

} // namespace kestrova
