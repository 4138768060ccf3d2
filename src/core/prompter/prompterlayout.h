#pragma once

#include "common/json.h"

#include <QHash>
#include <QList>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class QTextBlock;

namespace kestrova {

class PrompterController;
class Properties;
class UniversalDocument;
class UniversalScript;

// Lays the active script out for the controller: a copy of it with filler lines above and
// below and without its bookmark marks, measured into the controller's lines, along with
// the display values its properties resolve to.
class PrompterLayout
{
public:
    PrompterLayout(PrompterController &controller, UniversalDocument &document);
    ~PrompterLayout();

    // The layout half of PrompterController::setupScript: everything but the inputs and
    // the scroll values. Throws before the first change, as that does.
    Json setupScript(int scriptIndex, const std::optional<Json> &setupScriptResult);
    // The set-up result's diagnostics describe this many lines at most, the first ones: a map
    // per line took a kilobyte of memory and 160 bytes of the host's answer, an empty line too.
    static constexpr int maxDiagLines = 1000;
    // A host's device size, laid out in place of the local view's.
    void setHostDeviceSize(const QSizeF &size) { _hostDeviceSize = size; }

    const UniversalScript *layoutScript() const { return _layoutScript.get(); }
    int fillerLineCount() const { return _fillerLineCount; }
    double allLinesHeight() const { return _allLinesHeight; }
    // The local size of the last set-up: a later size is a resize.
    const std::optional<QSizeF> &laidOutViewSize() const { return _laidOutViewSize; }
    // The editor's offset of an offset in the laid-out copy.
    int editorOffsetOf(int layoutOffset) const;

private:
    struct BookmarkOffset
    {
        QString bookmarkData;
        int documentOffset;
    };

    void _processLine(const QTextBlock &line, int lineIndex, const QHash<int, int> &bookmarkLines,
                      const QList<BookmarkOffset> &bookmarkOffsets,
                      const QList<std::pair<double, double>> &lineDimensions, double scrollableWidth);
    std::pair<double, double> _margins(const QSizeF &viewSize, const Properties &properties) const;
    static void _insertFillerLines(UniversalScript &script, int count);
    static QList<BookmarkOffset> _removeBookmarkMarks(UniversalScript &script);
    void _moveToEditorCursor();
    // The laid-out copy lacks the bookmark marks the editor's text holds: offsets in one
    // are moved past the marks removed before them to be offsets in the other.
    int _layoutOffsetOf(int editorOffset) const;
    void _applyDisplaySettings(const Properties &properties);
    Json _diag(double scaleWidth, double scaleHeight, double scrollableWidth, double fillerLineHeight) const;

    PrompterController &_controller;
    UniversalDocument &_document;
    std::optional<QSizeF> _hostDeviceSize;
    std::unique_ptr<UniversalScript> _layoutScript;
    int _fillerLineCount = 0;
    double _allLinesHeight = 0;
    int _charOffset = 0;
    // Where the copy's bookmark marks were removed, in the copy's offsets, ascending.
    QList<int> _removedMarkOffsets;
    std::optional<QSizeF> _laidOutViewSize;
};

} // namespace kestrova
