#pragma once

#include <QWidget>

namespace kestrova {

class GlobalController;
class PrompterButton;
class PrompterController;
class PrompterIndicators;

// The prompter's control box: the close button, and on every device but the host the
// indicators and (remote edition or developer mode) the switch to the other remote layout.
// On macOS the row is mirrored and aligns to the window's end.
class PrompterControlBox : public QWidget
{
    Q_OBJECT

public:
    PrompterControlBox(PrompterController &controller, GlobalController &global, bool remoteLayoutShown,
                       QWidget *parent = nullptr);

    // The row aligns to the end (right) of its place.
    bool alignsToEnd() const { return _alignsToEnd; }
    PrompterButton *closeButton() const { return _closeButton; }
    PrompterButton *switchButton() const { return _switchButton; }
    PrompterIndicators *indicators() const { return _indicators; }

    // Black on a light background (luminance above 0.5), white otherwise.
    static QColor buttonColor(const QColor &background);

private:
    PrompterButton *_closeButton;
    PrompterButton *_switchButton = nullptr;
    PrompterIndicators *_indicators = nullptr;
    bool _alignsToEnd;
};

} // namespace kestrova
