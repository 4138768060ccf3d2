/*
 * Keeps a cascade of display properties in which each level holds optional values and unset ones
 * are looked up through its parents. One table gives every property its JSON key and its kind, and
 * a property's Id, its table row and its slot in _values are the same number. The typed accessors
 * go through resolved() and store(), the name-based ones through indexOf(), and both work on that
 * one array. toJson() writes a whole chain as nested objects, and fromJson() rebuilds it while
 * checking each value against its kind.
 */
#include "properties/properties.h"

#include <limits>
#include <stdexcept>
#include <vector>

namespace kestrova {

namespace {

// The alternative of PropertyValue each property holds.
enum Kind { Text, Real, Integer, Bool, Colour, Pair };

// The Kind numbers double as variant indices of PropertyValue, so both must list the types in the
// same order: Colour is 4, and QColor is alternative 4.
struct PropertyInfo
{
    const char *key;
    Kind kind;
};

// Rows must stay in the order of Properties::Id, because an Id is cast to int to index them:
// PrompterFontSize is 5, and row 5 is "prompterFontSize". The keys are the names used in stored
// JSON, so after renaming one, values saved under the old key would read as unset.
constexpr std::array<PropertyInfo, Properties::propertyCount> propertyTable{{
    {"editorFontName", Text},
    {"editorFontSize", Real},
    {"editorDefaultTextColor", Colour},
    {"editorBackgroundColor", Colour},
    {"prompterFontName", Text},
    {"prompterFontSize", Real},
    {"prompterDefaultTextColor", Colour},
    {"prompterBackgroundColor", Colour},
    {"prompterHorizontalMargin", Pair},
    {"prompterFontHeight", Real},
    {"prompterShowCueMarker", Bool},
    {"keyPrompterCueMarkerVerticalPosition", Real},
    {"keyPrompterCueMarkerSize", Real},
    {"keyPrompterCueMarkerImage", Text},
    {"keyPrompterCueMarkerColor", Colour},
    {"keyPrompterProgressIndicatorType", Text},
    {"keyPrompterShowSpeedIndicator", Bool},
    {"keyPrompterShowDirectionIndicator", Bool},
    {"keyPrompterIndicatorOpacity", Integer},
    {"keyPrompterReverseTextOnController", Bool},
    {"keyPrompterReverseTextOnHost", Bool},
    {"prompterInitialSpeedIndex", Integer},
    {"prompterInitialScrollPaused", Bool},
}};

// Both ends of the block that setSectionPrompterDisplayValues() copies, here indices 4 to 20. The
// editor properties lie before it and the two initial-scroll properties after it, so where a new
// Id is placed decides whether it is copied.
constexpr int firstPrompterDisplay = int(Properties::Id::PrompterFontName);
constexpr int lastPrompterDisplay = int(Properties::Id::PrompterReverseTextOnHost);

// Filled from the defaults when a top level read from JSON leaves them unset
// (stored settings older than these properties).
constexpr std::array<Properties::Id, 4> topLevelFills{
    Properties::Id::PrompterProgressIndicatorType,
    Properties::Id::PrompterShowSpeedIndicator,
    Properties::Id::PrompterShowDirectionIndicator,
    Properties::Id::PrompterIndicatorOpacity,
};

int indexOf(const QString &key)
{
    // The position in keys() is also the table row. An unknown key throws below, so callers can
    // index _values with the result without a further check.
    const int index = Properties::keys().indexOf(key);
    if (index < 0)
        throw std::runtime_error("Unexpected name: " + key.toStdString());
    return index;
}

[[noreturn]] void throwTooManyLevels()
{
    throw std::runtime_error("Unexpected properties: a parent chain of more than "
                             + std::to_string(Properties::maxLevels) + " levels");
}

[[noreturn]] void throwBadValue(int index)
{
    throw std::runtime_error(std::string("Unexpected value for property: ") + propertyTable[index].key);
}

Json valueToJson(const PropertyValue &value)
{
    // The variant's own index picks the case, so the output follows the value held and needs no
    // table lookup.
    switch (value.index()) {
    case Text:
        return toStd(std::get<QString>(value));
    case Real:
        return std::get<double>(value);
    case Integer:
        return std::get<int>(value);
    case Bool:
        return std::get<bool>(value);
    case Colour:
        // Written as one unsigned number in 0xAARRGGBB form: opaque black, 0xFF000000, becomes
        // 4278190080.
        return uint32_t(std::get<QColor>(value).rgba());
    // Pair is the one kind left for this branch. A kind added without its own case would end up
    // here and make std::get throw.
    default: {
        const MarginPair &pair = std::get<MarginPair>(value);
        return Json{{"item1", pair.first}, {"item2", pair.second}};
    }
    }
}

double realFromJson(const Json &json, int index)
{
    // Integers are accepted too: hand-edited files often drop the ".0".
    if (!json.is_number())
        throwBadValue(index);
    return json.get<double>();
}

// Each case tests the JSON type before reading, so a mismatch gives the error that names the
// property instead of a conversion or an exception from the JSON library.
PropertyValue valueFromJson(const Json &json, int index)
{
    switch (propertyTable[index].kind) {
    case Text:
        if (!json.is_string())
            throwBadValue(index);
        return fromStd(json.get<std::string>());
    case Real:
        return realFromJson(json, index);
    case Integer:
        // Stricter than Real: 6 is accepted, but 6.0 is a floating-point number in JSON and is
        // refused.
        if (!json.is_number_integer())
            throwBadValue(index);
        // Each number is compared in the signedness it is stored with. Read as int64_t,
        // 18446744073709551615 would turn into -1 and wrongly pass the range test.
        if (json.is_number_unsigned() ? json.get<uint64_t>() > uint64_t(std::numeric_limits<int>::max())
                                      : (json.get<int64_t>() < std::numeric_limits<int>::min()
                                         || json.get<int64_t>() > std::numeric_limits<int>::max()))
            throwBadValue(index);
        return int(json.get<int64_t>());
    case Bool:
        if (!json.is_boolean())
            throwBadValue(index);
        return json.get<bool>();
    case Colour:
        // The whole 32-bit range from 0 to 4294967295 is valid, alpha included.
        if (!json.is_number_integer() || json.get<int64_t>() < 0 || json.get<uint64_t>() > 0xFFFFFFFFu)
            throwBadValue(index);
        // fromRgba() keeps the alpha byte, which the QColor constructor taking a QRgb ignores.
        return QColor::fromRgba(QRgb(json.get<uint64_t>()));
    case Pair:
        if (!json.is_object() || !json.contains("item1") || !json.contains("item2"))
            throwBadValue(index);
        // Whole numbers are accepted for both ends, as for any Real, and an error names the
        // property rather than the item. Other members of the object are ignored.
        return MarginPair(realFromJson(json["item1"], index), realFromJson(json["item2"], index));
    }
    // Reached when the table holds a kind without a case above; since throwBadValue() never
    // returns, no value is needed here.
    throwBadValue(index);
}

} // namespace

Properties::Properties(QString levelName, std::shared_ptr<Properties> parent)
    : _levelName(std::move(levelName))
    , _parent(std::move(parent))
{
    int levels = 1;
    // This level counts as the first and each ancestor adds one: a Script under a Document under
    // Settings reaches 3 and passes, while a further level below it throws. The walk itself is
    // short, because every ancestor went through the same check.
    for (const Properties *level = _parent.get(); level; level = level->_parent.get()) {
        if (++levels > maxLevels)
            throwTooManyLevels();
    }
}

// Each call builds a new object, so changing one result does not affect another. Every property
// has to be set here: a chain that ends in this level can then resolve them all, whereas one left
// out would make resolveAt() throw.
std::shared_ptr<Properties> Properties::settingsDefaults()
{
    auto defaults = std::make_shared<Properties>(levelSettings);
    defaults->setEditorFontName(QStringLiteral("Roboto"));
    defaults->setEditorFontSize(16.0);
    defaults->setEditorDefaultTextColor(QColor::fromRgba(0xFF000000));
    defaults->setEditorBackgroundColor(QColor::fromRgba(0xFFFFFFFF));
    defaults->setPrompterFontName(QStringLiteral("Roboto"));
    defaults->setPrompterFontSize(64.0);
    defaults->setPrompterDefaultTextColor(QColor::fromRgba(0xFFFFFFFF));
    defaults->setPrompterBackgroundColor(QColor::fromRgba(0xFF000000));
    defaults->setPrompterHorizontalMargin(MarginPair(0.0, 100.0));
    defaults->setPrompterFontHeight(0.0);
    defaults->setPrompterShowCueMarker(false);
    defaults->setPrompterCueMarkerVerticalPosition(50.0);
    defaults->setPrompterCueMarkerSize(64.0);
    // This is the name of the first entry in CueMarkerImage::supported().
    defaults->setPrompterCueMarkerImage(QStringLiteral("Play Arrow"));
    defaults->setPrompterCueMarkerColor(QColor::fromRgba(0xFF4CAF50));
    defaults->setPrompterProgressIndicatorType(QStringLiteral("percentage"));
    defaults->setPrompterShowSpeedIndicator(true);
    defaults->setPrompterShowDirectionIndicator(true);
    defaults->setPrompterIndicatorOpacity(6);
    defaults->setPrompterReverseTextOnController(false);
    defaults->setPrompterReverseTextOnHost(true);
    defaults->setPrompterInitialSpeedIndex(0);
    defaults->setPrompterInitialScrollPaused(false);
    return defaults;
}

const QStringList &Properties::keys()
{
    // Built from the table on the first call and then reused, so the order of the keys cannot
    // drift from the order of the rows.
    static const QStringList list = [] {
        QStringList result;
        for (const PropertyInfo &info : propertyTable)
            result.append(QString::fromLatin1(info.key));
        return result;
    }();
    return list;
}

std::optional<PropertyValue> Properties::_getSetValue(const QString &key, bool set,
                                                      const std::optional<PropertyValue> &value)
{
    const int index = indexOf(key);
    if (set) {
        // The kind is checked before the assignment, so a refused value leaves the old one in
        // place. An empty value has no kind to check and unsets the property.
        if (value && int(value->index()) != propertyTable[index].kind)
            throwBadValue(index);
        _values[index] = value;
    }
    // The answer is this level's own value after any write, without a look at the parents. When
    // `set` is false, a passed `value` is ignored.
    return _values[index];
}

std::optional<PropertyValue> Properties::ownValue(const QString &key) const
{
    return _values[indexOf(key)];
}

std::pair<PropertyValue, std::optional<QString>> Properties::_resolveValue(const QString &key) const
{
    return resolveAt(indexOf(key));
}

std::pair<PropertyValue, std::optional<QString>> Properties::resolveAt(int index) const
{
    // The nearest level with a value wins. If only Settings sets a font size and a Script is
    // asked, the Script and the Document are passed over and the answer carries "Settings" as its
    // source. A value found on the asked level itself has no source, even if a parent holds an
    // equal one.
    for (const Properties *level = this; level; level = level->_parent.get()) {
        if (const auto &value = level->_values[index]) {
            if (level == this)
                return {*value, std::nullopt};
            return {*value, level->_levelName};
        }
    }
    throw std::runtime_error(std::string("Unresolved value for property: ") + propertyTable[index].key);
}

template <typename T>
ResolvedProperty<T> Properties::resolved(Id id) const
{
    auto [value, source] = resolveAt(int(id));
    // T must be the type that the table gives this Id, since std::get throws
    // std::bad_variant_access for any other alternative. The move is fine because resolveAt()
    // returned a copy.
    return {std::get<T>(std::move(value)), std::move(source)};
}

template <typename T>
std::optional<T> Properties::store(Id id, std::optional<T> value)
{
    // There is no check against the table here: each setter fixes T for its Id, and the two must
    // agree. Naming the alternative with in_place_type rules out a conversion among double, int
    // and bool.
    if (value)
        _values[int(id)] = PropertyValue(std::in_place_type<T>, *value);
    else
        _values[int(id)].reset();
    return value;
}

// Each getter ties an Id to the type of its table row. A new property needs an Id, a row at the
// same position, a larger propertyCount, a default, and a getter and setter of matching type.
ResolvedProperty<QString> Properties::editorFontName() const { return resolved<QString>(Id::EditorFontName); }
ResolvedProperty<double> Properties::editorFontSize() const { return resolved<double>(Id::EditorFontSize); }
ResolvedProperty<QColor> Properties::editorDefaultTextColor() const { return resolved<QColor>(Id::EditorDefaultTextColor); }
ResolvedProperty<QColor> Properties::editorBackgroundColor() const { return resolved<QColor>(Id::EditorBackgroundColor); }
ResolvedProperty<QString> Properties::prompterFontName() const { return resolved<QString>(Id::PrompterFontName); }
ResolvedProperty<double> Properties::prompterFontSize() const { return resolved<double>(Id::PrompterFontSize); }
ResolvedProperty<QColor> Properties::prompterDefaultTextColor() const { return resolved<QColor>(Id::PrompterDefaultTextColor); }
ResolvedProperty<QColor> Properties::prompterBackgroundColor() const { return resolved<QColor>(Id::PrompterBackgroundColor); }
ResolvedProperty<MarginPair> Properties::prompterHorizontalMargin() const { return resolved<MarginPair>(Id::PrompterHorizontalMargin); }
ResolvedProperty<double> Properties::prompterFontHeight() const { return resolved<double>(Id::PrompterFontHeight); }
ResolvedProperty<bool> Properties::prompterShowCueMarker() const { return resolved<bool>(Id::PrompterShowCueMarker); }
ResolvedProperty<double> Properties::prompterCueMarkerVerticalPosition() const { return resolved<double>(Id::PrompterCueMarkerVerticalPosition); }
ResolvedProperty<double> Properties::prompterCueMarkerSize() const { return resolved<double>(Id::PrompterCueMarkerSize); }
ResolvedProperty<QString> Properties::prompterCueMarkerImage() const { return resolved<QString>(Id::PrompterCueMarkerImage); }
ResolvedProperty<QColor> Properties::prompterCueMarkerColor() const { return resolved<QColor>(Id::PrompterCueMarkerColor); }
ResolvedProperty<QString> Properties::prompterProgressIndicatorType() const { return resolved<QString>(Id::PrompterProgressIndicatorType); }
ResolvedProperty<bool> Properties::prompterShowSpeedIndicator() const { return resolved<bool>(Id::PrompterShowSpeedIndicator); }
ResolvedProperty<bool> Properties::prompterShowDirectionIndicator() const { return resolved<bool>(Id::PrompterShowDirectionIndicator); }
ResolvedProperty<int> Properties::prompterIndicatorOpacity() const { return resolved<int>(Id::PrompterIndicatorOpacity); }
ResolvedProperty<bool> Properties::prompterReverseTextOnController() const { return resolved<bool>(Id::PrompterReverseTextOnController); }
ResolvedProperty<bool> Properties::prompterReverseTextOnHost() const { return resolved<bool>(Id::PrompterReverseTextOnHost); }
ResolvedProperty<int> Properties::prompterInitialSpeedIndex() const { return resolved<int>(Id::PrompterInitialSpeedIndex); }
ResolvedProperty<bool> Properties::prompterInitialScrollPaused() const { return resolved<bool>(Id::PrompterInitialScrollPaused); }

// The setters return what was passed, not the resolved value, so unsetting answers none even when
// a parent supplies a value.
std::optional<QString> Properties::setEditorFontName(std::optional<QString> value) { return store(Id::EditorFontName, std::move(value)); }
std::optional<double> Properties::setEditorFontSize(std::optional<double> value) { return store(Id::EditorFontSize, value); }
std::optional<QColor> Properties::setEditorDefaultTextColor(std::optional<QColor> value) { return store(Id::EditorDefaultTextColor, value); }
std::optional<QColor> Properties::setEditorBackgroundColor(std::optional<QColor> value) { return store(Id::EditorBackgroundColor, value); }
std::optional<QString> Properties::setPrompterFontName(std::optional<QString> value) { return store(Id::PrompterFontName, std::move(value)); }
std::optional<double> Properties::setPrompterFontSize(std::optional<double> value) { return store(Id::PrompterFontSize, value); }
std::optional<QColor> Properties::setPrompterDefaultTextColor(std::optional<QColor> value) { return store(Id::PrompterDefaultTextColor, value); }
std::optional<QColor> Properties::setPrompterBackgroundColor(std::optional<QColor> value) { return store(Id::PrompterBackgroundColor, value); }
std::optional<MarginPair> Properties::setPrompterHorizontalMargin(std::optional<MarginPair> value) { return store(Id::PrompterHorizontalMargin, value); }
std::optional<double> Properties::setPrompterFontHeight(std::optional<double> value) { return store(Id::PrompterFontHeight, value); }
std::optional<bool> Properties::setPrompterShowCueMarker(std::optional<bool> value) { return store(Id::PrompterShowCueMarker, value); }
std::optional<double> Properties::setPrompterCueMarkerVerticalPosition(std::optional<double> value) { return store(Id::PrompterCueMarkerVerticalPosition, value); }
std::optional<double> Properties::setPrompterCueMarkerSize(std::optional<double> value) { return store(Id::PrompterCueMarkerSize, value); }
std::optional<QString> Properties::setPrompterCueMarkerImage(std::optional<QString> value) { return store(Id::PrompterCueMarkerImage, std::move(value)); }
std::optional<QColor> Properties::setPrompterCueMarkerColor(std::optional<QColor> value) { return store(Id::PrompterCueMarkerColor, value); }
std::optional<QString> Properties::setPrompterProgressIndicatorType(std::optional<QString> value) { return store(Id::PrompterProgressIndicatorType, std::move(value)); }
std::optional<bool> Properties::setPrompterShowSpeedIndicator(std::optional<bool> value) { return store(Id::PrompterShowSpeedIndicator, value); }
std::optional<bool> Properties::setPrompterShowDirectionIndicator(std::optional<bool> value) { return store(Id::PrompterShowDirectionIndicator, value); }
std::optional<int> Properties::setPrompterIndicatorOpacity(std::optional<int> value) { return store(Id::PrompterIndicatorOpacity, value); }
std::optional<bool> Properties::setPrompterReverseTextOnController(std::optional<bool> value) { return store(Id::PrompterReverseTextOnController, value); }
std::optional<bool> Properties::setPrompterReverseTextOnHost(std::optional<bool> value) { return store(Id::PrompterReverseTextOnHost, value); }
std::optional<int> Properties::setPrompterInitialSpeedIndex(std::optional<int> value) { return store(Id::PrompterInitialSpeedIndex, value); }
std::optional<bool> Properties::setPrompterInitialScrollPaused(std::optional<bool> value) { return store(Id::PrompterInitialScrollPaused, value); }

void Properties::setSectionPrompterDisplayValues(const Properties &other)
{
    // The resolved values become own values of this level, so later changes on `other` or higher
    // up no longer show through for this block. Should one not resolve, resolveAt() throws and the
    // indices before it have already been copied.
    for (int index = firstPrompterDisplay; index <= lastPrompterDisplay; ++index)
        _values[index] = other.resolveAt(index).first;
}

Json Properties::toJson() const
{
    // Built from the top down so a long chain needs no deep recursion.
    std::vector<const Properties *> chain;
    // Collected from this level up to the top, hence the reverse iteration below.
    for (const Properties *level = this; level; level = level->_parent.get())
        chain.push_back(level);

    Json parent = nullptr;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Json json;
        json["levelName"] = toStd((*it)->_levelName);
        // Wraps the object finished in the previous round, so the top level gets null and this
        // level, handled last, becomes the outermost object. The moved-from `parent` is assigned
        // again at the end of the round.
        json["parent"] = std::move(parent);
        for (int index = 0; index < propertyCount; ++index) {
            const auto &value = (*it)->_values[index];
            // levelFromJson() reads null back as unset, so a written level keeps the difference
            // between inherited and own values.
            json[propertyTable[index].key] = value ? valueToJson(*value) : Json(nullptr);
        }
        parent = std::move(json);
    }
    return parent;
}

std::shared_ptr<Properties> Properties::fromJson(const Json &json)
{
    // Points into `json` without copying, with the outermost object, the lowest level, first. A
    // missing or null "parent" ends the chain.
    std::vector<const Json *> chain;
    for (const Json *level = &json; level && !level->is_null();) {
        if (!level->is_object())
            throw std::runtime_error("Unexpected properties: not an object");
        // Tested before adding, so a fourth nested object throws before any level has been built.
        if (chain.size() == maxLevels)
            throwTooManyLevels();
        chain.push_back(level);
        const auto parent = level->find("parent");
        level = parent == level->end() ? nullptr : &*parent;
    }

    std::shared_ptr<Properties> result;
    // Levels are built from the top down, because a parent can be given only at construction.
    // `result` is empty in the first round, which leaves the top level without a parent.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        auto level = levelFromJson(**it, std::move(result));
        // True in the first round alone. The test looks at the missing parent and not at the name,
        // so a lone "Document" is filled as well.
        if (!level->_parent) {
            static const std::shared_ptr<Properties> defaults = settingsDefaults();
            for (Id id : topLevelFills) {
                // Stored values win and only gaps are filled. A property outside topLevelFills
                // stays unset, and reading it throws if no level sets it.
                if (!level->_values[int(id)])
                    level->_values[int(id)] = defaults->_values[int(id)];
            }
        }
        result = std::move(level);
    }
    // Nothing was collected, which happens when `json` itself is null.
    if (!result)
        throw std::runtime_error("Unexpected properties: null");
    return result;
}

std::shared_ptr<Properties> Properties::fromJson(const Json &json, std::shared_ptr<Properties> parent)
{
    if (!json.is_object())
        throw std::runtime_error("Unexpected properties: not an object");
    // The indicator defaults are not filled in on this path, even when `parent` is empty.
    return levelFromJson(json, std::move(parent));
}

std::shared_ptr<Properties> Properties::levelFromJson(const Json &object, std::shared_ptr<Properties> parent)
{
    const auto name = object.find("levelName");
    // The name is required, but any text is accepted. It is what resolveAt() later reports as the
    // source.
    if (name == object.end() || !name->is_string())
        throw std::runtime_error("Unexpected levelName: missing or not a text");
    // The constructor counts the chain, so a `parent` that already has maxLevels levels makes this
    // throw.
    auto level = std::make_shared<Properties>(fromStd(name->get<std::string>()), std::move(parent));
    for (int index = 0; index < propertyCount; ++index) {
        // The lookup goes by the table's keys, so unknown members of the object are skipped
        // without an error. An absent key and a null both leave the property unset.
        const auto value = object.find(propertyTable[index].key);
        if (value != object.end() && !value->is_null())
            level->_values[index] = valueFromJson(*value, index);
    }
    return level;
}

} // namespace kestrova
