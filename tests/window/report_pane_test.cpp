// The report pane and its line store: selection with the mouse and the keyboard, copy, the
// horizontal extent, the accessibility text interface, and lines kept across chunks.
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "pane/line_store.h"
#include "tests/window/test_run.h"
#include "pane/report_pane.h"

namespace {

const QStringList Sample{"alpha beta", "", "gamma", "FFT:  Fmax1=  500.00 delta", "epsilon"};

QString Joined(const QStringList& lines) { return lines.join(u'\n'); }

/// A key with its modifiers, as one int for the tables.
int Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return QKeyCombination(modifiers, key).toCombined();
}

void Press(QWidget* widget, int combined) {
    const QKeyCombination key = QKeyCombination::fromCombined(combined);
    QTest::keyClick(widget, key.key(), key.keyboardModifiers());
}

class TestReportPane : public QObject {
    Q_OBJECT

  public:
    static void initMain() { formtest::PrepareTestRun(); }

  private:
    std::unique_ptr<ReportPane> pane_;

    void Fill(const QStringList& lines) {
        for (const QString& line : lines) pane_->AppendPending(line.toStdString());
        pane_->PublishPending();
    }

    /// The middle of the character at point, in the viewport.
    QPoint At(TextPoint point) const { return pane_->PointRect(point).center(); }

    /// Opens the pane's context menu over point and triggers the action named action.
    void TriggerContextAction(TextPoint point, const QString& action) {
        bool found = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) return;
            if (QAction* item = menu->findChild<QAction*>(action); item && item->isEnabled()) {
                found = true;
                item->trigger();
            }
            menu->close();
        });
        const QPoint local = At(point);
        QContextMenuEvent event(QContextMenuEvent::Mouse, local,
                                pane_->viewport()->mapToGlobal(local));
        QApplication::sendEvent(pane_->viewport(), &event);
        QVERIFY2(found, qPrintable(action));
    }

  private slots:
    void init() {
        pane_ = std::make_unique<ReportPane>();
        QFont font("Liberation Mono");
        font.setPixelSize(12);
        pane_->setFont(font);
        pane_->resize(240, 120);
        pane_->show();
        QVERIFY(QTest::qWaitForWindowExposed(pane_.get()));
        QApplication::clipboard()->setText("before");
    }

    void cleanup() { pane_.reset(); }

    void keyboardSelects_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("byte");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("selected");
        const auto shift = Qt::ShiftModifier;
        QTest::newRow("shift+right twice")
            << 0 << 0 << QList<int>{Key(Qt::Key_Right, shift), Key(Qt::Key_Right, shift)} << "al";
        QTest::newRow("shift+end") << 0 << 6 << QList<int>{Key(Qt::Key_End, shift)} << "beta";
        QTest::newRow("shift+home") << 0 << 5 << QList<int>{Key(Qt::Key_Home, shift)} << "alpha";
        QTest::newRow("shift+down into an empty line")
            << 0 << 6 << QList<int>{Key(Qt::Key_Down, shift)} << "beta\n";
        QTest::newRow("shift+left over a line start")
            << 2 << 0 << QList<int>{Key(Qt::Key_Left, shift), Key(Qt::Key_Left, shift)} << "\n\n";
        QTest::newRow("shift+up keeps the column")
            << 2 << 3 << QList<int>{Key(Qt::Key_Up, shift), Key(Qt::Key_Up, shift)}
            << "ha beta\n\ngam";
        QTest::newRow("ctrl+shift+end")
            << 3 << 21 << QList<int>{Key(Qt::Key_End, shift | Qt::ControlModifier)}
            << "delta\nepsilon";
        QTest::newRow("shift+page down goes a page of lines")
            << 0 << 0 << QList<int>{Key(Qt::Key_PageDown, shift)} << "SEE PAGE";
        QTest::newRow("ctrl+a") << 2 << 1 << QList<int>{Key(Qt::Key_A, Qt::ControlModifier)}
                                << Joined(Sample);
        QTest::newRow("a plain arrow ends the selection")
            << 0 << 0 << QList<int>{Key(Qt::Key_Right, shift), Key(Qt::Key_Right)} << "";
        QTest::newRow("letters and editing keys change nothing")
            << 0 << 0
            << QList<int>{Key(Qt::Key_X), Key(Qt::Key_Backspace), Key(Qt::Key_Delete),
                          Key(Qt::Key_Return), Key(Qt::Key_V, Qt::ControlModifier)}
            << "";
    }

    void keyboardSelects() {
        QFETCH(int, line);
        QFETCH(int, byte);
        QFETCH(QList<int>, keys);
        QFETCH(QString, selected);
        Fill(Sample);
        pane_->setFocus();
        pane_->Select({line, byte}, {line, byte});
        for (int key : keys) Press(pane_.get(), key);
        if (selected == "SEE PAGE") {
            // A page is as many lines as the pane shows whole.
            const int page = pane_->verticalScrollBar()->pageStep();
            QVERIFY(page >= 1);
            QCOMPARE(pane_->Cursor().Line, std::min<int64_t>(page, Sample.size() - 1));
            return;
        }
        QCOMPARE(pane_->SelectedText(), selected);
        QCOMPARE(pane_->Lines(), Sample);
    }

    void mouseSelects_data() {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QString>("selected");
        QTest::newRow("drag within a line") << "drag"
                                            << "pha b";
        QTest::newRow("shift+click extends") << "shift-click"
                                             << "pha beta\n\ngamma\nFFT:  ";
        QTest::newRow("double click on a word") << "double-beta"
                                                << "beta";
        QTest::newRow("double click on a number") << "double-number"
                                                  << "500.00";
    }

    void mouseSelects() {
        QFETCH(QString, gesture);
        QFETCH(QString, selected);
        Fill(Sample);
        pane_->verticalScrollBar()->setValue(0);
        QWidget* view = pane_->viewport();
        if (gesture == "drag") {
            // From the left edge of "p" to the left edge of "e": the character under the
            // pointer's end is not selected.
            QTest::mousePress(view, Qt::LeftButton, {},
                              pane_->PointRect({0, 2}).topLeft() + QPoint(1, 2));
            QTest::mouseMove(view, pane_->PointRect({0, 7}).topLeft() + QPoint(1, 2));
            QTest::mouseRelease(view, Qt::LeftButton, {},
                                pane_->PointRect({0, 7}).topLeft() + QPoint(1, 2));
        }
        if (gesture == "shift-click") {
            QTest::mouseClick(view, Qt::LeftButton, {}, pane_->PointRect({0, 2}).topLeft());
            QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier,
                              pane_->PointRect({3, 6}).topLeft());
        }
        if (gesture.startsWith("double")) {
            const TextPoint point = gesture == "double-beta" ? TextPoint{0, 7} : TextPoint{3, 15};
            QTest::mouseDClick(view, Qt::LeftButton, {}, At(point));
        }
        QCOMPARE(pane_->SelectedText(), selected);
    }

    void copyGivesTheSelectedText_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("fromLine");
        QTest::addColumn<int>("fromByte");
        QTest::addColumn<int>("toLine");
        QTest::addColumn<int>("toByte");
        QTest::addColumn<QString>("copied");
        QTest::newRow("part of a line, ctrl+c") << "ctrl+c" << 0 << 6 << 0 << 10 << "beta";
        QTest::newRow("across lines, ctrl+insert")
            << "ctrl+insert" << 0 << 6 << 2 << 2 << "beta\n\nga";
        QTest::newRow("backwards, context menu") << "menu" << 4 << 3 << 3 << 21 << "delta\neps";
        QTest::newRow("whole lines end without a line end")
            << "ctrl+c" << 1 << 0 << 2 << 5 << "\ngamma";
        QTest::newRow("select all from the context menu")
            << "menu-all" << 0 << 0 << 0 << 0 << Joined(Sample);
        QTest::newRow("nothing selected leaves the clipboard")
            << "ctrl+c" << 2 << 2 << 2 << 2 << "before";
    }

    void copyGivesTheSelectedText() {
        QFETCH(QString, how);
        QFETCH(int, fromLine);
        QFETCH(int, fromByte);
        QFETCH(int, toLine);
        QFETCH(int, toByte);
        QFETCH(QString, copied);
        Fill(Sample);
        pane_->setFocus();
        pane_->Select({fromLine, fromByte}, {toLine, toByte});
        if (how == "ctrl+c") QTest::keyClick(pane_.get(), Qt::Key_C, Qt::ControlModifier);
        if (how == "ctrl+insert") QTest::keyClick(pane_.get(), Qt::Key_Insert, Qt::ControlModifier);
        if (how == "menu") TriggerContextAction({0, 0}, "Copy");
        if (how == "menu-all") {
            TriggerContextAction({0, 0}, "SelectAll");
            TriggerContextAction({0, 0}, "Copy");
        }
        QCOMPARE(QApplication::clipboard()->text(), copied);
    }

    void copyOfManyChunksIsExact() {
        // Enough lines for several of the store's chunks, some of them empty or not ASCII.
        QStringList lines;
        std::string expected;
        for (int i = 0; i < 200000; ++i) {
            QString line = i % 7 == 0    ? QString()
                           : i % 11 == 0 ? QString("Fmax1=%1,25 \u00b5 %2").arg(i).arg(i % 13)
                                         : QString("%1 line of the report, and a few more words %2")
                                               .arg(i, 8)
                                               .arg(i * 3);
            pane_->AppendPending(line.toStdString());
            lines.append(line);
        }
        pane_->PublishPending();
        QCOMPARE(pane_->Store().LineCount(), lines.size());
        QVERIFY(pane_->Store().ByteCount() > 2 * (int64_t{4} << 20));
        pane_->SelectAll();
        pane_->Copy();
        QCOMPARE(QApplication::clipboard()->text(), Joined(lines));
        // A selection that starts and ends inside lines far apart.
        pane_->Select({12345, 3}, {140001, 5});
        pane_->Copy();
        const QString all = Joined(lines);
        const qsizetype from = Joined(lines.mid(0, 12345)).size() + 1 + 3;
        const qsizetype to = Joined(lines.mid(0, 140001)).size() + 1 + 5;
        QCOMPARE(QApplication::clipboard()->text(), all.mid(from, to - from));
    }

    void horizontalExtentReachesTheLongestLine_data() {
        QTest::addColumn<QString>("longest");
        QTest::newRow("ascii") << QString(300, u'x') + "end";
        QTest::newRow("two-byte characters") << QString(300, QChar(0x00b5)) + "end";
    }

    void horizontalExtentReachesTheLongestLine() {
        QFETCH(QString, longest);
        Fill({"short", longest, "short again"});
        QScrollBar* bar = pane_->horizontalScrollBar();
        QCOMPARE(bar->minimum(), 0);
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        const TextPoint end{1, static_cast<int64_t>(longest.toStdString().size())};
        const int right = pane_->PointRect(end).left();
        const int width = pane_->viewport()->width();
        // The end of the longest line is in view, near the right edge.
        QVERIFY2(right <= width && right >= width - 3 * pane_->PointRect(end).width() - 8,
                 qPrintable(QString("%1 of %2").arg(right).arg(width)));
        QCOMPARE(pane_->ContentWidth(), bar->maximum() + width);
    }

    void noHorizontalRangeWhenEverythingFits() {
        Fill({"a", "bc"});
        QCOMPARE(pane_->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(pane_->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    void publishShowsTheNewestLine() {
        QStringList lines;
        for (int i = 0; i < 500; ++i) lines.append(QString::number(i));
        Fill(lines);
        const QRect last = pane_->PointRect({499, 0});
        QVERIFY(last.top() >= 0 && last.bottom() < pane_->viewport()->height());
        QVERIFY(pane_->PointRect({0, 0}).top() < 0);
        // The wheel scrolls back.
        const int before = pane_->verticalScrollBar()->value();
        QWheelEvent wheel(QPointF(10, 10), pane_->viewport()->mapToGlobal(QPointF(10, 10)),
                          QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(pane_->viewport(), &wheel);
        QVERIFY(pane_->verticalScrollBar()->value() < before);
    }

    void offersAReadOnlyAccessibleText() {
        // A character above U+FFFF counts two, as the interface counts in UTF-16.
        const QStringList lines{"Fmax1=  500,00", "", "\u00b5s", QString::fromUtf8("a\U0001D11Eb")};
        Fill(lines);
        const QString text = Joined(lines);
        QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(pane_.get());
        QVERIFY(pane != nullptr);
        QCOMPARE(pane->role(), QAccessible::EditableText);
        QVERIFY(pane->state().readOnly);
        QVERIFY(pane->state().multiLine);
        QAccessibleTextInterface* textInterface = pane->textInterface();
        QVERIFY(textInterface != nullptr);
        QCOMPARE(textInterface->characterCount(), text.size());
        QCOMPARE(textInterface->text(0, text.size()), text);
        QCOMPARE(pane->text(QAccessible::Value), text);
        for (const auto& [from, to] : {std::pair{3, 9}, {14, 16}, {16, 19}, {18, 22}})
            QCOMPARE(textInterface->text(from, to), text.mid(from, to - from));

        textInterface->setSelection(0, 6, 18);
        QCOMPARE(pane_->SelectedText(), text.mid(6, 12));
        int start = 0, end = 0;
        textInterface->selection(0, &start, &end);
        QCOMPARE(start, 6);
        QCOMPARE(end, 18);
        QCOMPARE(textInterface->selectionCount(), 1);
        textInterface->removeSelection(0);
        QCOMPARE(textInterface->selectionCount(), 0);

        const int offset = 4;
        const QRect character = textInterface->characterRect(offset);
        QCOMPARE(textInterface->offsetAtPoint(character.topLeft() + QPoint(1, 1)), offset);
    }

    void storeKeepsLinesAcrossChunks() {
        LineStore store;
        std::vector<std::string> lines;
        for (int i = 0; i < 120000; ++i) {
            lines.push_back(i % 5 == 0 ? std::string()
                                       : std::string(static_cast<std::size_t>(i % 97),
                                                     static_cast<char>('a' + i % 26)));
            store.Append(lines.back());
        }
        const std::string huge(5 << 20, 'h');  // longer than a chunk
        store.Append(huge);
        lines.push_back(huge);
        QCOMPARE(store.LineCount(), int64_t{0});
        QCOMPARE(store.PendingCount(), static_cast<int64_t>(lines.size()));
        store.Publish();
        QCOMPARE(store.LineCount(), static_cast<int64_t>(lines.size()));
        for (std::size_t i = 0; i < lines.size(); i += 997)
            QCOMPARE(std::string(store.Line(static_cast<int64_t>(i))), lines[i]);
        QCOMPARE(std::string(store.Line(store.LineCount() - 1)), huge);
        QCOMPARE(store.LongestLine(), static_cast<int64_t>(huge.size()));
        std::string all;
        for (std::size_t i = 0; i < lines.size(); ++i)
            all += lines[i] + (i + 1 < lines.size() ? "\n" : "");
        QCOMPARE(store.Utf16Count(), static_cast<int64_t>(all.size()));
        QVERIFY(store.Text({0, 0}, {store.LineCount(), 0}) == all);
        QCOMPARE(store.PointAtUtf16(store.Utf16At({77777, 3})), (TextPoint{77777, 3}));
    }
};

}  // namespace

QTEST_MAIN(TestReportPane)
#include "report_pane_test.moc"
