#include "window/ReportPane.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

TReportPane::TReportPane(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TReportPane::AppendLines(const QStringList& lines) {
    if (lines.isEmpty()) return;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    // An empty document holds one empty block, which the first line fills; an empty first line
    // would otherwise leave no trace.
    if (hasLines_) cursor.insertBlock();
    cursor.insertText(lines.join(u'\n'));
    cursor.endEditBlock();
    hasLines_ = true;
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

QStringList TReportPane::Lines() const {
    QStringList lines;
    if (!hasLines_) return lines;
    lines.reserve(document()->blockCount());
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines;
}
