// Reading and writing minutes:seconds time texts.
#include "mp3info.h"

#include <QTest>

#include <climits>

// TimeToSecs reads minutes:seconds as minutes × 60 + seconds and throws EConvertError on text it
// refuses. SecsToTime writes seconds back as text. The last pair of slots checks that the text of
// a non-negative value reads back to that value.
class TestTimeText : public QObject {
    Q_OBJECT

private slots:
    void timeToSecs_data();
    void timeToSecs();
    void timeToSecsRefuses_data();
    void timeToSecsRefuses();
    void secsToTime_data();
    void secsToTime();
    void secsToTimeReadsBack_data();
    void secsToTimeReadsBack();
};

void TestTimeText::timeToSecs_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("secs");

    // The seconds come from at most two characters after the first colon. So 5:300 and 5:30abc
    // both give 330, and 12:34:56 gives 12 × 60 + 34 = 754.
    QTest::newRow("5:30") << QByteArray("5:30") << 330;
    QTest::newRow("05:30") << QByteArray("05:30") << 330;
    QTest::newRow("005:30") << QByteArray("005:30") << 330;
    QTest::newRow("5:3") << QByteArray("5:3") << 303;
    QTest::newRow("leading blanks in both parts") << QByteArray(" 5: 3") << 303;
    QTest::newRow("two seconds characters only") << QByteArray("5:300") << 330;
    QTest::newRow("rest ignored") << QByteArray("5:30abc") << 330;
    QTest::newRow("first colon counts") << QByteArray("12:34:56") << 754;
    // Neither part is range-checked, and each sign applies to its own part. 1:75 is 60 + 75, 2:-5
    // is 120 - 5, and -1:30 is -60 + 30 = -30.
    QTest::newRow("seconds past 59") << QByteArray("1:75") << 135;
    QTest::newRow("negative seconds") << QByteArray("2:-5") << 115;
    QTest::newRow("negative minutes") << QByteArray("-1:30") << -30;
    QTest::newRow("plus signs") << QByteArray("+1:+5") << 65;
    QTest::newRow("zero") << QByteArray("0:00") << 0;
    QTest::newRow("an hour is 60 minutes") << QByteArray("60:00") << 3600;
    // 35,791,394 × 60 = 2,147,483,640, so 07 more reaches INT_MAX and -8 more below the negative
    // reaches INT_MIN exactly.
    QTest::newRow("largest") << QByteArray("35791394:07") << INT_MAX;
    QTest::newRow("smallest") << QByteArray("-35791394:-8") << INT_MIN;
}

void TestTimeText::timeToSecs() {
    QFETCH(QByteArray, text);
    // A throw turns into a failure that carries its message, instead of ending the run.
    try {
        QTEST(TimeToSecs(text.toStdString()), "secs");
    } catch (const std::exception& error) {
        QFAIL(error.what());
    }
}

// Each refusal throws EConvertError with the text '<named>' is not a valid integer value. The
// named text shows which part was refused.
void TestTimeText::timeToSecsRefuses_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("named"); // the text that the message names

    // A missing colon, or a colon first or last, names an empty text.
    QTest::newRow("no colon") << QByteArray("530") << QByteArray();
    QTest::newRow("empty text") << QByteArray() << QByteArray();
    QTest::newRow("colon first") << QByteArray(":30") << QByteArray();
    QTest::newRow("colon last") << QByteArray("5:") << QByteArray();
    // Trailing blanks are refused. 1:2:3 names 2: because the seconds take the two characters
    // after the first colon.
    QTest::newRow("trailing blank in the seconds") << QByteArray("5:3 ") << QByteArray("3 ");
    QTest::newRow("trailing blank in the minutes") << QByteArray("1 :30") << QByteArray("1 ");
    QTest::newRow("second colon in the seconds") << QByteArray("1:2:3") << QByteArray("2:");
    QTest::newRow("letters: the minutes are named first")
        << QByteArray("ab:cd") << QByteArray("ab");
    QTest::newRow("letters in the seconds") << QByteArray("1:cd") << QByteArray("cd");
    QTest::newRow("sign only") << QByteArray("+:30") << QByteArray("+");
    QTest::newRow("blanks only") << QByteArray(" :30") << QByteArray(" ");
    QTest::newRow("sign only in the seconds") << QByteArray("5:-") << QByteArray("-");
    // Hex forms beginning with 0x, 0X, x or $ are refused in either part.
    QTest::newRow("hex 0x") << QByteArray("0x10:00") << QByteArray("0x10");
    QTest::newRow("hex 0X") << QByteArray("0X1F:00") << QByteArray("0X1F");
    QTest::newRow("hex x") << QByteArray("x10:00") << QByteArray("x10");
    QTest::newRow("hex $") << QByteArray("$A:00") << QByteArray("$A");
    QTest::newRow("hex $ in the seconds") << QByteArray("1:$5") << QByteArray("$5");
    QTest::newRow("hex 0x in the seconds") << QByteArray("1:0x") << QByteArray("0x");
    // Minutes that do not fit 32 bits are named alone. A total that overflows names the whole
    // text, as 35,791,394 × 60 + 8 = 2,147,483,648 does, one past INT_MAX.
    QTest::newRow("minutes beyond 32 bits")
        << QByteArray("2147483648:00") << QByteArray("2147483648");
    QTest::newRow("minutes far beyond 32 bits")
        << QByteArray("99999999999:00") << QByteArray("99999999999");
    QTest::newRow("one second too many: the whole text")
        << QByteArray("35791394:08") << QByteArray("35791394:08");
    QTest::newRow("one second too few: the whole text")
        << QByteArray("-35791394:-9") << QByteArray("-35791394:-9");
    // 2,147,483,647 fits 32 bits by itself, but times 60 it does not, so the whole text is named.
    QTest::newRow("largest minutes overflow times 60")
        << QByteArray("2147483647:00") << QByteArray("2147483647:00");
    QTest::newRow("smallest minutes overflow times 60")
        << QByteArray("-2147483648:00") << QByteArray("-2147483648:00");
}

// Being accepted counts as a failure here and reports the value. Only EConvertError is caught.
void TestTimeText::timeToSecsRefuses() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, named);
    try {
        const std::int32_t secs = TimeToSecs(text.toStdString());
        QFAIL(qPrintable(QStringLiteral("accepted as %1").arg(secs)));
    } catch (const EConvertError& error) {
        QCOMPARE(QByteArray(error.what()), "'" + named + "' is not a valid integer value");
    }
}

// Minutes are written with at least two digits and seconds always with two. A minus sign goes
// before the minutes.
void TestTimeText::secsToTime_data() {
    QTest::addColumn<int>("secs");
    QTest::addColumn<QString>("text");

    QTest::newRow("0") << 0 << QStringLiteral("00:00");
    QTest::newRow("5") << 5 << QStringLiteral("00:05");
    QTest::newRow("65") << 65 << QStringLiteral("01:05");
    QTest::newRow("599") << 599 << QStringLiteral("09:59");
    QTest::newRow("600") << 600 << QStringLiteral("10:00");
    QTest::newRow("3599") << 3599 << QStringLiteral("59:59");
    QTest::newRow("3600") << 3600 << QStringLiteral("60:00");
    QTest::newRow("5999") << 5999 << QStringLiteral("99:59");
    QTest::newRow("6000") << 6000 << QStringLiteral("100:00");
    QTest::newRow("600000") << 600000 << QStringLiteral("10000:00");
    QTest::newRow("largest") << INT_MAX << QStringLiteral("35791394:07");
    QTest::newRow("-1") << -1 << QStringLiteral("-00:01");
    QTest::newRow("-65") << -65 << QStringLiteral("-01:05");
    QTest::newRow("-6000") << -6000 << QStringLiteral("-100:00");
    // INT_MIN's magnitude of 2,147,483,648 has no positive int, yet it is still written as
    // 35791394:08 after the sign.
    QTest::newRow("smallest: its magnitude exceeds 32 bits")
        << INT_MIN << QStringLiteral("-35791394:08");
}

void TestTimeText::secsToTime() {
    QFETCH(int, secs);
    QTEST(QString::fromStdString(SecsToTime(secs)), "text");
}

// Only non-negative values are read back. By the rule tested above, -00:01 would read as 0 × 60 +
// 1 = 1, not -1.
void TestTimeText::secsToTimeReadsBack_data() {
    QTest::addColumn<int>("secs");
    for (const int secs :
         {0, 1, 59, 60, 61, 599, 3599, 3600, 5999, 6000, 600000, INT_MAX - 1, INT_MAX})
        QTest::addRow("%d", secs) << secs;
}

void TestTimeText::secsToTimeReadsBack() {
    QFETCH(int, secs);
    QCOMPARE(TimeToSecs(SecsToTime(secs)), secs);
}

QTEST_GUILESS_MAIN(TestTimeText)
#include "tst_timetext.moc"
