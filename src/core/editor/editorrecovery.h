#pragma once

#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>

namespace kestrova {

class EditorController;
class RecoveryStore;

// The editor's copies of unsaved changes kept against a crash: the store that follows the open
// document, and the offer to restore what an earlier run left behind.
class EditorRecovery : public QObject
{
    Q_OBJECT

public:
    explicit EditorRecovery(EditorController &editor);
    ~EditorRecovery() override;

    // Made on first use in the data directory.
    RecoveryStore &store();
    void setStore(std::unique_ptr<RecoveryStore> store);
    QCoro::Task<> offerRecovery();

private:
    EditorController &_editor;
    std::unique_ptr<RecoveryStore> _store;
};

} // namespace kestrova
