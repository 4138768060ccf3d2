#pragma once

#include "theme/appthemedata.h"

#include <QWidget>

namespace kestrova {

class PrompterController;

// The indicators of the control box, drawn at the indicator opacity: the progress (a
// percentage bar, or the elapsed or remaining time), the speed and the direction.
// Redrawn with "widgetIdProgressIndicatorDirty", that is every frame.
class PrompterIndicators : public QWidget
{
    Q_OBJECT

public:
    static constexpr int itemHeight = 48;
    static constexpr int itemWidth = 88;

    PrompterIndicators(PrompterController &controller, const AppThemeData &theme, QWidget *parent = nullptr);

    // "00:01:05": hours, minutes and seconds, at least eight characters.
    static QString formatTime(qint64 milliseconds);
    // "42.5 %".
    static QString percentageText(double percentage);
    // The fill of an indicator card: the primary colour, darkened under light text or lightened
    // under dark text until the primary text colour stands out on it.
    static QColor cardColor(const AppThemeData &theme);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int barWidth() const;
    void drawItem(QPainter &painter, const QRect &box, const QString &value, const QString &label) const;
    void drawArrowItem(QPainter &painter, const QRect &box, bool up, const QString &label) const;

    PrompterController &_controller;
    AppThemeData _theme;
};

} // namespace kestrova
