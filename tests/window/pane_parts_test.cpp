// The pane's parts without its view: the selection over a line store, and the layout of lines
// and columns for a font.
#include <QFontDatabase>
#include <QTest>

#include "tests/window/test_run.h"
#include "pane/line_store.h"
#include "pane/pane_layout.h"
#include "pane/text_selection.h"

Q_DECLARE_METATYPE(TextStep)

namespace {

/// "ab", "", "x\u00e9y" (2 + 0 + 4 bytes) and "\u20ac1" (4 bytes), all published.
void FillStore(LineStore& store) {
    for (const char* line : {"ab", "", "x\xc3\xa9y",
                             "\xe2\x82\xac"
                             "1"})
        store.Append(line);
    store.Publish();
}

class TestPaneParts : public QObject {
    Q_OBJECT

  public:
    static void initMain() { formtest::PrepareTestRun(); }

  private slots:
    void selectionStepsWholeCharacters_data() {
        QTest::addColumn<qint64>("line");
        QTest::addColumn<qint64>("byte");
        QTest::addColumn<TextStep>("step");
        QTest::addColumn<qint64>("toLine");
        QTest::addColumn<qint64>("toByte");
        QTest::newRow("on over two bytes") << 2LL << 1LL << TextStep::CharacterOn << 2LL << 3LL;
        QTest::newRow("back over two bytes") << 2LL << 3LL << TextStep::CharacterBack << 2LL << 1LL;
        QTest::newRow("back over three bytes")
            << 3LL << 3LL << TextStep::CharacterBack << 3LL << 0LL;
        QTest::newRow("on at a line end goes down")
            << 0LL << 2LL << TextStep::CharacterOn << 1LL << 0LL;
        QTest::newRow("back at a line start goes up to its end")
            << 2LL << 0LL << TextStep::CharacterBack << 1LL << 0LL;
        QTest::newRow("back at the start stays")
            << 0LL << 0LL << TextStep::CharacterBack << 0LL << 0LL;
        QTest::newRow("on at the end stays") << 3LL << 4LL << TextStep::CharacterOn << 3LL << 4LL;
        QTest::newRow("line end") << 2LL << 1LL << TextStep::LineEnd << 2LL << 4LL;
        QTest::newRow("line start") << 2LL << 3LL << TextStep::LineStart << 2LL << 0LL;
        QTest::newRow("text start") << 2LL << 3LL << TextStep::TextStart << 0LL << 0LL;
        QTest::newRow("text end") << 0LL << 1LL << TextStep::TextEnd << 3LL << 4LL;
    }

    void selectionStepsWholeCharacters() {
        QFETCH(qint64, line);
        QFETCH(qint64, byte);
        QFETCH(TextStep, step);
        QFETCH(qint64, toLine);
        QFETCH(qint64, toByte);
        LineStore store;
        FillStore(store);
        TextSelection selection(store);
        selection.MoveCursor({line, byte}, false);
        QCOMPARE(selection.Stepped(step), (TextPoint{toLine, toByte}));
        QCOMPARE(selection.Cursor(), (TextPoint{line, byte}));
    }

    void selectionStaysWithinThePublishedText() {
        LineStore store;
        TextSelection selection(store);
        QVERIFY(!selection.SelectAll());
        QVERIFY(!selection.SelectWordAt({0, 0}));
        selection.Select({5, 5}, {-1, 3});
        QCOMPARE(selection.Cursor(), TextPoint{});
        FillStore(store);
        store.Append("pending");
        selection.Select({-1, 3}, {9, 0});
        QCOMPARE(selection.Start(), TextPoint{});
        QCOMPARE(selection.End(), (TextPoint{3, 4}));
        QCOMPARE(selection.Text(), std::string("ab\n\nx\xc3\xa9y\n\xe2\x82\xac"
                                               "1"));
        selection.MoveCursor({0, 9}, false);
        QCOMPARE(selection.Anchor(), (TextPoint{0, 2}));
        QVERIFY(!selection.HasSelection());
        selection.MoveCursor({2, 1}, true);
        QCOMPARE(selection.Text(), std::string("\n\nx"));
        QVERIFY(selection.SelectAll());
        QCOMPARE(selection.End(), (TextPoint{3, 4}));
    }

    void selectionTakesTheWordUnderAPoint() {
        LineStore store;
        store.Append("  12.50 Hz");
        store.Append("");
        store.Publish();
        TextSelection selection(store);
        QVERIFY(selection.SelectWordAt({0, 3}));
        QCOMPARE(selection.Text(), std::string("12.50"));
        QVERIFY(selection.SelectWordAt({0, 0}));
        QCOMPARE(selection.Text(), std::string("  "));
        QVERIFY(selection.SelectWordAt({0, 99}));
        QCOMPARE(selection.Text(), std::string("Hz"));
        QVERIFY(selection.SelectWordAt({1, 0}));
        QCOMPARE(selection.Cursor(), (TextPoint{1, 0}));
        QVERIFY(!selection.HasSelection());
    }

    void storeTellsAsciiFromOtherText_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ascii");
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("short") << QByteArray("abc") << true;
        QTest::newRow("long") << QByteArray("0123456789abcdefghij") << true;
        QTest::newRow("high byte in a whole word") << QByteArray(
                                                          "01234\xc3\xa9"
                                                          "789abcdefg")
                                                   << false;
        QTest::newRow("high byte in the tail")
            << QByteArray("0123456789abcdef\xe2\x82\xac") << false;
        QTest::newRow("high byte first") << QByteArray(
                                                "\x80"
                                                "1234567")
                                         << false;
    }

    void storeTellsAsciiFromOtherText() {
        QFETCH(QByteArray, text);
        QFETCH(bool, ascii);
        QCOMPARE(IsAscii(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))),
                 ascii);
    }

    void layoutPlacesColumnsAndRows() {
        const PaneLayout layout(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        const qreal column = layout.CharWidth();
        const int height = layout.LineHeight();
        QVERIFY(column >= 1);
        QVERIFY(height >= 1);
        QCOMPARE(layout.XOf("abcdef", 4), 4 * column);
        QCOMPARE(layout.XOf("abc", 9), 3 * column);
        // The nearest boundary: just short of a column's middle stays before it.
        QCOMPARE(layout.ByteAt("abcdef", 2 * column + column / 2 - 0.1), int64_t{2});
        QCOMPARE(layout.ByteAt("abcdef", 2 * column + column / 2 + 0.1), int64_t{3});
        QCOMPARE(layout.ByteAt("abc", -5), int64_t{0});
        QCOMPARE(layout.ByteAt("abc", 50 * column), int64_t{3});
        // A two-byte character is one column; the boundary after it lies at byte 3.
        QCOMPARE(layout.ByteAt("x\xc3\xa9y", layout.XOf("x\xc3\xa9y", 3)), int64_t{3});
        QCOMPARE(layout.RowAt(0), int64_t{0});
        QCOMPARE(layout.RowAt(height - 1), int64_t{0});
        QCOMPARE(layout.RowAt(height), int64_t{1});
        QCOMPARE(layout.RowAt(-1), int64_t{-1});
        QCOMPARE(layout.RowAt(-height - 1), int64_t{-2});
        QCOMPARE(layout.VisibleLines(0), 1);
        QCOMPARE(layout.VisibleLines(3 * height + height / 2), 3);
    }

    void layoutGivesTheWidthAndTheShownColumns() {
        PaneLayout layout(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        const qreal column = layout.CharWidth();
        const int width = layout.ContentWidth(10);
        QCOMPARE(width, static_cast<int>(std::ceil(2 * PaneLayout::Margin + 11 * column)));
        QVERIFY(!layout.Widen(width, 10));
        QVERIFY(layout.Widen(width + 7, 10));
        QCOMPARE(layout.ContentWidth(10), width + 7);
        const ColumnSpan start = layout.ShownColumns(0, static_cast<int>(20 * column));
        QCOMPARE(start.First, std::size_t{0});
        QVERIFY(start.Count >= 20);
        const ColumnSpan scrolled =
            layout.ShownColumns(static_cast<int>(PaneLayout::Margin + 30 * column) + 1, 100);
        QCOMPARE(scrolled.First, std::size_t{30});
    }
};

}  // namespace

QTEST_MAIN(TestPaneParts)
#include "pane_parts_test.moc"
