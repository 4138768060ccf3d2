#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <typeindex>

namespace kestrova {

// Holds at most one controller per type, found by type. Permanent entries live for the run;
// a route's binding registers factories whose instances are created at first lookup and
// closed and removed when that route leaves the navigation stack.
class ControllerRegistry
{
public:
    static ControllerRegistry &instance();

    // Registers a permanent instance; throws when one of that type is registered already.
    template<class T>
    T *put(std::unique_ptr<T> controller)
    {
        if (isRegistered<T>())
            throw std::runtime_error(std::string("Unexpected: already registered: ") + typeid(T).name());
        T *raw = controller.get();
        _entries[typeid(T)] = Entry{std::move(controller), {}, {}};
        return raw;
    }

    // Registers a permanent instance made by `make` unless that type is registered already.
    template<class T>
    T *putIfAbsent(const std::function<std::unique_ptr<T>()> &make)
    {
        if (!isRegistered<T>())
            return put<T>(make());
        return &find<T>();
    }

    // A route-scoped factory; replaced only when no instance of that type exists.
    template<class T>
    void lazyPut(const QString &route, std::function<std::unique_ptr<T>()> factory)
    {
        auto &entry = _entries[typeid(T)];
        if (entry.instance)
            return;
        entry.route = route;
        entry.factory = [factory = std::move(factory)]() -> std::unique_ptr<QObject> { return factory(); };
    }

    template<class T>
    bool isRegistered() const
    {
        const auto found = _entries.find(typeid(T));
        return found != _entries.end() && (found->second.instance || found->second.factory);
    }

    // The instance, created from its factory on first lookup; throws when none is registered.
    template<class T>
    T &find()
    {
        const auto found = _entries.find(typeid(T));
        if (found == _entries.end() || !(found->second.instance || found->second.factory))
            throw std::runtime_error(std::string("Unexpected: not registered: ") + typeid(T).name());
        Entry &entry = found->second;
        if (!entry.instance)
            entry.instance = entry.factory();
        return *static_cast<T *>(entry.instance.get());
    }

    // Closes and removes what the route's binding registered; the instances are deleted
    // later, so a controller may navigate away from inside its own signal.
    void removeRoute(const QString &route);
    // Closes route-scoped and removes every entry, deleted later like above (tests).
    void clear();

private:
    struct Entry
    {
        std::unique_ptr<QObject> instance;
        QString route; // empty: permanent
        std::function<std::unique_ptr<QObject>()> factory;
    };
    std::map<std::type_index, Entry> _entries;
};

} // namespace kestrova
