#pragma once

#include "command/keyboardinputcommand.h"
#include "command/prompteractions.h"
#include "common/json.h"
#include "document/bookmarkembed.h"
#include "document/universaldocument.h"
#include "prompter/headlessscrollview.h"
#include "prompter/manualframeticker.h"
#include "prompter/promptercontroller.h"
#include "properties/properties.h"
#include "settings/appsettings.h"

#include <QList>
#include <QSizeF>

#include <functional>
#include <memory>

namespace kestrova::fixture {

// Logical key ids of the keys the tests press.
constexpr std::int64_t keySpace = 32;
constexpr std::int64_t keyEscape = 0x10000001B;
constexpr std::int64_t keyArrowUp = 0x100000304;

inline Json bookmarkOp(const QString &label, const std::optional<KeyboardInputCommand> &shortcut = std::nullopt)
{
    return Json{{"insert", Json{{"bookmark", BookmarkEmbed::data(label, shortcut).toStdString()}}}};
}

inline Json textOp(const QString &text, const Json &attributes = nullptr)
{
    Json op{{"insert", text.toStdString()}};
    if (!attributes.is_null())
        op["attributes"] = attributes;
    return op;
}

// A script's content from its lines, each closed with "\n".
inline Json linesContent(const QStringList &lines)
{
    return Json::array({textOp(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'))});
}


struct Options
{
    QSizeF size{1000, 600};
    int editorCursorOffset = -1;
    PrompterModes mode = PrompterModes::standAlone;
    FullScreenMode fullScreenMode = FullScreenMode::no;
    ActionAssignments assignments = AppSettings::defaultActionAssignments();
    // Applied to the script level of every script before the layout.
    std::function<void(Properties &)> properties;
};

// A prompter over a document of the given script contents, with a headless scroll view
// as tall as the laid-out view and a manual ticker, not yet set up.
struct Prompter
{
    explicit Prompter(std::initializer_list<Json> contents, const Options &options = {})
        : Prompter(QList<Json>(contents), options)
    {
    }

    explicit Prompter(const QList<Json> &contents, const Options &options = {})
    {
        auto document = std::make_unique<UniversalDocument>(UniversalDocument::empty(Properties::settingsDefaults()));
        for (const Json &content : contents) {
            UniversalScript &script = document->addScript(dumpJsonQ(content));
            if (options.properties)
                options.properties(*script.properties());
        }
        document->setActiveScriptIndex(0);
        const ActionAssignments assignments = options.assignments;
        controller = std::make_unique<PrompterController>(
            std::move(document), [assignments](PrompterActions action) { return assignments.value(action); },
            options.mode, options.editorCursorOffset, options.fullScreenMode);
        controller->setLocalViewSize(options.size);
        controller->setScrollView(&view);
        controller->setTicker(&ticker);
        view.setViewportHeight(options.size.height());
        ticker.start();
    }

    // Sets up the active script and lets the frame move the text.
    Json start(int scriptIndex = 0)
    {
        Json result = controller->setupScript(scriptIndex, std::nullopt);
        controller->configureState = ConfigureStates::start;
        return result;
    }

    ScriptState &state() { return controller->scriptState(); }

    std::optional<PrompterActions> press(PrompterActions action, const Json &parameter = nullptr)
    {
        return controller->handleInput(PanelInputCommand(action, parameter));
    }

    HeadlessScrollView view;
    ManualFrameTicker ticker;
    std::unique_ptr<PrompterController> controller;
};

} // namespace kestrova::fixture
