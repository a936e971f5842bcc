// The settings store: loading and saving through RegSettings, its defaults, exact
// comparisons, the three failure rows, and atomic replacement of the file.
#include "guitest.h"

#include "desktopopener.h"
#include "forms.h"
#include "mainform.h"
#include "messages.h"
#include "regsettings.h"
#include "settingsstore.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <atomic>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using GuiTest::Sandbox;

namespace {

// The text shown whenever the key can be neither opened nor created, both at start-up and at
// close.
const QString kKeyError = QStringLiteral("Failed to create key \\Software\\Hollenby\\Varnock.");

// Reads one value straight from the INI file through QSettings, so the check sees what is on disk
// rather than the program's variables.
QString StoreValue(const QString& name) {
    QSettings ini(TSettingsStore::FilePath(), QSettings::IniFormat);
    return ini.value(QStringLiteral("Software/Hollenby/Varnock/") + name).toString();
}

QList<ShownMessage> Messages() {
    return MessageSeam::Log();
}

} // namespace

class TestSettingsStore : public QObject {
    Q_OBJECT

private:
    // A fresh sandbox per test, so no store file carries over between tests.
    std::unique_ptr<Sandbox> sandbox;

private slots:
    void init() { sandbox = std::make_unique<Sandbox>(); }

    void cleanup() {
        sandbox.reset();
        QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    }

    void keyPathMapsToAnIniGroup() {
        sandbox->StartProgram(false);
        LastOpen = QStringLiteral("/a/");
        LastSave = QStringLiteral("/b/");
        RegSettings(true);
        const QString text = sandbox->StoreText();
        // The expected text has Software as the section header, with the rest of the key path,
        // joined by backslashes, in front of each value name.
        QVERIFY2(text.startsWith(QStringLiteral("[Software]\n")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Hollenby\\Varnock\\Version=1.2\n")));
        QVERIFY(text.contains(QStringLiteral("Hollenby\\Varnock\\LastOpen=/a/\n")));
        QVERIFY(text.contains(QStringLiteral("Hollenby\\Varnock\\LastSave=/b/\n")));
        QVERIFY(text.contains(QStringLiteral("Hollenby\\Varnock\\PreserveID3=1\n")));
    }

    void readmeOpensUnlessVersionIsExactly12_data() {
        QTest::addColumn<QString>("store");
        QTest::addColumn<bool>("readme");
        QTest::newRow("absent") << Sandbox::StoreWith({}) << true;
        QTest::newRow("1.2") << Sandbox::StoreWith({"Version=1.2"}) << false;
        QTest::newRow("1.1") << Sandbox::StoreWith({"Version=1.1"}) << true;
        // Version is compared as text: 1.20 equals 1.2 as a number yet still opens the readme. An
        // empty value and "1.2 ", whose trailing blank the quotes keep, open it too.
        QTest::newRow("1.20") << Sandbox::StoreWith({"Version=1.20"}) << true;
        QTest::newRow("empty") << Sandbox::StoreWith({"Version="}) << true;
        QTest::newRow("blank after") << Sandbox::StoreWith({"Version=\"1.2 \""}) << true;
    }

    void readmeOpensUnlessVersionIsExactly12() {
        QFETCH(QString, store);
        QFETCH(bool, readme);
        sandbox->WriteStore(store);
        sandbox->StartProgram(false);
        // The readme opens once when the version differs and not at all when it is exactly 1.2; no
        // row shows a message.
        QCOMPARE(DesktopSeam::Opened().size(), readme ? 1 : 0);
        QVERIFY(Messages().isEmpty());
    }

    void preserveID3IsUncheckedOnlyByExactly0_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("checked");
        QTest::newRow("0") << "0" << false;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("yes") << "yes" << true;
        QTest::newRow("true") << "true" << true;
        // Only the exact text 0 unchecks the box. The values 00, the empty value and "0 ", with
        // its quoted trailing blank, all leave it checked.
        QTest::newRow("00") << "00" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("0 blank") << "\"0 \"" << true;
    }

    void preserveID3IsUncheckedOnlyByExactly0() {
        QFETCH(QString, value);
        QFETCH(bool, checked);
        sandbox->WriteStore(Sandbox::StoreWith({"Version=1.2", "PreserveID3=" + value}));
        sandbox->StartProgram(false);
        QCOMPARE(MainForm->PreserveID3->isChecked(), checked);
    }

    // Values that are present but empty load as empty folders, while the absent PreserveID3 leaves
    // the box checked.
    void presentEmptyFoldersLoadEmpty() {
        sandbox->WriteStore(Sandbox::StoreWith({"Version=1.2", "LastOpen=", "LastSave="}));
        sandbox->StartProgram(false);
        QCOMPARE(LastOpen, QString());
        QCOMPARE(LastSave, QString());
        QVERIFY(MainForm->PreserveID3->isChecked());
    }

    void foldersRoundTripWithAwkwardCharacters() {
        sandbox->StartProgram(false);
        // Commas, semicolons, quotes, equals signs, brackets and backslashes are special in INI
        // syntax, and LastSave looks like the QSettings byte-array marker. Both values must still
        // come back as the same text.
        LastOpen = QStringLiteral("/music, old; \"new\" = [best] \\ @ü/");
        LastSave = QStringLiteral("@ByteArray(x)/");
        MainForm->PreserveID3->setChecked(false);
        RegSettings(true);
        // Ending and restarting the program makes the values come from the file, not from memory.
        sandbox->EndProgram();
        sandbox->StartProgram(false);
        QVERIFY(Messages().isEmpty());
        QCOMPARE(LastOpen, QStringLiteral("/music, old; \"new\" = [best] \\ @ü/"));
        QCOMPARE(LastSave, QStringLiteral("@ByteArray(x)/"));
        QVERIFY(!MainForm->PreserveID3->isChecked());
    }

    // Failure row 1, at start-up: the key can be neither opened nor created.
    void keyThatCannotBeCreatedAtStartup() {
        // A plain file named blocker stands where a folder must be created, so the key's folder
        // can be neither opened nor made.
        QFile blocker(sandbox->Path("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        TSettingsStore::SetFolder(sandbox->Path("blocker/store"));
        sandbox->StartProgram();
        QCOMPARE(Messages().size(), 1);
        QCOMPARE(Messages().at(0).Kind, MessageKind::ErrorDisplay);
        QCOMPARE(Messages().at(0).Caption, QStringLiteral("Varnock"));
        QCOMPARE(Messages().at(0).Text, kKeyError);
        // Start-up went on with the start values, and no readme.
        QVERIFY(DesktopSeam::Opened().isEmpty());
        QCOMPARE(LastOpen, QString());
        QCOMPARE(LastSave, QString());
        // The start value here is unchecked, unlike a store without PreserveID3, which leaves the
        // box checked.
        QVERIFY(!MainForm->PreserveID3->isChecked());
        QVERIFY(MainForm->isVisible());
        QCOMPARE(MainForm->windowTitle(), QStringLiteral("Varnock"));
        // Again at close, after which the window closes.
        QTest::mouseClick(MainForm->Close_btn, Qt::LeftButton);
        // Closing saves again and logs a second copy of the error, and the window still closes.
        QCOMPARE(Messages().size(), 2);
        QCOMPARE(Messages().at(1).Text, kKeyError);
        QVERIFY(!MainForm->isVisible());
    }

    void keyThatCannotBeCreatedWhenTheFileIsAFolder() {
        // A folder stands at the store file's path, which gives the same key error.
        QDir().mkpath(TSettingsStore::FilePath());
        sandbox->StartProgram(false);
        QCOMPARE(Messages().size(), 1);
        QCOMPARE(Messages().at(0).Text, kKeyError);
    }

    // A user who may read but not write the store's folder.
    void readOnlyStoreGivesTheKeyError() {
        // root passes permission checks, so the folder would stay writable and no error would
        // occur.
        if (::geteuid() == 0)
            QSKIP("root may write any folder");
        sandbox->WriteStore(Sandbox::StoreWith({"Version=1.2", "LastOpen=/x/"}));
        // Read and search rights stay but write rights are removed, so the file can be read but
        // not replaced.
        QFile::setPermissions(sandbox->StoreFolder(), QFile::ReadOwner | QFile::ExeOwner |
                                                          QFile::ReadOther | QFile::ExeOther);
        sandbox->StartProgram(false);
        // The owner's rights are restored at once so that the sandbox can be removed in cleanup.
        QFile::setPermissions(sandbox->StoreFolder(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(Messages().size(), 1);
        QCOMPARE(Messages().at(0).Text, kKeyError);
        // The readable LastOpen=/x/ is still not loaded: after the key error the start values
        // stay.
        QCOMPARE(LastOpen, QString());
    }

    void theKeyIsCreatedWithEveryMissingLevel() {
        TSettingsStore::SetFolder(sandbox->Path("a/b/c"));
        sandbox->StartProgram(false);
        QVERIFY(Messages().isEmpty());
        QVERIFY(QFileInfo(TSettingsStore::FilePath()).isFile());
        // A new store has no Version, so the readme opens.
        QCOMPARE(DesktopSeam::Opened().size(), 1);
    }

    // Failure row 2: a value that is present but not a single text.
    void invalidDataType_data() {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("readmes");
        QTest::addColumn<QString>("lastOpen");
        QTest::addColumn<QString>("lastSave");
        // QSettings reads "1, 2" as a list, @ByteArray(...) as bytes and @Size(...) as a size,
        // none of them a single text. When Version itself is bad, the readme does not open.
        QTest::newRow("Version as a list")
            << Sandbox::StoreWith({"Version=1, 2", "LastOpen=/o/"})
            << "Invalid data type for 'Version'" << 0 << QString() << QString();
        QTest::newRow("LastOpen as bytes")
            << Sandbox::StoreWith({"Version=1.2", "LastOpen=@ByteArray(/o/)", "LastSave=/s/"})
            << "Invalid data type for 'LastOpen'" << 0 << QString() << QString();
        // Loading stops at the first bad value. Here Version 1.1 is read and opens the readme and
        // LastOpen is loaded, while LastSave and PreserveID3 keep their start values.
        QTest::newRow("LastSave as a list")
            << Sandbox::StoreWith(
                   {"Version=1.1", "LastOpen=/o/", "LastSave=/s/, /t/", "PreserveID3=1"})
            << "Invalid data type for 'LastSave'" << 1 << "/o/" << QString();
        // PreserveID3 is read last, so both folders are loaded before the error.
        QTest::newRow("PreserveID3 as a size")
            << Sandbox::StoreWith(
                   {"Version=1.2", "LastOpen=/o/", "LastSave=/s/", "PreserveID3=@Size(1 2)"})
            << "Invalid data type for 'PreserveID3'" << 0 << "/o/"
            << "/s/";
    }

    void invalidDataType() {
        QFETCH(QString, store);
        QFETCH(QString, message);
        QFETCH(int, readmes);
        QFETCH(QString, lastOpen);
        QFETCH(QString, lastSave);
        sandbox->WriteStore(store);
        sandbox->StartProgram(false);
        QCOMPARE(Messages().size(), 1);
        QCOMPARE(Messages().at(0).Kind, MessageKind::ErrorDisplay);
        QCOMPARE(Messages().at(0).Text, message);
        QCOMPARE(DesktopSeam::Opened().size(), readmes);
        QCOMPARE(LastOpen, lastOpen);
        QCOMPARE(LastSave, lastSave);
        QVERIFY(!MainForm->PreserveID3->isChecked()); // not loaded: its start value
    }

    // Failure row 3: a value that cannot be written.
    void failedToSetData_data() {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QStringList>("written");
        // Values are written in the order Version, LastOpen, LastSave, PreserveID3. Keys before
        // the failing one hold new values, while the failing one and those after it keep the old
        // ones; for example, in the LastSave row only Version and LastOpen are new.
        QTest::newRow("Version") << "Version" << QStringList{"old", "/old/", "/old/", "1"};
        QTest::newRow("LastOpen") << "LastOpen" << QStringList{"1.2", "/old/", "/old/", "1"};
        QTest::newRow("LastSave") << "LastSave" << QStringList{"1.2", "/new/", "/old/", "1"};
        // The new PreserveID3 would be 0, so the stored 1 shows that the failed write left the old
        // value.
        QTest::newRow("PreserveID3") << "PreserveID3" << QStringList{"1.2", "/new/", "/new/", "1"};
    }

    void failedToSetData() {
        QFETCH(QString, failing);
        QFETCH(QStringList, written);
        sandbox->WriteStore(Sandbox::StoreWith(
            {"Version=old", "LastOpen=/old/", "LastSave=/old/", "PreserveID3=1"}));
        sandbox->StartProgram(false);
        MessageSeam::ClearLog();
        LastOpen = QStringLiteral("/new/");
        LastSave = QStringLiteral("/new/");
        MainForm->PreserveID3->setChecked(false);
        // Makes the store fail when it writes the named value.
        TSettingsStore::SetFailingWriteForTests(failing);
        // RegSettings(true) must throw here; reaching the next line means no error was raised.
        try {
            RegSettings(true);
            QFAIL("no error");
        } catch (const ESettingsError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), "Failed to set data for '" + failing + "'");
        }
        // Read from the file after the failure, so the writes made before it are visible.
        const QStringList stored{StoreValue("Version"), StoreValue("LastOpen"),
                                 StoreValue("LastSave"), StoreValue("PreserveID3")};
        QCOMPARE(stored, written);
    }

    void saveReplacesTheFileAtomically() {
        sandbox->StartProgram(false);
        RegSettings(true);
        const QString path = TSettingsStore::FilePath();
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
        QFile old(path); // held open, its inode cannot be reused for the new file
        QVERIFY(old.open(QIODevice::ReadOnly));
        const QByteArray oldText = old.readAll();
        LastOpen = QStringLiteral("/changed/");
        RegSettings(true);
        // Replaced by a new file, not written over in place.
        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
        // A new inode means the save wrote another file and moved it onto the path instead of
        // rewriting the old one.
        QVERIFY(after.st_ino != before.st_ino);
        // The old file was left as it was.
        QVERIFY(old.seek(0));
        QCOMPARE(old.readAll(), oldText);
        // Readable and writable by every user, so that any user can replace it next.
        QVERIFY(QFileInfo(path).permissions().testFlag(QFile::WriteOther));
        QVERIFY(QFileInfo(path).permissions().testFlag(QFile::ReadOther));
        // No temporary or lock file is left behind.
        QCOMPARE(QDir(sandbox->StoreFolder()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"Varnock.ini"});
    }

    void aReaderNeverSeesAHalfWrittenStore() {
        sandbox->StartProgram(false);
        // Values of about 2000 characters make each save long, which widens the window in which a
        // partly written file could be seen.
        LastOpen = QString(2000, 'o') + '/';
        LastSave = QString(2000, 's') + '/';
        RegSettings(true);
        std::atomic<bool> done{false};
        std::atomic<int> reads{0};
        std::atomic<int> bad{0};
        const QString path = TSettingsStore::FilePath();
        // The reader runs alongside the saves. It counts as bad every read that fails to open or
        // that lacks the section start, the version, PreserveID3 or the final newline.
        std::thread reader([&] {
            while (!done) {
                QFile file(path);
                // A missing file also counts as bad, since the path must exist at every moment of
                // a save.
                if (!file.open(QIODevice::ReadOnly)) {
                    ++bad;
                    continue;
                }
                const QByteArray text = file.readAll();
                ++reads;
                if (!text.startsWith("[Software]") || !text.contains("Version=1.2") ||
                    !text.contains("PreserveID3=") || !text.endsWith('\n'))
                    ++bad;
            }
        });
        for (int i = 0; i < 60; ++i) {
            MainForm->PreserveID3->setChecked(i % 2 == 0);
            // The length changes with each save, 1000 + 37 × i characters, so no two saves write a
            // file of the same size.
            LastOpen = QString(1000 + 37 * i, 'o') + '/';
            RegSettings(true);
        }
        done = true;
        reader.join();
        // At least one read must have happened for a count of zero bad reads to mean anything.
        QVERIFY(reads > 0);
        QCOMPARE(bad.load(), 0);
    }
};

QTEST_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
