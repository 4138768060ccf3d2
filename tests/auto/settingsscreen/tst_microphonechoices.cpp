// The "Microphone" field's entries for the stored device and the devices connected.
#include "kestrovatest.h"

#include "settingsscreen/microphonechoices.h"

using namespace kestrova;

namespace {

using Devices = QList<MicrophoneChoices::Device>;

// Checks the entries and the note that MicrophoneChoices makes from a device list and an optional
// stored id. entries_data() fills a table with the two inputs and the expected outcome, and
// entries() runs once for each of its rows. The choices are flattened into a list of labels and a
// list of values, so order counts as much as content. The shared pair of microphones below serves
// the rows that need connected devices.
const Devices twoMicrophones{{QStringLiteral("alsa_input.usb-mic"), QStringLiteral("USB Microphone")},
                             {QStringLiteral("alsa_input.pci-analog"), QStringLiteral("Built-in Audio")}};

} // namespace

class TestMicrophoneChoices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entries_data()
    {
        QTest::addColumn<Devices>("devices");
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("values"); // "-" for the system's default
        QTest::addColumn<bool>("noted");
        QTest::newRow("no device") << Devices{} << std::optional<QString>() << QStringList{"System Default"}
                                   << QStringList{"-"} << true;
        QTest::newRow("devices, default kept")
            << twoMicrophones << std::optional<QString>()
            << QStringList{"System Default", "USB Microphone", "Built-in Audio"}
            << QStringList{"-", "alsa_input.usb-mic", "alsa_input.pci-analog"} << false;
        QTest::newRow("stored device connected")
            << twoMicrophones << std::optional<QString>(QStringLiteral("alsa_input.pci-analog"))
            << QStringList{"System Default", "USB Microphone", "Built-in Audio"}
            << QStringList{"-", "alsa_input.usb-mic", "alsa_input.pci-analog"} << false;
        // mid(0, 1) leaves only the USB microphone, so the stored id matches no device. It is
        // still expected as the last entry: the label is the id with a suffix, while the value
        // stays the bare id.
        QTest::newRow("stored device unplugged")
            << twoMicrophones.mid(0, 1) << std::optional<QString>(QStringLiteral("alsa_input.pci-analog"))
            << QStringList{"System Default", "USB Microphone", "alsa_input.pci-analog (not connected)"}
            << QStringList{"-", "alsa_input.usb-mic", "alsa_input.pci-analog"} << false;
        // The note is due although the list has two entries, because note() is given the devices
        // alone and not the stored id.
        QTest::newRow("stored device, none connected")
            << Devices{} << std::optional<QString>(QStringLiteral("alsa_input.usb-mic"))
            << QStringList{"System Default", "alsa_input.usb-mic (not connected)"}
            << QStringList{"-", "alsa_input.usb-mic"} << true;
        // With a null description the id serves as label and as value.
        QTest::newRow("device without a description")
            << Devices{{QStringLiteral("hw:1,0"), QString()}} << std::optional<QString>()
            << QStringList{"System Default", "hw:1,0"} << QStringList{"-", "hw:1,0"} << false;
    }
    void entries()
    {
        QFETCH(Devices, devices);
        QFETCH(std::optional<QString>, stored);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, values);
        QFETCH(bool, noted);
        QStringList shownLabels;
        QStringList shownValues;
        // Both lists grow in the same pass, so an index means the same choice in each. An absent
        // value becomes "-" to fit into a list of strings.
        for (const MicrophoneChoices::Choice &choice : MicrophoneChoices::choices(devices, stored)) {
            shownLabels << choice.label;
            shownValues << choice.value.value_or(QStringLiteral("-"));
        }
        QCOMPARE(shownLabels, labels);
        QCOMPARE(shownValues, values);
        const QString none = QStringLiteral("No microphone found on this computer: connect one to let the prompter "
                                            "follow your voice.");
        QCOMPARE(MicrophoneChoices::note(devices), noted ? std::optional<QString>(none) : std::nullopt);
    }
};

KESTROVA_CORE_TEST_MAIN(TestMicrophoneChoices)
#include "tst_microphonechoices.moc"
