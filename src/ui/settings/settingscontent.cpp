/*
 * Lays out the form's sections as headers, dividers and property rows in one column. The form
 * holds the values and reports a changed key, and the matching row is looked up and refreshed
 * without touching the others. Crossing the wide layout limit rebuilds the whole body, because
 * rows take their narrow or wide shape when they are created.
 */
#include "settings/settingscontent.h"

#include "i18n/apptranslations.h"
#include "settings/settingspropertyrow.h"
#include "shell/appscaffold.h"
#include "widgets/transparentscrollarea.h"

#include <QFrame>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kestrova {

SettingsContent::SettingsContent(std::shared_ptr<Properties> properties, SettingsForm::Options options,
                                 SettingsForm::OnChanged onChanged, Style style, QWidget *parent)
    : QWidget(parent),
      _form(new SettingsForm(std::move(properties), std::move(options), std::move(onChanged), this)),
      _style(std::move(style)),
      _column(new QVBoxLayout(this))
{
    _column->setContentsMargins(0, 0, 0, 0);
    if (_style.usePrimaryTextColor) {
        QPalette colors = palette();
        colors.setColor(QPalette::WindowText, _style.primaryTextColor);
        setPalette(colors);
    }
    // The header goes into the outer column once, outside the body, so rebuild() never has to
    // recreate it.
    if (const std::optional<QString> title = _form->headerTitle()) {
        auto *header = new QLabel(*title, this);
        QFont font = header->font();
        font.setPointSizeF(font.pointSizeF() * 1.4);
        font.setBold(true);
        header->setFont(font);
        _column->addWidget(header);
    }
    connect(_form, &SettingsForm::valueChanged, this, [this](const QString &key) {
        // A key can have no row, as in a section that shows only its note. The lookup then gives
        // null and the change is skipped.
        if (SettingsPropertyRow *changed = _rows.value(key))
            changed->refresh();
    });
    rebuild();
}

QStringList SettingsContent::sectionTitles() const
{
    return _sectionTitles;
}

void SettingsContent::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The width of the whole window decides, not that of this widget. A window exactly at the
    // limit still counts as narrow.
    const bool narrow = window()->width() <= AppScaffold::wideLayoutAbove;
    if (narrow != _narrow)
        rebuild();
}

void SettingsContent::rebuild()
{
    _narrow = window()->width() <= AppScaffold::wideLayoutAbove;
    if (_body) {
        _column->removeWidget(_body);
        // Deletion waits for the event loop, so the old body is hidden at once to keep it from
        // showing together with the new one.
        _body->hide();
        _body->deleteLater();
    }
    QWidget *sections = buildSections();
    // A level with a parent name scrolls by itself. The other case adds no scroll area, which
    // avoids nesting one inside the holder's own.
    if (_form->parentName()) {
        // The header stays; the sections scroll below it.
        QScrollArea *scroll = transparentScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(sections);
        _body = scroll;
    } else {
        sections->setParent(this);
        _body = sections;
    }
    _column->addWidget(_body, 1);
}

QWidget *SettingsContent::buildSections()
{
    // Both collections describe the body being built. The row pointers of the old body must go
    // before its widgets are deleted.
    _rows.clear();
    _sectionTitles.clear();
    // Created without a parent; rebuild() hands it to the scroll area or to this widget, which
    // then owns it.
    auto *sections = new QWidget;
    sections->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(sections);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(_style.rowSpacing);
    for (const SettingsForm::Section &section : _form->sections()) {
        const QString title = AppTranslations::tr(section.titleKey).toUpper();
        _sectionTitles.append(title);
        column->addSpacing(_style.headerSpacing);
        auto *header = new QLabel(title, sections);
        QFont small = header->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        small.setBold(true);
        header->setFont(small);
        column->addWidget(header);
        auto *divider = new QFrame(sections);
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Plain);
        divider->setStyleSheet(QStringLiteral("color: rgba(128, 128, 128, 120);"));
        column->addWidget(divider);
        if (section.disabledNoteKey) {
            auto *note = new QLabel(AppTranslations::tr(*section.disabledNoteKey), sections);
            QFont italic = note->font();
            italic.setItalic(true);
            note->setFont(italic);
            note->setWordWrap(true);
            QPalette faded = note->palette();
            QColor text = faded.color(QPalette::WindowText);
            text.setAlphaF(0.75);
            faded.setColor(QPalette::WindowText, text);
            note->setPalette(faded);
            column->addWidget(note);
            // A disabled section ends with its note: its title is recorded, but it adds no rows,
            // so row() returns null for its keys.
            continue;
        }
        for (const SettingsForm::Row &row : section.rows) {
            auto *line = new SettingsPropertyRow(*_form, row, _narrow, sections);
            _rows.insert(row.key, line);
            column->addWidget(line);
        }
    }
    column->addStretch(1);
    return sections;
}

} // namespace kestrova
