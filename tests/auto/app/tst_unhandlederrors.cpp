/*
 * Checks that errors nobody catches end up in the log file and do not stop the program. Failures
 * are started in three ways: detached coroutines that throw, critical messages handed straight to
 * the application's message handler, and an event handler that throws. main sets up the
 * application, fetches its message handler and gives it to the test object. Before each test
 * function or data row, init notes the log's size, and newLogLines reads from that offset on, so a
 * test sees just the lines written since then.
 */
#include "app/asynchelper.h"
#include "app/globalcontroller.h"
#include "app/kestrovaapplication.h"

#include <QCoro/QCoroTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <sys/resource.h>
#include <csignal>

#include <stdexcept>

using namespace kestrova;

namespace {

// Seconds carry a fraction of three digits, or of six when the optional group matches.
const QString timePattern = QStringLiteral(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}(\d{3})?)");

// Fails after a real suspension, so the exception arises when the event loop resumes the
// coroutine, long after the caller has gone on. The message is taken by value because the
// coroutine outlives the call.
QCoro::Task<> failAfterAWait(QString message)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    throw std::runtime_error(message.toStdString());
}

QCoro::Task<> failAtOnce(QString message)
{
    throw std::runtime_error(message.toStdString());
    // Never reached, but it makes the function a coroutine. Without it the throw would leave the
    // call itself, before there is a task to detach.
    co_return;
}

// Throws an int, which has no what() text, so the log has to fall back to a fixed wording.
QCoro::Task<> throwNonStandard()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    throw 42;
}

QCoro::Task<int> failValued(QString message)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    throw std::runtime_error(message.toStdString());
    co_return 1;
}

// An object whose event handler fails, as a slot or a paint handler may.
class FailingReceiver : public QObject
{
public:
    bool event(QEvent *event) override
    {
        // Only the User event fails; the others keep QObject's normal handling.
        if (event->type() == QEvent::User)
            throw std::runtime_error("handler failed");
        return QObject::event(event);
    }
};

// Makes every further append to a file fail, as a full disk does, until destroyed.
class FullDisk
{
public:
    // Lowers the soft limit on file size and leaves the hard one, so the destructor may raise it
    // again. The signal is ignored first: by default, writing past the limit ends the process,
    // while with it ignored the write just returns an error. The limit holds for the whole
    // process, worker threads included.
    explicit FullDisk(qint64 size)
    {
        getrlimit(RLIMIT_FSIZE, &_saved);
        _oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = _saved;
        limit.rlim_cur = rlim_t(size);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk()
    {
        // The limit goes back before the signal, so that no thread can hit the limit while the
        // signal is deadly again.
        setrlimit(RLIMIT_FSIZE, &_saved);
        std::signal(SIGXFSZ, _oldSignal);
    }

private:
    rlimit _saved{};
    void (*_oldSignal)(int) = nullptr;
};

} // namespace

class TestUnhandledErrors : public QObject
{
    Q_OBJECT

public:
    explicit TestUnhandledErrors(QtMessageHandler toolkitHandler) : _toolkitHandler(toolkitHandler) {}

private:
    QtMessageHandler _toolkitHandler;
    // Byte offset in the log file where the running test's lines begin.
    qint64 _logStart = 0;

    static QString logPath() { return GlobalController::appLogger().logFilePath(); }

    // The log lines written since the test function began.
    QStringList newLogLines() const
    {
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly) || !file.seek(_logStart))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Calls the handler directly, because during a run qCritical() would reach QtTest's handler
    // first.
    void criticalMessage(const QString &text) const
    {
        _toolkitHandler(QtCriticalMsg, QMessageLogContext(), text);
    }

private Q_SLOTS:
    void init() { _logStart = QFileInfo(logPath()).size(); }

    // The row's tag picks the coroutine and "error" is the text expected in the log. For the
    // thrown int that text is "unknown error".
    void detachedTaskErrorIsLoggedOnceWithItsStackOnce_data()
    {
        QTest::addColumn<QString>("error");
        QTest::newRow("after a wait") << "broken after a wait";
        QTest::newRow("before the first wait") << "broken at once";
        QTest::newRow("not a standard exception") << "unknown error";
        QTest::newRow("task with a value") << "broken valued task";
    }

    void detachedTaskErrorIsLoggedOnceWithItsStackOnce()
    {
        QFETCH(QString, error);
        const QByteArray tag = QTest::currentDataTag();
        if (tag == "after a wait")
            AsyncHelper::detach(failAfterAWait(error));
        else if (tag == "before the first wait")
            AsyncHelper::detach(failAtOnce(error));
        else if (tag == "not a standard exception")
            AsyncHelper::detach(throwNonStandard());
        else
            AsyncHelper::detach(failValued(error));

        const QString errorLine = QStringLiteral("UNHANDLED-ASYNC-ERROR: ") + error;
        // The wait runs the event loop, which the sleeping coroutines need in order to resume and
        // fail.
        QTRY_VERIFY_WITH_TIMEOUT(newLogLines().filter(errorLine).size() == 1, 10000);
        QTest::qWait(50); // nothing more may follow
        const QStringList lines = newLogLines();
        const QString all = lines.join(QLatin1Char('\n'));
        QCOMPARE(lines.filter(QStringLiteral("UNHANDLED-ASYNC-ERROR: ")).size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^\\[E\\] ") + timePattern + QStringLiteral(" - ")
                                    + QRegularExpression::escape(errorLine) + QLatin1Char('$'))
                     .match(lines.first())
                     .hasMatch(),
                 qPrintable(all));
        // value(1) gives an empty string when there is no second line, so the check fails with the
        // whole log printed.
        QVERIFY2(lines.value(1).startsWith(QStringLiteral("UNHANDLED-ASYNC-STACKTRACE: #0 ")), qPrintable(all));
        // Each frame once: the entry adds no stack of its own to the one in the message.
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("(^| )#0 "))).size(), 1);
        QVERIFY2(lines.filter(QStringLiteral("[E]")).size() == 1, qPrintable(all));
    }

    void toolkitMessagesFromThreadsAreWrittenWhole()
    {
        constexpr int threads = 4;
        constexpr int messages = 60;
        QList<QThread *> workers;
        for (int t = 0; t < threads; ++t) {
            workers << QThread::create([this, t] {
                for (int i = 0; i < messages; ++i)
                    criticalMessage(QStringLiteral("worker %1 message %2").arg(t).arg(i));
            });
        }
        for (QThread *worker : workers)
            worker->start();
        for (QThread *worker : workers) {
            QVERIFY(worker->wait(60000));
            delete worker;
        }
        const QStringList lines = newLogLines();
        // A line torn or mixed by two threads matches neither form: a full worker message or one
        // stack frame, each with its own time.
        const QRegularExpression whole(QStringLiteral("^\\[E\\] ") + timePattern
                                       + QStringLiteral(" - (UNHANDLED-ERROR: worker \\d message \\d+|#\\d+ .*)$"));
        for (const QString &line : lines)
            QVERIFY2(whole.match(line).hasMatch(), qPrintable(line));
        // 4 threads with 60 messages each must leave exactly 240 lines.
        QCOMPARE(lines.filter(QStringLiteral("UNHANDLED-ERROR: worker")).size(), threads * messages);
        // A stack is written once per place, and always right after its own message line.
        QVERIFY(!lines.filter(QStringLiteral(" - #0 ")).isEmpty());
        for (int i = 1; i < lines.size(); ++i) {
            if (lines[i].contains(QStringLiteral(" - #0 ")))
                QVERIFY2(lines[i - 1].contains(QStringLiteral("UNHANDLED-ERROR: ")), qPrintable(lines[i - 1]));
        }
    }

    void fullDiskLosesLinesNotTheProgram()
    {
        {
            // The limit is the log's present size, so appending even one byte fails until this
            // block ends.
            const FullDisk full(QFileInfo(logPath()).size());
            // Ordinary logging reports the failure to its caller...
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, GlobalController::appLogger().d(QStringLiteral("lost")));
            // ...but the last stops of an error never pass it on.
            std::unique_ptr<QThread> worker(QThread::create([this] { criticalMessage(QStringLiteral("from a worker")); }));
            worker->start();
            QVERIFY(worker->wait(60000));
            criticalMessage(QStringLiteral("from the user interface"));
            FailingReceiver receiver;
            QEvent event(QEvent::User);
            // The handler's exception must turn into a false result here and not leave sendEvent.
            QCOMPARE(QCoreApplication::sendEvent(&receiver, &event), false);
            AsyncHelper::detach(failAfterAWait(QStringLiteral("lost as well")));
            // The task fails after 10 ms, so this wait makes it fail while the limit still holds.
            QTest::qWait(100);
        }
        GlobalController::appLogger().d(QStringLiteral("room again"));
        QVERIFY(newLogLines().filter(QStringLiteral("room again")).size() == 1);
    }
};

// Both environment variables are set before the application is built. The temporary directory is
// declared ahead of it and so is removed after the application is gone.
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir data;
    qputenv("KESTROVA_DATA_DIR", data.path().toUtf8());
    KestrovaApplication app(argc, argv);
    GlobalController::staticInitialize(app.arguments(), QStringLiteral("main"));
    // The application's own handler: QtTest puts its handler in front of it while tests run.
    const QtMessageHandler toolkitHandler = qInstallMessageHandler(nullptr);
    // Passing null above returned the current handler but also took it out, so it is put back at
    // once.
    qInstallMessageHandler(toolkitHandler);
    TestUnhandledErrors test(toolkitHandler);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_unhandlederrors.moc"
