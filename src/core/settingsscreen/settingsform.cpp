/*
 * Presents one level of the property cascade as rows a form can draw, and writes the user's edits
 * back into that level. Reading goes from sections() to a row's key, then through value() and
 * valueText() or choiceLabel() to the text on screen. Writing comes in through choose(),
 * setSliderValue() or setValue() directly, and restore() clears a value; these paths end in
 * changed(), which tells the owner and then the view. Values are matched to drop-down items by
 * their text, so the formatting in choices() and valueText() has to agree. Custom numbers take a
 * detour through an asynchronous dialog, during which the form may be destroyed.
 */
#include "settingsscreen/settingsform.h"

#include "app/globalcontroller.h"
#include "i18n/apptranslations.h"
#include "misc/mischelper.h"

#include <QPointer>
#include <QRegularExpression>

namespace kestrova {

namespace {

using C = SettingsForm::Control;

// A custom value's dialog: its title, its range and the notice for a value outside it.
struct CustomRange
{
    QString titleKey;
    // Both limits are themselves allowed; enterCustomValue() refuses only numbers below the
    // minimum or above the maximum.
    double minimum;
    double maximum;
    // Translated with the two limits as arguments, minimum first.
    QString errorKey;
};

// Looks the range up by property key, not by control. A property whose drop-down ends in the
// custom entry needs a range here, because enterCustomValue() throws for a key without one.
std::optional<CustomRange> customRange(const QString &key)
{
    if (key == QLatin1String("editorFontSize") || key == QLatin1String("prompterFontSize"))
        return CustomRange{QStringLiteral("dialogCustomFontSize"), 1, 128,
                           QStringLiteral("dialogCustomFontSizeErrorBetweenAllowedRange")};
    if (key == QLatin1String("prompterFontHeight"))
        return CustomRange{QStringLiteral("dialogCustomFontHeight"), 0, 8,
                           QStringLiteral("dialogCustomFontHeightErrorMustBetweenAllowedRange")};
    return std::nullopt;
}

// Label and value are the same text, made by the formatter valueText() uses for doubles. That is
// what lets choiceLabel() find the item of a stored number.
QList<SettingsForm::Choice> numberChoices(const QList<double> &values)
{
    QList<SettingsForm::Choice> choices;
    for (const double value : values)
        choices.append({MiscHelper::formatDouble(value), MiscHelper::formatDouble(value), {}});
    return choices;
}

} // namespace

// The form shares ownership of the level, so the properties stay alive as long as the form does.
// The callback may be empty.
SettingsForm::SettingsForm(std::shared_ptr<Properties> properties, Options options, OnChanged onChanged,
                           QObject *parent)
    : QObject(parent),
      _properties(std::move(properties)),
      _options(std::move(options)),
      _onChanged(std::move(onChanged))
{
}

// Walks one step up the cascade: script to document, document to settings. A name that is neither
// gives no parent, which in turn removes the header title and the restore buttons.
std::optional<QString> SettingsForm::parentName(const QString &levelName)
{
    if (levelName == Properties::levelDocument)
        return Properties::levelSettings;
    if (levelName == Properties::levelScript)
        return Properties::levelDocument;
    return std::nullopt;
}

std::optional<QString> SettingsForm::headerTitle() const
{
    const QString &level = _properties->levelName();
    if (level == Properties::levelDocument)
        return AppTranslations::tr(QStringLiteral("dialogSettingsContentMainHeaderDocument"));
    // A missing script name is passed on as an empty text, so the title is still shown.
    if (level == Properties::levelScript)
        return AppTranslations::tr(QStringLiteral("dialogSettingsContentMainHeaderScript"),
                                   {_options.scriptName.value_or(QString())});
    return std::nullopt;
}

// Builds the list anew on each call from the options, in screen order. Titles and labels are
// translation keys, not finished text; a row's second entry is the property key that value() and
// setValue() receive.
QList<SettingsForm::Section> SettingsForm::sections() const
{
    QList<Section> sections;
    // The hidden editor section is left out entirely, whereas a disabled prompter section below
    // keeps its title.
    if (!_options.hideEditorDisplay) {
        sections.append({QStringLiteral("dialogSettingsContentHeaderEditorDisplay"),
                         {
                             {QStringLiteral("dialogSettingsContentEditorFontName"), QStringLiteral("editorFontName"), C::fontName},
                             {QStringLiteral("dialogSettingsContentEditorFontSize"), QStringLiteral("editorFontSize"), C::fontSize},
                             {QStringLiteral("dialogSettingsContentEditorDefaultTextColor"), QStringLiteral("editorDefaultTextColor"), C::color},
                             {QStringLiteral("dialogSettingsContentEditorBackgroundColor"), QStringLiteral("editorBackgroundColor"), C::color},
                         },
                         std::nullopt});
    }
    Section display{
        QStringLiteral("dialogSettingsContentHeaderPrompterDisplay"),
        {
            {QStringLiteral("dialogSettingsContentPrompterFontName"), QStringLiteral("prompterFontName"), C::fontName},
            {QStringLiteral("dialogSettingsContentPrompterFontSize"), QStringLiteral("prompterFontSize"), C::fontSize},
            {QStringLiteral("dialogSettingsContentPrompterDefaultTextColor"), QStringLiteral("prompterDefaultTextColor"), C::color},
            {QStringLiteral("dialogSettingsContentPrompterBackgroundColor"), QStringLiteral("prompterBackgroundColor"), C::color},
            {QStringLiteral("dialogSettingsContentPrompterHorizontalMargin"), QStringLiteral("prompterHorizontalMargin"), C::margin},
            {QStringLiteral("dialogSettingsContentPrompterFontHeight"), QStringLiteral("prompterFontHeight"), C::fontHeight},
            {QStringLiteral("dialogSettingsContentPrompterShowCueMarker"), QStringLiteral("prompterShowCueMarker"), C::toggle},
            {QStringLiteral("dialogSettingsContentPrompterCueMarkerVerticalPosition"), QStringLiteral("keyPrompterCueMarkerVerticalPosition"), C::cueMarkerPosition},
            {QStringLiteral("dialogSettingsContentPrompterCueMarkerSize"), QStringLiteral("keyPrompterCueMarkerSize"), C::cueMarkerSize},
            {QStringLiteral("dialogSettingsContentPrompterCueMarkerImage"), QStringLiteral("keyPrompterCueMarkerImage"), C::cueMarkerImage},
            {QStringLiteral("dialogSettingsContentPrompterCueMarkerColor"), QStringLiteral("keyPrompterCueMarkerColor"), C::color},
            {QStringLiteral("dialogSettingsContentPrompterProgressIndicatorType"), QStringLiteral("keyPrompterProgressIndicatorType"), C::progressIndicatorType},
            {QStringLiteral("dialogSettingsContentPrompterShowSpeedIndicator"), QStringLiteral("keyPrompterShowSpeedIndicator"), C::toggle},
            {QStringLiteral("dialogSettingsContentPrompterShowDirectionIndicator"), QStringLiteral("keyPrompterShowDirectionIndicator"), C::toggle},
            {QStringLiteral("dialogSettingsContentPrompterIndicatorOpacity"), QStringLiteral("keyPrompterIndicatorOpacity"), C::indicatorOpacity},
            {QStringLiteral("dialogSettingsContentPrompterReverseTextOnController"), QStringLiteral("keyPrompterReverseTextOnController"), C::toggle},
            {QStringLiteral("dialogSettingsContentPrompterReverseTextOnHost"), QStringLiteral("keyPrompterReverseTextOnHost"), C::toggle},
        },
        std::nullopt};
    Section control{
        QStringLiteral("dialogSettingsContentHeaderPrompterControl"),
        {
            {QStringLiteral("dialogSettingsContentPrompterInitialSpeedIndex"), QStringLiteral("prompterInitialSpeedIndex"), C::initialSpeed},
            {QStringLiteral("dialogSettingsContentPrompterInitialScrollPaused"), QStringLiteral("prompterInitialScrollPaused"), C::toggle},
        },
        std::nullopt};
    // Dropping the rows leaves nothing to edit, and the note's key explains why. The section is
    // still appended, so its place on the screen stays the same.
    if (_options.prompterDisplayDisabled) {
        display.rows.clear();
        display.disabledNoteKey = QStringLiteral("disabledOverridePrompterDisplayText");
    }
    if (_options.prompterControlDisabled) {
        control.rows.clear();
        control.disabledNoteKey = QStringLiteral("disabledOverridePrompterControlText");
    }
    sections.append(display);
    sections.append(control);
    return sections;
}

std::optional<SettingsForm::RestoreButton> SettingsForm::restoreButton(const QString &key) const
{
    const std::optional<QString> parent = parentName();
    if (!parent)
        return std::nullopt;
    // The second part of the resolved pair is filled only when the value came from another level;
    // an empty one means this level sets the property itself, so there is something to restore.
    const bool inherited = _properties->_resolveValue(key).second.has_value();
    if (inherited)
        return RestoreButton{AppTranslations::tr(QStringLiteral("labelValueFromParentDefault"), {*parent}), false};
    return RestoreButton{AppTranslations::tr(QStringLiteral("labelRestoreToParentDefault"), {*parent}), true};
}

PropertyValue SettingsForm::value(const QString &key) const
{
    return _properties->_resolveValue(key).first;
}

// Writes to this level only; the parent's value is untouched. Storing a value equal to the
// inherited one still goes through changed().
void SettingsForm::setValue(const QString &key, const PropertyValue &value)
{
    _properties->_getSetValue(key, true, value);
    changed(key);
}

// Uses the same call as setValue() but passes no value, which clears the property on this level. A
// following value() then resolves through the parents.
void SettingsForm::restore(const QString &key)
{
    _properties->_getSetValue(key, true, std::nullopt);
    changed(key);
}

// The single exit of both setValue() and restore(). The callback runs before the signal, so slots
// of valueChanged see whatever the callback has already done.
void SettingsForm::changed(const QString &key)
{
    // Calling an empty std::function would throw, hence the test.
    if (_onChanged)
        _onChanged(key);
    Q_EMIT valueChanged(key);
}

// Cases that return at once offer a closed list; those that break out of the switch get the custom
// entry appended at the end. A control that is no drop-down yields an empty list.
QList<SettingsForm::Choice> SettingsForm::choices(Control control)
{
    QList<Choice> choices;
    switch (control) {
    case C::fontName:
        for (const auto &[fontKey, name] : GlobalController::googleFontKeys())
            choices.append({name, name, {}});
        return choices;
    case C::fontSize:
        choices = numberChoices({12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 64, 72, 96});
        break;
    case C::fontHeight:
        choices = numberChoices({0, 1, 1.5, 2, 3});
        // Only the label of the 0 item is replaced. Its value stays the formatted number, so
        // choiceLabel() still matches a stored height of 0 and choose() can still convert it.
        choices.first().label = AppTranslations::tr(QStringLiteral("labelNoChange"));
        break;
    case C::cueMarkerImage:
        for (const CueMarkerImage &image : GlobalController::supportedCueMarkerImages())
            choices.append({image.name, image.name, image.iconData});
        return choices;
    case C::progressIndicatorType:
        return {
            {AppTranslations::tr(QStringLiteral("dialogSettingsContentPrompterProgressIndicatorTypePercentage")),
             QStringLiteral("percentage"), {}},
            {AppTranslations::tr(QStringLiteral("dialogSettingsContentPrompterProgressIndicatorTypeElapsedTime")),
             QStringLiteral("elapsedTime"), {}},
            {AppTranslations::tr(QStringLiteral("dialogSettingsContentPrompterProgressIndicatorTypeRemainingTime")),
             QStringLiteral("remainingTime"), {}},
        };
    default:
        return choices;
    }
    choices.append({AppTranslations::tr(QStringLiteral("labelCustomMoreOptions")), customChoice, {}});
    return choices;
}

// The tests cover the alternatives one by one, and the margin pair is what remains at the end. A
// new alternative in PropertyValue needs its own test before that point, otherwise std::get
// throws.
QString SettingsForm::valueText(const PropertyValue &value)
{
    if (const auto *text = std::get_if<QString>(&value))
        return *text;
    if (const auto *real = std::get_if<double>(&value))
        return MiscHelper::formatDouble(*real);
    if (const auto *integer = std::get_if<int>(&value))
        return QString::number(*integer);
    if (const auto *flag = std::get_if<bool>(&value))
        return *flag ? QStringLiteral("true") : QStringLiteral("false");
    // Written as the decimal number of the ARGB value, alpha included: opaque black, 0xFF000000,
    // becomes "4278190080".
    if (const auto *color = std::get_if<QColor>(&value))
        return QString::number(color->rgba());
    // Start and end are joined by a comma, so margins of 5 and 10 give "5,10".
    const auto &[start, end] = std::get<MarginPair>(value);
    return MiscHelper::formatDouble(start) + u',' + MiscHelper::formatDouble(end);
}

// A font size of 24 finds the item "24". A custom size of 30 is in no list, so the button shows
// the plain text "30".
QString SettingsForm::choiceLabel(const Row &row) const
{
    const QString current = valueText(value(row.key));
    for (const Choice &choice : choices(row.control)) {
        if (choice.value == current)
            return choice.label;
    }
    return current;
}

// Row and value are taken by copy because the coroutine can be suspended while the dialog is open,
// when references to the caller's objects might no longer hold.
QCoro::Task<> SettingsForm::choose(Row row, QString choiceValue)
{
    if (choiceValue == customChoice) {
        co_await enterCustomValue(row.key);
        co_return;
    }
    // Items carry text, but font sizes and heights are stored as numbers: "1.5" becomes the double
    // 1.5. The other drop-downs store the text itself.
    if (row.control == C::fontSize || row.control == C::fontHeight)
        setValue(row.key, choiceValue.toDouble());
    else
        setValue(row.key, choiceValue);
}

QCoro::Task<> SettingsForm::enterCustomValue(QString key)
{
    // A key without a range is a programming error, and the exception reaches the caller through
    // the awaited task.
    const std::optional<CustomRange> range = customRange(key);
    if (!range)
        throw std::runtime_error("Unexpected custom value for property: " + key.toStdString());
    // The dialog outlives this call's first part, and the form may be deleted meanwhile. The
    // guarded pointer turns null then, and it must be tested before any member is used.
    const QPointer<SettingsForm> self(this);
    const std::optional<QString> text =
        co_await MiscHelper::showInputDialog(valueText(value(key)), AppTranslations::tr(range->titleKey));
    if (!self || !text)
        co_return;
    bool isNumber = false;
    // Text without a leading number, such as "abc" or "-5", is filtered to nothing, fails the
    // conversion and ends in the error notice.
    const double number = filterCustomText(*text).toDouble(&isNumber);
    // For a font size, 128 passes and 128.01 is refused. The stored value stays as it was in that
    // case.
    if (!isNumber || number < range->minimum || number > range->maximum) {
        const QStringList limits{MiscHelper::formatDouble(range->minimum), MiscHelper::formatDouble(range->maximum)};
        MiscHelper::showSnackbar(AppTranslations::tr(range->errorKey, limits), MiscHelperSnackbarTypes::error);
        co_return;
    }
    setValue(key, number);
}

// Keeps digits, one point and at most two decimals from the start: "12.345" gives "12.34" and
// "12pt" gives "12". Each part of the pattern is optional, so it matches any text, if need be with
// an empty result.
QString SettingsForm::filterCustomText(const QString &text)
{
    static const QRegularExpression leading(QStringLiteral("^\\d*\\.?\\d{0,2}"));
    return leading.match(text).captured(0);
}

// The divisions set the distance between stops: margins move by 100 / 20 = 5, the marker size by
// (128 - 16) / 7 = 16. The limits are in stored units, not in those of the label.
SettingsForm::SliderRange SettingsForm::sliderRange(Control control)
{
    switch (control) {
    case C::margin:
        return {0, 100, 20};
    case C::cueMarkerPosition:
        return {0, 100, 10};
    case C::cueMarkerSize:
        return {16, 128, 7};
    case C::indicatorOpacity:
        return {0, 10, 10};
    case C::initialSpeed:
        return {0, 9, 9};
    default:
        break;
    }
    throw std::runtime_error("Unexpected slider control");
}

// qRound() yields an int, so the variant holds its integer alternative for these two properties;
// the other sliders store the double.
void SettingsForm::setSliderValue(const Row &row, double value)
{
    if (row.control == C::indicatorOpacity || row.control == C::initialSpeed)
        setValue(row.key, qRound(value));
    else
        setValue(row.key, value);
}

// Changes only what is displayed, never what is stored.
QString SettingsForm::sliderLabel(Control control, double value)
{
    const QString number = MiscHelper::formatDouble(value);
    switch (control) {
    case C::margin:
        return QString::number(qRound(value));
    case C::cueMarkerPosition:
        // Exact comparison works because 0, 50 and 100 are stops of this slider: ten divisions of
        // 10 each. Positions between them show the bare number.
        if (value == 0)
            return number + u' ' + AppTranslations::tr(QStringLiteral("labelVerticalPositionSuffixTop"));
        if (value == 50)
            return number + u' ' + AppTranslations::tr(QStringLiteral("labelVerticalPositionSuffixMiddle"));
        if (value == 100)
            return number + u' ' + AppTranslations::tr(QStringLiteral("labelVerticalPositionSuffixBottom"));
        return number;
    case C::initialSpeed:
        // Speeds are stored from 0 but counted from 1 on screen: index 0 reads "1" and index 9
        // reads "10".
        return QString::number(qRound(value) + 1);
    default:
        return number;
    }
}

} // namespace kestrova
