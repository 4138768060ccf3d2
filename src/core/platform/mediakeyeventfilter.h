#pragma once

#include "command/mediaeventtypes.h"

#include <QObject>

#include <functional>
#include <optional>

namespace kestrova {

// Media keys that reach one of the program's windows (keyboards and clickers whose keys the
// desktop does not take for itself). Installed on the application while listening; the keys
// it reports are consumed, so one press never also arrives as a keyboard input.
class MediaKeyEventFilter : public QObject
{
    Q_OBJECT

public:
    using Report = std::function<void(MediaEventTypes type)>;

    explicit MediaKeyEventFilter(Report report, QObject *parent = nullptr);

    // The media event of a Qt key; none for other keys.
    static std::optional<MediaEventTypes> mediaEventOf(int qtKey);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Report _report;
};

} // namespace kestrova
