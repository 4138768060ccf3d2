#pragma once

#include "prompter/promptercontroller.h"

#include <QCoro/QCoroTask>

#include <QSizeF>

#include <functional>

namespace kestrova {

class MediaEventService;
class PrompterLayout;

// The prompter screen from start to close: keeps the screen awake, covers the prompter
// screen or enters the frame mode, sets the script up (locally or over the link), follows
// resizes and listens to media keys; the closing sequence undoes all of it and puts the
// editor's cursor where the reading stopped.
class PrompterLifecycle
{
public:
    PrompterLifecycle(PrompterController &controller, const PrompterLayout &layout);
    // Lets the screen sleep again if the prompter goes without closing.
    ~PrompterLifecycle();

    static void setEditorCursorSync(PrompterController::EditorCursorSync sync);

    // See the PrompterController members of the same names.
    void onInit();
    QCoro::Task<> onReady();
    QCoro::Task<> configure();
    void restart();
    void didChangeMetrics(const QSizeF &size);
    void onScreenResized(const std::function<void()> &callback);
    void onClose();
    QCoro::Task<> configureFullScreenMode(bool enter);

private:
    QCoro::Task<> _listenToMediaKeys();
    static QCoro::Task<> _stopListeningToMediaKeys(MediaEventService *service);
    void _syncEditorCursorOffset();
    void _releaseWakeLock();

    PrompterController &_controller;
    const PrompterLayout &_layout;
    bool _holdsWakeLock = false;
};

} // namespace kestrova
