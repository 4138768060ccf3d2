#pragma once

#include "common/json.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace kestrova {

// Start and end of the prompter's text column, in percent of the width
// (written as {"item1": start, "item2": end}).
using MarginPair = std::pair<double, double>;

// One property value: text, real, integer, bool, colour or margin pair.
using PropertyValue = std::variant<QString, double, int, bool, QColor, MarginPair>;

// A resolved value and where it came from: `source` is none when the asked
// level holds the value itself, otherwise the levelName of the level that does.
template <typename T>
struct ResolvedProperty
{
    T value;
    std::optional<QString> source;
};

// One level ("Settings", "Document" or "Script") of the display-property
// cascade. Every value is optional; reading resolves upward through the
// parents at every call (nothing is cached), so a change at any level is seen
// by the next read below it. Resolution throws std::runtime_error
// "Unresolved value for property: <key>" when no level of the chain sets it.
class Properties
{
public:
    // The properties in their fixed order, which is also the JSON key order.
    enum class Id {
        EditorFontName,
        EditorFontSize,
        EditorDefaultTextColor,
        EditorBackgroundColor,
        PrompterFontName,
        PrompterFontSize,
        PrompterDefaultTextColor,
        PrompterBackgroundColor,
        PrompterHorizontalMargin,
        PrompterFontHeight,
        PrompterShowCueMarker,
        PrompterCueMarkerVerticalPosition,
        PrompterCueMarkerSize,
        PrompterCueMarkerImage,
        PrompterCueMarkerColor,
        PrompterProgressIndicatorType,
        PrompterShowSpeedIndicator,
        PrompterShowDirectionIndicator,
        PrompterIndicatorOpacity,
        PrompterReverseTextOnController,
        PrompterReverseTextOnHost,
        PrompterInitialSpeedIndex,
        PrompterInitialScrollPaused,
    };
    static constexpr int propertyCount = 23;

    static inline const QString levelSettings = QStringLiteral("Settings");
    static inline const QString levelDocument = QStringLiteral("Document");
    static inline const QString levelScript = QStringLiteral("Script");

    // "Settings", "Document" and "Script": no chain is longer, so resolution and
    // the recursive release of a chain stay short whatever a file holds.
    static constexpr int maxLevels = 3;

    // Throws std::runtime_error when the chain would be longer than maxLevels.
    // The parent is fixed for the level's life, so a chain never loops.
    explicit Properties(QString levelName, std::shared_ptr<Properties> parent = {});

    // A "Settings" level with every property set to its default.
    static std::shared_ptr<Properties> settingsDefaults();

    // JSON keys in table order.
    static const QStringList &keys();

    const QString &levelName() const { return _levelName; }
    const std::shared_ptr<Properties> &parent() const { return _parent; }

    // Name lookup by JSON key: this level's own value (none when unset); with
    // `set` true, first stores `value` here (none unsets). Throws
    // "Unexpected name: <key>" for a key not in the table and
    // "Unexpected value for property: <key>" for a value of the wrong kind.
    std::optional<PropertyValue> _getSetValue(const QString &key, bool set = false,
                                              const std::optional<PropertyValue> &value = std::nullopt);
    std::optional<PropertyValue> ownValue(const QString &key) const;
    std::pair<PropertyValue, std::optional<QString>> _resolveValue(const QString &key) const;

    // Getters: resolved value and source level.
    ResolvedProperty<QString> editorFontName() const;
    ResolvedProperty<double> editorFontSize() const;
    ResolvedProperty<QColor> editorDefaultTextColor() const;
    ResolvedProperty<QColor> editorBackgroundColor() const;
    ResolvedProperty<QString> prompterFontName() const;
    ResolvedProperty<double> prompterFontSize() const;
    ResolvedProperty<QColor> prompterDefaultTextColor() const;
    ResolvedProperty<QColor> prompterBackgroundColor() const;
    ResolvedProperty<MarginPair> prompterHorizontalMargin() const;
    ResolvedProperty<double> prompterFontHeight() const;
    ResolvedProperty<bool> prompterShowCueMarker() const;
    ResolvedProperty<double> prompterCueMarkerVerticalPosition() const;
    ResolvedProperty<double> prompterCueMarkerSize() const;
    ResolvedProperty<QString> prompterCueMarkerImage() const;
    ResolvedProperty<QColor> prompterCueMarkerColor() const;
    ResolvedProperty<QString> prompterProgressIndicatorType() const;
    ResolvedProperty<bool> prompterShowSpeedIndicator() const;
    ResolvedProperty<bool> prompterShowDirectionIndicator() const;
    ResolvedProperty<int> prompterIndicatorOpacity() const;
    ResolvedProperty<bool> prompterReverseTextOnController() const;
    ResolvedProperty<bool> prompterReverseTextOnHost() const;
    ResolvedProperty<int> prompterInitialSpeedIndex() const;
    ResolvedProperty<bool> prompterInitialScrollPaused() const;

    // Setters: set the value at this level (none unsets it, so it inherits)
    // and answer the value set.
    std::optional<QString> setEditorFontName(std::optional<QString> value);
    std::optional<double> setEditorFontSize(std::optional<double> value);
    std::optional<QColor> setEditorDefaultTextColor(std::optional<QColor> value);
    std::optional<QColor> setEditorBackgroundColor(std::optional<QColor> value);
    std::optional<QString> setPrompterFontName(std::optional<QString> value);
    std::optional<double> setPrompterFontSize(std::optional<double> value);
    std::optional<QColor> setPrompterDefaultTextColor(std::optional<QColor> value);
    std::optional<QColor> setPrompterBackgroundColor(std::optional<QColor> value);
    std::optional<MarginPair> setPrompterHorizontalMargin(std::optional<MarginPair> value);
    std::optional<double> setPrompterFontHeight(std::optional<double> value);
    std::optional<bool> setPrompterShowCueMarker(std::optional<bool> value);
    std::optional<double> setPrompterCueMarkerVerticalPosition(std::optional<double> value);
    std::optional<double> setPrompterCueMarkerSize(std::optional<double> value);
    std::optional<QString> setPrompterCueMarkerImage(std::optional<QString> value);
    std::optional<QColor> setPrompterCueMarkerColor(std::optional<QColor> value);
    std::optional<QString> setPrompterProgressIndicatorType(std::optional<QString> value);
    std::optional<bool> setPrompterShowSpeedIndicator(std::optional<bool> value);
    std::optional<bool> setPrompterShowDirectionIndicator(std::optional<bool> value);
    std::optional<int> setPrompterIndicatorOpacity(std::optional<int> value);
    std::optional<bool> setPrompterReverseTextOnController(std::optional<bool> value);
    std::optional<bool> setPrompterReverseTextOnHost(std::optional<bool> value);
    std::optional<int> setPrompterInitialSpeedIndex(std::optional<int> value);
    std::optional<bool> setPrompterInitialScrollPaused(std::optional<bool> value);

    // Sets each prompter display property here to its resolved value on `other`.
    void setSectionPrompterDisplayValues(const Properties &other);

    // Every key is written (unset ones as null); "parent" holds the parent's
    // complete object, or null at the top.
    Json toJson() const;
    // Builds the whole parent chain as new objects. A level without a parent
    // gets the four indicator properties filled from the "Settings" defaults
    // when unset. Throws std::runtime_error on a value of the wrong kind and on
    // a chain longer than maxLevels.
    static std::shared_ptr<Properties> fromJson(const Json &json);
    // Reads this level's own values under the live `parent`; the stored "parent"
    // is only a copy of what stood above when it was written and is not read.
    // Throws as fromJson.
    static std::shared_ptr<Properties> fromJson(const Json &json, std::shared_ptr<Properties> parent);

private:
    template <typename T>
    ResolvedProperty<T> resolved(Id id) const;
    template <typename T>
    std::optional<T> store(Id id, std::optional<T> value);

    std::pair<PropertyValue, std::optional<QString>> resolveAt(int index) const;
    // One level of `object` (its name and own values) under `parent`.
    static std::shared_ptr<Properties> levelFromJson(const Json &object, std::shared_ptr<Properties> parent);

    QString _levelName;
    std::shared_ptr<Properties> _parent;
    std::array<std::optional<PropertyValue>, propertyCount> _values;
};

} // namespace kestrova
