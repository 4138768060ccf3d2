#pragma once

#include <QCoro/QCoroTask>

namespace kestrova {

class GlobalController;

// A small dialog holding the prompter screen field; the choice applies as it is made.
class PrompterScreenDialog
{
public:
    // Completes once the dialog is closed.
    static QCoro::Task<> show(GlobalController &controller);
};

} // namespace kestrova
