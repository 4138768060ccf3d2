#pragma once

#include <QObject>

namespace kestrova {

// Follows the operating system's language: on a locale change event the
// current translation language becomes the system's, and languageChanged()
// tells every screen to redraw its texts.
class LanguageWatcher : public QObject
{
    Q_OBJECT

public:
    // The application-wide watcher, installed on the application object on first use.
    static LanguageWatcher *instance();

    // Adopts `locale`'s language and country and signals the change.
    void applySystemLocale(const QLocale &locale);

Q_SIGNALS:
    void languageChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit LanguageWatcher(QObject *parent);
};

} // namespace kestrova
