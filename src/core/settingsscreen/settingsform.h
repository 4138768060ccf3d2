#pragma once

#include "properties/properties.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace kestrova {

// What the properties form shows for one level of the cascade and how it edits it: its
// sections and rows, the restore buttons of a level with a parent, the drop-down items and
// slider labels, and the custom value dialogs. The form writes into the level it was given
// and reports every change (restores included) through the on-changed callback.
class SettingsForm : public QObject
{
    Q_OBJECT

public:
    enum class Control {
        fontName,
        fontSize,
        fontHeight,
        color,
        margin,
        toggle,
        cueMarkerPosition,
        cueMarkerSize,
        cueMarkerImage,
        progressIndicatorType,
        indicatorOpacity,
        initialSpeed,
    };

    struct Row
    {
        QString labelKey;
        QString key;
        Control control;
    };

    struct Section
    {
        QString titleKey;
        QList<Row> rows;
        // A disabled section shows only this note's key instead of its rows.
        std::optional<QString> disabledNoteKey;
    };

    struct Options
    {
        // Shown in a script level's header.
        std::optional<QString> scriptName;
        bool hideEditorDisplay = false;
        bool prompterDisplayDisabled = false;
        bool prompterControlDisabled = false;
    };

    struct Choice
    {
        QString label;
        QString value; // compared with the current value's text
        QChar icon;    // a Material Icons glyph, or null
    };

    struct RestoreButton
    {
        QString text;
        bool enabled;
    };

    using OnChanged = std::function<void(const QString &key)>;

    // The value of the custom entry that ends drop-downs allowing custom values.
    static inline const QString customChoice = QStringLiteral("[CUSTOM]");

    SettingsForm(std::shared_ptr<Properties> properties, Options options, OnChanged onChanged,
                 QObject *parent = nullptr);

    const std::shared_ptr<Properties> &properties() const { return _properties; }
    const Options &options() const { return _options; }

    // "Settings" for a document level, "Document" for a script level, none otherwise.
    static std::optional<QString> parentName(const QString &levelName);
    std::optional<QString> parentName() const { return parentName(_properties->levelName()); }
    // The title above a level with a parent; none for the settings level.
    std::optional<QString> headerTitle() const;
    QList<Section> sections() const;

    // None on a level without a parent; otherwise "Restore to <parent>'s Default" (enabled)
    // when the level sets the property, "Value from <parent>'s Default" (disabled) when it inherits.
    std::optional<RestoreButton> restoreButton(const QString &key) const;

    PropertyValue value(const QString &key) const;
    void setValue(const QString &key, const PropertyValue &value);
    // Unsets the property on this level so that the inherited value shows again.
    void restore(const QString &key);

    // Drop-down items, the custom entry last where custom values are allowed.
    static QList<Choice> choices(Control control);
    // The text a value is compared by: numbers without decimals when whole, else with one.
    static QString valueText(const PropertyValue &value);
    // The label the drop-down button shows: the matching item's, else the value's text.
    QString choiceLabel(const Row &row) const;
    // Stores the item's value; the custom entry opens the custom value dialog.
    QCoro::Task<> choose(Row row, QString choiceValue);
    QCoro::Task<> enterCustomValue(QString key);
    // The leading part of a custom value's text that the field keeps.
    static QString filterCustomText(const QString &text);

    // Slider ranges and labels.
    struct SliderRange
    {
        double minimum;
        double maximum;
        int divisions;
    };
    static SliderRange sliderRange(Control control);
    static QString sliderLabel(Control control, double value);
    // Stores a slider's value as its property's type (whole numbers for the integer ones).
    void setSliderValue(const Row &row, double value);

Q_SIGNALS:
    // A value of the edited level changed; the form redraws.
    void valueChanged(const QString &key);

private:
    void changed(const QString &key);

    std::shared_ptr<Properties> _properties;
    Options _options;
    OnChanged _onChanged;
};

} // namespace kestrova
