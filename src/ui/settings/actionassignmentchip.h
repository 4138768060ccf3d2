#pragma once

#include "widgets/materialicon.h"

#include <QFrame>

class QLabel;
class QToolButton;

namespace kestrova {

// One assigned input: an icon for its kind, its title (shrinking down to 6 points to fit
// three lines) and a delete button.
class ActionAssignmentChip : public QFrame
{
    Q_OBJECT

public:
    static constexpr int maxTextWidth = 180;
    static constexpr int maxLines = 3;
    static constexpr qreal minPointSize = 6;

    ActionAssignmentChip(MaterialIcon::Glyph kind, const QString &title, const QColor &primary,
                         QWidget *parent = nullptr);

    QString title() const;
    QToolButton *deleteButton() const { return _delete; }

Q_SIGNALS:
    void removeRequested();

private:
    void fitText();

    QLabel *_text;
    QToolButton *_delete;
};

} // namespace kestrova
