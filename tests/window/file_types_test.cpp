// The open dialog's file types: the toolkit's own names, named again when a file changes.
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "window/file_types.h"

namespace {

/// The first bytes of a PNG picture: a file without a suffix that holds them is named by them.
const QByteArray PngStart("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace

class TestFileTypes : public QObject {
    Q_OBJECT
  private slots:
    void typesFollowTheToolkitAndTheFilesChanges_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("laterTime");
        QTest::addColumn<bool>("changes");
        QTest::newRow("the suffix decides") << "take.wav" << QByteArray("RIFF\0\0\0\0WAVE", 12)
                                            << QByteArray("text") << false << false;
        QTest::newRow("the content decides, rewritten longer")
            << "noext" << PngStart << QByteArray("plain text\n").repeated(8) << false << true;
        QTest::newRow("the content decides, same size at a later time")
            << "noext" << PngStart << QByteArray("plain text here\n") << true << true;
    }
    void typesFollowTheToolkitAndTheFilesChanges() {
        QFETCH(QString, name);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(bool, laterTime);
        QFETCH(bool, changes);
        const QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(name);
        const FileTypes types;
        const QFileIconProvider toolkit;

        Write(path, before);
        const QString first = types.type(QFileInfo(path));
        QCOMPARE(first, toolkit.type(QFileInfo(path)));
        // Asked again unchanged, the same name.
        QCOMPARE(types.type(QFileInfo(path)), first);

        const QDateTime firstTime = QFileInfo(path).lastModified();
        Write(path, after);
        if (laterTime) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(firstTime.addSecs(5), QFileDevice::FileModificationTime));
        }
        const QString second = types.type(QFileInfo(path));
        QCOMPARE(second, toolkit.type(QFileInfo(path)));
        QCOMPARE(second != first, changes);
    }
    void foldersAreTheToolkitsFolders() {
        const QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QCOMPARE(FileTypes().type(QFileInfo(dir.path())),
                 QFileIconProvider().type(QFileInfo(dir.path())));
    }
};

QTEST_MAIN(TestFileTypes)
#include "file_types_test.moc"
