#pragma once

#include "prompter/progressindicatortypes.h"
#include "theme/appthemedata.h"
#include "widgets/paintcache.h"

#include <QFont>
#include <QWidget>

#include <tuple>

namespace kestrova {

class PrompterController;

// The indicators of the control box, their cards and track drawn at the indicator opacity and
// their texts opaque with a rim of the opposite tone: the progress (a percentage bar, or the
// elapsed or remaining time), the speed and the direction.
// Redrawn with "widgetIdProgressIndicatorDirty", that is every frame.
class PrompterIndicators : public QWidget
{
    Q_OBJECT

public:
    static constexpr int itemHeight = 48;
    static constexpr int itemWidth = 88;
    static constexpr int minimumBarWidth = 120;

    PrompterIndicators(PrompterController &controller, const AppThemeData &theme, QWidget *parent = nullptr);

    // "00:01:05": hours, minutes and seconds, at least eight characters.
    static QString formatTime(qint64 milliseconds);
    // "42.5 %".
    static QString percentageText(double percentage);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the cards, labels, arrow and track show; the values are drawn over them.
    struct Face
    {
        ProgressIndicatorTypes type;
        int progressWidth;
        bool speed;
        bool direction;
        bool moveDownward;
        QFont font;
        double opacity;
        // Under the cards: their text colour is chosen for what shows through.
        QColor background;
        bool operator==(const Face &) const = default;
    };

    // The prompter view the control box lies on; the percentage bar takes a share of its width.
    QWidget *view() const;
    void watchView();
    int barWidth() const;
    void renderFace(QPainter &painter, const Face &face) const;
    void renderBarFill(QPainter &painter, const QRect &bar) const;
    void drawCard(QPainter &painter, const QRect &box, const QString &label) const;
    // Where a card's value stands.
    static QRect valueArea(int cardLeft);
    using ValueLook = std::tuple<QString, QFont, QColor>;
    // On `surface`, a card or the track.
    void drawValue(QPainter &painter, PaintCache<ValueLook> &value, const QString &text, const QRect &area,
                   Qt::Alignment alignment, const QColor &surface) const;
    // Values and labels are drawn opaque, in the colour that reads on `surface` as it is seen.
    QColor textColor(const QColor &surface) const;

    PrompterController &_controller;
    AppThemeData _theme;
    // Worked out once: the frames only copy them.
    const QColor _card;
    const QColor _track;
    PaintCache<Face> _face;
    // The whole bar filled, by opacity; the paint shows as much of it as the script has passed.
    PaintCache<double> _barFill;
    // The values change a few times a second at most.
    PaintCache<ValueLook> _progressValue;
    PaintCache<ValueLook> _speedValue;
};

} // namespace kestrova
