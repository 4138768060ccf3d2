#pragma once

class QScrollArea;
class QWidget;

namespace kestrova {

// A frameless scroll area through which its parent's background shows.
QScrollArea *transparentScrollArea(QWidget *parent);

} // namespace kestrova
