#pragma once

#include "theme/appthemedata.h"

#include <QColor>
#include <QList>
#include <QString>

namespace kestrova {

// The colours of every place that puts text or icons on a colour of the theme's own, chosen
// so that they read in each theme and brightness (4.5:1 for text, 3:1 for icons and large
// text). Widgets draw with these; `pairs` lists them so that a test can measure them all.
class AppThemeColors
{
public:
    static constexpr double textContrast = 4.5;
    static constexpr double iconContrast = 3.0;
    // Alpha of a slide panel button's white tile while the pointer is over it.
    static constexpr int panelTileHoverAlpha = 90;

    struct Pair
    {
        QString name;
        QColor foreground;
        QColor background; // opaque: what the eye sees behind the foreground
        double minimum;
    };

    // A gradient card and what is drawn on it.
    struct Card
    {
        QColor top;
        QColor bottom;
        QColor text;
    };

    // Every named pair of the theme, each with the contrast it must reach.
    static QList<Pair> pairs(const AppThemeData &theme);

    // `color` laid over `below`, opaque.
    static QColor over(const QColor &color, const QColor &below);
    // Black or white, whichever reads better on `background`.
    static QColor textOn(const QColor &background);
    // `background` moved away from `foreground` (darker under light text, lighter under dark)
    // until `foreground` on it, seen through `veil`, reaches `ratio`.
    static QColor backgroundFor(const QColor &background, const QColor &foreground, double ratio,
                                const QColor &veil = Qt::transparent);
    // `foreground` moved away from `background` until the two reach `ratio`.
    static QColor foregroundFor(const QColor &foreground, const QColor &background, double ratio);

    // Links and outlined dialog buttons on the card colour (the palette's base).
    static QColor accentText(const AppThemeData &theme);
    // A bookmark's card in the editor.
    static Card bookmarkCard(const AppThemeData &theme);
    // A card of texts and controls on a screen (the Remote screen's sections).
    static Card textCard(const AppThemeData &theme);
    // A slide panel's card; its buttons draw their white tile over it.
    static Card slidePanel(const AppThemeData &theme);
    // A prompter indicator's card: the primary colour, moved until the primary text reads on it.
    static QColor indicatorCard(const AppThemeData &theme);
    // The track of the prompter's percentage bar, under its text in the primary text colour.
    static QColor indicatorTrack(const AppThemeData &theme);
    // The values and labels of a prompter indicator, drawn opaque on `surface` (a card or the
    // track) that lies at `opacity` over the prompter's `background`: the card's own text colour
    // fades with it, dark on dark where a light card is seen through over a black prompter.
    static QColor indicatorText(const QColor &surface, double opacity, const QColor &background);
    // An information or error notice, opaque so nothing behind shows through; white text.
    static QColor snackbar(bool error);
    // The remote page's "Yes" and "No" and the plate under them.
    static QColor yesNoPlate();
    static QColor yesText();
    static QColor noText();
    // A check box or radio button: its border and fill, and inside them the ticked box or dot.
    // Wherever a box sits (window, dialog, screen card) its border or its fill stands out from
    // it; the ticked colour stands out from the fill.
    struct Box
    {
        QColor border;
        QColor fill;
        QColor ticked;
        // The tick or dot on the ticked colour.
        QColor mark;
    };
    static Box checkBox(const AppThemeData &theme);
    // What check boxes sit on: the window, a dialog and a screen card's top and bottom.
    static QList<std::pair<QString, QColor>> controlSurfaces(const AppThemeData &theme);
    // The navigation drawer and its entries: the current route's and the others'.
    static QColor drawerBackground(const AppThemeData &theme);
    static QColor drawerEntry(const AppThemeData &theme, bool current);
    // The white tint over the current entry.
    static QColor drawerCurrentTint();
    // The Settings screen's Theme Color icon (the theme's own colour) and Theme Mode bulb, moved
    // only as far as they must to stand out from both ends of the screen card.
    static QColor themeColorIcon(const AppThemeData &theme);
    static QColor themeModeIcon(const AppThemeData &theme);
    // Scroll bars: the handle on its groove.
    static QColor scrollBarHandle(const AppThemeData &theme);
    static QColor scrollBarGroove(const AppThemeData &theme);
};

} // namespace kestrova
