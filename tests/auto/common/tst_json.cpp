#include "kestrovatest.h"

#include "common/json.h"

using namespace kestrova;

class TestJson : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keepsKeyOrderAndRealForm()
    {
        Json json;
        json["zeta"] = 64.0;
        json["alpha"] = int64_t(0x100000301);
        json["text"] = "é";
        QCOMPARE(dumpJson(json), std::string(R"({"zeta":64.0,"alpha":4294968065,"text":"é"})"));
    }

    void parseErrorIsReadable()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, parseJson(std::string("{nope")));
    }
};

KESTROVA_CORE_TEST_MAIN(TestJson)
#include "tst_json.moc"
