// The application title derived from the executable's path.
#include "application.h"

#include <QTest>

// Runs ApplicationTitle over a table: title_data pairs paths with the titles expected, and title
// is called once for each row. Together the rows give the rule: the directory is dropped, then
// everything from the first dot of the file name on, and what remains is lowered except for its
// first character.
class TitleTest : public QObject {
    Q_OBJECT
private slots:
    void title_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("lower case stays") << "zelm"
                                          << "zelm";
        QTest::newRow("first keeps its case, the rest lowered") << "ZELM"
                                                                << "Zelm";
        QTest::newRow("extension dropped") << "ZELM.bin"
                                           << "Zelm";
        QTest::newRow("from the first dot on") << "My.App.x"
                                               << "My";
        QTest::newRow("lower first letter stays lower") << "my.app.x"
                                                        << "my";
        QTest::newRow("directory dropped") << "/usr/local/bin/ZeLm"
                                           << "Zelm";
        QTest::newRow("dot in a directory is not the file's") << "/opt/v1.2/zelm"
                                                              << "zelm";
        QTest::newRow("non-ASCII lowered") << QString::fromUtf8("/x/ÄÖÜ.exe") << QString::fromUtf8("Äöü");
        // Both characters are U+10400, a surrogate pair in UTF-16. The first stays and the second
        // becomes its lower case, U+10428; working on single QChars would split the pairs.
        QTest::newRow("first character outside the BMP kept whole")
            << QString::fromUtf8("\U00010400\U00010400") << QString::fromUtf8("\U00010400\U00010428");
        QTest::newRow("single character") << "Z"
                                          << "Z";
        // The first dot is also the first character of the name, so nothing is left.
        QTest::newRow("name starting with a dot") << "/home/u/.Zelm"
                                                  << "";
        QTest::newRow("directory only") << "/usr/bin/"
                                        << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void title()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(zelm::app::ApplicationTitle(path), title);
    }
};

// No application object is created; the function gets its path as an argument.
QTEST_APPLESS_MAIN(TitleTest)
#include "title_test.moc"
