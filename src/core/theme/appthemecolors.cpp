/*
 * Derives the colours of cards, panels, indicators, icons and controls from a theme, shifting them
 * until text or symbols on them reach a required contrast. The core is a small search: a colour is
 * blended in steps towards black, white or a card's text colour, and the first candidate that
 * passes is taken, so a colour that already passes keeps its hue. backgroundFor() moves the
 * surface under a fixed text, foregroundFor() moves the text over a fixed surface. Translucent
 * layers are flattened with over() before they are measured. pairs() lists the resulting
 * combinations with the ratio required of each, built from the same functions that supply the
 * colours.
 */
#include "theme/appthemecolors.h"

#include "theme/appthemes.h"

#include <cmath>
#include <utility>

namespace kestrova {

namespace {

// Share of the way to the target covered per try. A smaller step stays closer to the theme's
// colour but costs more contrast calculations.
constexpr double step = 0.05;

// Blends each channel linearly, with 0 giving `from` and 1 giving `to`: 66 towards 0 at 0.5 gives
// 33. Alpha is ignored and the result is opaque, so translucent colours have to go through over()
// first.
QColor mix(const QColor &from, const QColor &to, double t)
{
    auto channel = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()));
}

// Compares luminance as the eye weighs it, not the sum of the channels.
bool isLighter(const QColor &a, const QColor &b)
{
    return AppThemes::relativeLuminance(a) > AppThemes::relativeLuminance(b);
}

// `icon` moved towards the card's text colour, which reads on both ends, until it stands out from both.
QColor iconOn(const QColor &icon, const AppThemeColors::Card &card)
{
    const QColor opaque = icon.toRgb();
    // Starts at 0, so an icon that already stands out is kept. One candidate has to pass on both
    // ends of the card, since the icon may lie on either.
    for (double t = 0; t < 1.0; t += step) {
        const QColor candidate = mix(opaque, card.text.toRgb(), t);
        if (AppThemes::contrastRatio(candidate, card.top) >= AppThemeColors::iconContrast
            && AppThemes::contrastRatio(candidate, card.bottom) >= AppThemeColors::iconContrast)
            return candidate;
    }
    // No blend passed, so the text colour itself is used.
    return card.text;
}

// `surface` laid at `opacity` over `below`, as the eye sees it.
QColor seenThrough(const QColor &surface, double opacity, const QColor &below)
{
    // The given opacity replaces any alpha the surface already had.
    QColor faded = surface.toRgb();
    faded.setAlphaF(float(opacity));
    return AppThemeColors::over(faded, below);
}

} // namespace

// Uses the upper colour's alpha as the blending share and treats `below` as opaque. White with
// alpha 26 over 0x25 gives 37 + 218 * 26 / 255, about 59 or 0x3B, per channel.
QColor AppThemeColors::over(const QColor &color, const QColor &below)
{
    const double a = color.alphaF();
    return mix(below.toRgb(), color.toRgb(), a);
}

// Picks whichever of white and black has the higher contrast; a tie goes to white.
QColor AppThemeColors::textOn(const QColor &background)
{
    return AppThemes::contrastRatio(Qt::white, background) >= AppThemes::contrastRatio(Qt::black, background)
               ? QColor(Qt::white)
               : QColor(Qt::black);
}

// Keeps the foreground and moves the background away from it. The contrast is measured with the
// veil laid on top, but the colour returned is the one without it, because the caller draws the
// veil separately.
QColor AppThemeColors::backgroundFor(const QColor &background, const QColor &foreground, double ratio,
                                     const QColor &veil)
{
    // A foreground lighter than this grey gets a darker background, any other a lighter one.
    // Moving the other way would first reduce the contrast.
    const QColor target = isLighter(foreground, QColor(0x76, 0x76, 0x76)) ? QColor(Qt::black) : QColor(Qt::white);
    const QColor opaque = background.toRgb();
    for (double t = 0; t < 1.0; t += step) {
        const QColor candidate = mix(opaque, target, t);
        if (AppThemes::contrastRatio(foreground, over(veil, candidate)) >= ratio)
            return candidate;
    }
    // The end of the scale is the fallback and is returned without being measured against the
    // ratio.
    return target;
}

// The counterpart of backgroundFor(): the background is fixed, and the foreground moves towards
// the better of black and white on it.
QColor AppThemeColors::foregroundFor(const QColor &foreground, const QColor &background, double ratio)
{
    const QColor target = textOn(background);
    const QColor opaque = foreground.toRgb();
    for (double t = 0; t < 1.0; t += step) {
        const QColor candidate = mix(opaque, target, t);
        if (AppThemes::contrastRatio(candidate, background) >= ratio)
            return candidate;
    }
    return target;
}

QColor AppThemeColors::accentText(const AppThemeData &theme)
{
    return foregroundFor(theme.primary, theme.palette.color(QPalette::Base), textContrast);
}

// In the dark both ends share one grey, so the card is flat; otherwise it looks the same as
// textCard().
AppThemeColors::Card AppThemeColors::bookmarkCard(const AppThemeData &theme)
{
    const QColor text = AppThemes::getPrimaryTextColor(theme);
    if (theme.isDark()) {
        const QColor grey = backgroundFor(QColor(0x80, 0x80, 0x80), text, textContrast);
        return {grey, grey, text};
    }
    return textCard(theme);
}

// Light themes run from the secondary to the primary colour. Each end is adjusted on its own
// against the same text, so one may be shifted while the other keeps the theme's colour.
AppThemeColors::Card AppThemeColors::textCard(const AppThemeData &theme)
{
    const QColor text = AppThemes::getPrimaryTextColor(theme);
    if (theme.isDark()) {
        const QColor surface = backgroundFor(QColor(0x42, 0x42, 0x42), text, textContrast);
        return {surface, surface, text};
    }
    return {backgroundFor(theme.secondary, text, textContrast), backgroundFor(theme.primary, text, textContrast), text};
}

// The buttons on the panel turn lighter under the pointer. The surface is therefore chosen with
// that white tile on top, which is the harder case for light text. pairs() builds the same tile,
// and the two must stay alike.
AppThemeColors::Card AppThemeColors::slidePanel(const AppThemeData &theme)
{
    const QColor text = AppThemes::getPrimaryTextColor(theme);
    const QColor tile(255, 255, 255, panelTileHoverAlpha);
    if (theme.isDark()) {
        // The dark surface: opaque, so the text under a floating panel never runs through it.
        const QColor surface = backgroundFor(QColor(0x30, 0x30, 0x30), text, textContrast, tile);
        return {surface, surface, text};
    }
    return {backgroundFor(theme.secondary, text, textContrast, tile),
            backgroundFor(theme.primary, text, textContrast, tile), text};
}

QColor AppThemeColors::indicatorCard(const AppThemeData &theme)
{
    return backgroundFor(theme.primary, AppThemes::getPrimaryTextColor(theme), textContrast);
}

QColor AppThemeColors::indicatorTrack(const AppThemeData &theme)
{
    return backgroundFor(QColor(0x9E, 0x9E, 0x9E), AppThemes::getPrimaryTextColor(theme), textContrast);
}

// Judges the text against the blend, not the surface alone: a black card at 0.6 over a white
// prompter is seen as 255 - 153 = 102, a mid grey. At low opacity the prompter's background
// decides.
QColor AppThemeColors::indicatorText(const QColor &surface, double opacity, const QColor &background)
{
    return textOn(seenThrough(surface, opacity, background));
}

QColor AppThemeColors::snackbar(bool error)
{
    // Material red 700 and green 800: white reads on both.
    return error ? QColor(0xD3, 0x2F, 0x2F) : QColor(0x2E, 0x7D, 0x32);
}

QColor AppThemeColors::yesNoPlate()
{
    return QColor(0x21, 0x21, 0x21);
}

// The plate is the same in every theme, so this colour and that of noText() need no theme.
QColor AppThemeColors::yesText()
{
    return foregroundFor(QColor(0x4C, 0xAF, 0x50), yesNoPlate(), textContrast);
}

QColor AppThemeColors::noText()
{
    return foregroundFor(QColor(0xF4, 0x43, 0x36), yesNoPlate(), textContrast);
}

// Measured against textCard(), so a change to that card can shift this icon as well as
// themeModeIcon().
QColor AppThemeColors::themeColorIcon(const AppThemeData &theme)
{
    return iconOn(AppThemes::getBaseColor(theme.themeName, AppThemeColorType::normal), textCard(theme));
}

QColor AppThemeColors::themeModeIcon(const AppThemeData &theme)
{
    return iconOn(theme.isDark() ? QColor(Qt::gray) : QColor(Qt::white), textCard(theme));
}

QColor AppThemeColors::scrollBarGroove(const AppThemeData &theme)
{
    return theme.palette.color(QPalette::Window);
}

// Depends on the groove: the grey is kept only where it stands out from the window colour.
QColor AppThemeColors::scrollBarHandle(const AppThemeData &theme)
{
    return foregroundFor(QColor(0x9E, 0x9E, 0x9E), scrollBarGroove(theme), iconContrast);
}

QColor AppThemeColors::drawerBackground(const AppThemeData &theme)
{
    return theme.isDark() ? QColor(0x25, 0x25, 0x25) : theme.primary;
}

QColor AppThemeColors::drawerEntry(const AppThemeData &theme, bool current)
{
    // The current route stands out by its colour; the others are dimmed only as far as they still read.
    const QColor background = drawerBackground(theme);
    // The current entry is drawn on the tint, so its contrast is measured against the tinted
    // background, not the bare drawer.
    if (current) {
        const QColor marked = theme.isDark() ? theme.primary : QColor(Qt::white);
        return foregroundFor(marked, over(drawerCurrentTint(), background), textContrast);
    }
    // The 60 % text is flattened first because foregroundFor() drops alpha and would otherwise
    // start from the full colour. White text over 0x25 becomes 37 + 218 * 0.6, about 168, on each
    // channel.
    QColor dimmed = AppThemes::getPrimaryTextColor(theme);
    dimmed.setAlphaF(0.6);
    return foregroundFor(over(dimmed, background), background, textContrast);
}

QColor AppThemeColors::drawerCurrentTint()
{
    return QColor(255, 255, 255, 26);
}

// The surfaces a check box can lie on. checkBox() adapts its border to them and pairs() uses the
// names in its labels, so a surface added here takes effect in both.
QList<std::pair<QString, QColor>> AppThemeColors::controlSurfaces(const AppThemeData &theme)
{
    const Card card = textCard(theme);
    return {{QStringLiteral("window"), theme.palette.color(QPalette::Window)},
            {QStringLiteral("dialog"), theme.palette.color(QPalette::Base)},
            {QStringLiteral("screen card, top"), card.top},
            {QStringLiteral("screen card, bottom"), card.bottom}};
}

// Works in a fixed order: the ticked fill has to be final before the mark is chosen on it, and the
// border is settled last, against the surfaces.
AppThemeColors::Box AppThemeColors::checkBox(const AppThemeData &theme)
{
    const QColor fill = theme.palette.color(QPalette::Base);
    Box box{QColor(0x75, 0x75, 0x75), fill, foregroundFor(theme.selectedControlFill, fill, iconContrast), QColor()};
    if (theme.isDark()) {
        box.border = QColor(0x9E, 0x9E, 0x9E);
        // A ticked control is the theme's own colour in the dark; its border keeps the box apart.
        box.ticked = theme.selectedControlFill;
    }
    const QColor white(Qt::white);
    // White is preferred as soon as it reaches the icon contrast, even where black would contrast
    // more.
    box.mark = AppThemes::contrastRatio(white, box.ticked) >= iconContrast ? white : QColor(Qt::black);
    // The fill stands out from light surfaces' darker cards; elsewhere the border has to.
    for (const auto &[name, surface] : controlSurfaces(theme)) {
        // Where the fill already separates the box from the surface, the border is left alone.
        // Otherwise it is shifted from wherever the previous surface left it, so the order of
        // controlSurfaces() affects the result.
        if (AppThemes::contrastRatio(box.fill, surface) < iconContrast)
            box.border = foregroundFor(box.border, surface, iconContrast);
    }
    return box;
}

// Each entry holds a name, the colour in front, the colour behind it as finally seen, and the
// ratio required. Nothing is compared with that ratio here. A new text or symbol colour needs an
// entry of its own to be covered.
QList<AppThemeColors::Pair> AppThemeColors::pairs(const AppThemeData &theme)
{
    const QPalette &palette = theme.palette;
    const QColor base = palette.color(QPalette::Base);
    const QColor tile(255, 255, 255, panelTileHoverAlpha);
    const Card bookmark = bookmarkCard(theme);
    const Card panel = slidePanel(theme);
    const Card card = textCard(theme);
    const Box box = checkBox(theme);
    QList<Pair> boxes;
    for (const auto &[name, surface] : controlSurfaces(theme)) {
        // Fill or border is enough to make the box visible, so only the stronger of the two is
        // listed for a surface.
        const bool fillStandsOut =
            AppThemes::contrastRatio(box.fill, surface) > AppThemes::contrastRatio(box.border, surface);
        boxes.append({QStringLiteral("check box on ") + name, fillStandsOut ? box.fill : box.border, surface,
                      iconContrast});
    }
    boxes.append({QStringLiteral("tick on a ticked check box"), box.mark, box.ticked, iconContrast});
    // The indicators at the default opacity and in full, on a black and a white prompter.
    QList<Pair> indicators;
    const std::pair<QString, QColor> surfaces[] = {{QStringLiteral("prompter indicator card"), indicatorCard(theme)},
                                                   {QStringLiteral("prompter percentage"), indicatorTrack(theme)}};
    // Two opacities, two prompter colours and two surfaces make eight entries, named like
    // "prompter percentage at 60 % on #000000".
    for (const double opacity : {0.6, 1.0}) {
        for (const QColor &prompter : {QColor(Qt::black), QColor(Qt::white)}) {
            const QString where = QStringLiteral(" at %1 % on %2").arg(opacity * 100).arg(prompter.name());
            for (const auto &[name, surface] : surfaces)
                indicators.append({name + where, indicatorText(surface, opacity, prompter),
                                   seenThrough(surface, opacity, prompter), textContrast});
        }
    }
    // Buttons of the slide panel are listed with the hover tile on top and the current drawer
    // entry with its tint, matching how their colours were chosen.
    return boxes + indicators + QList<Pair>{
        {QStringLiteral("dialog text"), palette.color(QPalette::Text), base, textContrast},
        {QStringLiteral("dialog helper text"), palette.color(QPalette::PlaceholderText), base, textContrast},
        {QStringLiteral("window text"), palette.color(QPalette::WindowText), palette.color(QPalette::Window),
         textContrast},
        {QStringLiteral("links and dialog buttons"), accentText(theme), base, textContrast},
        {QStringLiteral("selected text"), palette.color(QPalette::HighlightedText), palette.color(QPalette::Highlight),
         textContrast},
        {QStringLiteral("bookmark card, top"), bookmark.text, bookmark.top, textContrast},
        {QStringLiteral("bookmark card, bottom"), bookmark.text, bookmark.bottom, textContrast},
        {QStringLiteral("slide panel button, top"), panel.text, over(tile, panel.top), textContrast},
        {QStringLiteral("slide panel button, bottom"), panel.text, over(tile, panel.bottom), textContrast},
        {QStringLiteral("screen card, top"), card.text, card.top, textContrast},
        {QStringLiteral("screen card, bottom"), card.text, card.bottom, textContrast},
        {QStringLiteral("information notice"), Qt::white, snackbar(false), textContrast},
        {QStringLiteral("error notice"), Qt::white, snackbar(true), textContrast},
        {QStringLiteral("remote Yes"), yesText(), yesNoPlate(), textContrast},
        {QStringLiteral("remote No"), noText(), yesNoPlate(), textContrast},
        {QStringLiteral("theme colour icon, top"), themeColorIcon(theme), card.top, iconContrast},
        {QStringLiteral("theme colour icon, bottom"), themeColorIcon(theme), card.bottom, iconContrast},
        {QStringLiteral("theme mode icon, top"), themeModeIcon(theme), card.top, iconContrast},
        {QStringLiteral("theme mode icon, bottom"), themeModeIcon(theme), card.bottom, iconContrast},
        {QStringLiteral("scroll bar handle"), scrollBarHandle(theme), scrollBarGroove(theme), iconContrast},
        {QStringLiteral("drawer entry"), drawerEntry(theme, false), drawerBackground(theme), textContrast},
        {QStringLiteral("drawer current entry"), drawerEntry(theme, true),
         over(drawerCurrentTint(), drawerBackground(theme)), textContrast},
    };
}

} // namespace kestrova
