#include "i18n/languagewatcher.h"

#include "i18n/apptranslations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>

namespace kestrova {

LanguageWatcher::LanguageWatcher(QObject *parent)
    : QObject(parent)
{
}

LanguageWatcher *LanguageWatcher::instance()
{
    static LanguageWatcher *watcher = [] {
        auto *w = new LanguageWatcher(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(w);
        return w;
    }();
    return watcher;
}

void LanguageWatcher::applySystemLocale(const QLocale &locale)
{
    AppTranslations::setCurrentLocale(locale);
    Q_EMIT languageChanged();
}

bool LanguageWatcher::eventFilter(QObject *watched, QEvent *event)
{
    // The application object receives LocaleChange once per system change;
    // widgets get their own copies, which we leave alone.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LocaleChange)
        applySystemLocale(QLocale::system());
    return QObject::eventFilter(watched, event);
}

} // namespace kestrova
