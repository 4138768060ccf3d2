#include "widgets/transparentscrollarea.h"

#include <QScrollArea>

namespace kestrova {

QScrollArea *transparentScrollArea(QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // The viewport and the content only: a rule that reached the scroll bars would make the style
    // sheet draw them, as a faint line that vanishes on light screens.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QWidget#qt_scrollarea_viewport,"
                                         " QWidget#qt_scrollarea_viewport > QWidget { background: transparent; }"));
    return scroll;
}

} // namespace kestrova
