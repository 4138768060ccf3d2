#pragma once

#include "settingsscreen/settingsform.h"

#include <QHash>
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace kestrova {

class SettingsPropertyRow;

// The properties form for one level of the cascade: "Editor Display", "Prompter Display" and
// "Prompter Control" with a row per property. A document or script level gets a header that
// stays in place over scrolling sections, and restore buttons; the application level shows
// its sections as they are, for the screen that holds it to scroll.
class SettingsContent : public QWidget
{
    Q_OBJECT

public:
    struct Style
    {
        int headerSpacing = 16;
        int rowSpacing = 8;
        // Texts in the theme's primary text colour (the settings screen); palette text otherwise.
        bool usePrimaryTextColor = false;
        QColor primaryTextColor;
    };

    SettingsContent(std::shared_ptr<Properties> properties, SettingsForm::Options options,
                    SettingsForm::OnChanged onChanged, Style style, QWidget *parent = nullptr);

    SettingsForm &form() const { return *_form; }
    SettingsPropertyRow *row(const QString &key) const { return _rows.value(key); }
    // The section titles shown, in order, as drawn (capitals).
    QStringList sectionTitles() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    QWidget *buildSections();

    SettingsForm *_form;
    Style _style;
    bool _narrow = false;
    QVBoxLayout *_column;
    QWidget *_body = nullptr;
    QHash<QString, SettingsPropertyRow *> _rows;
    QStringList _sectionTitles;
};

} // namespace kestrova
