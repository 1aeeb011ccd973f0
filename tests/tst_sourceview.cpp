#include "TestSupport.h"
#include "WindowTesting.h"

#include "core/MVDebugSourceBrowser.h"
#include "core/MVPHPDebugManager.h"
#include "core/MainDebugWindow.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace {

QByteArray sourceDocument(const QByteArray& name, const QByteArray& contents) {
  return "<debug><type>source</type><data><name>" + name.toBase64() + "</name><source>" + contents.toBase64() +
         "</source></data></debug>";
}

}  // namespace

class TestSourceView : public QObject {
  Q_OBJECT

 private:
  class MVDebugSourceBrowser* view = nullptr;
  QComboBox* popup = nullptr;
  QPlainTextEdit* field = nullptr;
  QLabel* infoLine = nullptr;

  void receive(const QByteArray& name, const QByteArray& contents) {
    App()->thePHPDebugManager->processIncoming(sourceDocument(name, contents));
  }

  QStringList popupRows() const {
    QStringList rows;
    for (int i = 0; i < popup->count(); ++i)
      rows << popup->itemText(i);
    return rows;
  }

  // What the window shows: title, popup rows with the chosen one, and the field's text.
  void verifyShows(const QString& title, const QStringList& rows, int chosen, const QString& text) {
    QCOMPARE(view->windowTitle(), title);
    QCOMPARE(popupRows(), rows);
    QCOMPARE(popup->currentIndex(), chosen);
    QVERIFY(!view->IsFilling());
    QCOMPARE(field->toPlainText(), text);
  }

  void waitUntilFilled() { QTRY_VERIFY_WITH_TIMEOUT(!view->IsFilling(), 60000); }

 private Q_SLOTS:
  void initTestCase() {
    App()->Init();
    view = MVDebugSourceBrowser();
    popup = view->Control<QComboBox>(QStringLiteral("FilesPopup"));
    field = view->Control<QPlainTextEdit>(QStringLiteral("SourceViewField"));
    infoLine = MainDebugWindow()->Control<QLabel>(QStringLiteral("MainInfoField"));
    QVERIFY(popup && field && infoLine);
  }

  void windowBeforeTheFirstFile() {
    QVERIFY(!view->isVisible());
    QCOMPARE(view->windowTitle(), QStringLiteral("Source View"));
    QCOMPARE(view->size(), QSize(669, 330));
    QCOMPARE(view->minimumSize(), QSize(377, 64));
    QVERIFY(view->Control<QLabel>(QStringLiteral("HelpInfo"))->isVisibleTo(view));
    QVERIFY(view->Control<QLabel>(QStringLiteral("HelpInfo"))->text().contains(QStringLiteral("No source files available.")));
    QVERIFY(!popup->isEnabled());
    QCOMPARE(popup->count(), 0);
    QVERIFY(!field->isEnabled());
    QVERIFY(field->isReadOnly());
    QVERIFY(field->toPlainText().isEmpty());
    // Monaco where there is one, else the system's monospace font, at 12 pixels.
    const QFontInfo font(field->font());
    QVERIFY(font.fixedPitch());
    QCOMPARE(font.pixelSize(), 12);
    if (!QFontDatabase::hasFamily(QStringLiteral("Monaco")))
      QCOMPARE(font.family(), QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family());
  }

  // First, second and repeated files; a choice in the popup; names compared in full.
  void filesAsTheyArrive() {
    receive("/srv/www/index.php", "<?php echo 'index';\n");
    verifyShows(QStringLiteral("Source View : /srv/www/index.php"), {"/srv/www/index.php"}, 0,
                "<?php echo 'index';\n");
    QVERIFY(!view->Control<QLabel>(QStringLiteral("HelpInfo"))->isVisibleTo(view));
    QVERIFY(popup->isEnabled());
    QVERIFY(field->isEnabled());
    QCOMPARE(infoLine->text(), QStringLiteral("'/srv/www/index.php' received"));
    QVERIFY(!view->isVisible());  // receiving a file does not bring the window up

    receive("/srv/www/lib/db.php", "<?php // db\r\n$db = 1;\r\n");
    verifyShows(QStringLiteral("Source View : /srv/www/lib/db.php"), {"/srv/www/index.php", "/srv/www/lib/db.php"}, 1,
                "<?php // db\n$db = 1;\n");
    QCOMPARE(infoLine->text(), QStringLiteral("'/srv/www/lib/db.php' received"));

    // The user goes back to the first file: the title keeps naming the file received last.
    popup->setCurrentIndex(0);
    verifyShows(QStringLiteral("Source View : /srv/www/lib/db.php"), {"/srv/www/index.php", "/srv/www/lib/db.php"}, 0,
                "<?php echo 'index';\n");

    // A repeated name changes nothing, whatever it holds; the first file under a name stays.
    MainDebugWindow()->ShowMessage(QStringLiteral("Welcome!"));
    receive("/srv/www/lib/db.php", "<?php // a newer db.php\n");
    verifyShows(QStringLiteral("Source View : /srv/www/lib/db.php"), {"/srv/www/index.php", "/srv/www/lib/db.php"}, 0,
                "<?php echo 'index';\n");
    QCOMPARE(infoLine->text(), QStringLiteral("Welcome!"));
    QCOMPARE(view->Files().size(), size_t(2));
    QCOMPARE(view->Files().back().myFileContents, QStringLiteral("<?php // db\r\n$db = 1;\r\n"));

    // Another directory, another file.
    receive("/srv/other/index.php", "");
    verifyShows(QStringLiteral("Source View : /srv/other/index.php"),
                {"/srv/www/index.php", "/srv/www/lib/db.php", "/srv/other/index.php"}, 2, QString());
    popup->setCurrentIndex(1);
    QCOMPARE(field->toPlainText(), QStringLiteral("<?php // db\n$db = 1;\n"));
  }

  // A click on the console's info line brings the window up; closing only hides it, and it comes
  // back with the same files and choice.
  void closingAndReopeningKeepsFilesAndChoice() {
    receive("/srv/www/reopen.php", "<?php // reopen\n");
    popup->setCurrentIndex(0);
    const QStringList rows = popupRows();
    QTest::mouseClick(infoLine, Qt::LeftButton);
    QVERIFY(view->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QVERIFY(!view->Close());
    QVERIFY(!view->isVisible());
    QCOMPARE(MVDebugSourceBrowser(), view);
    view->Show();
    QCOMPARE(popupRows(), rows);
    QCOMPARE(popup->currentIndex(), 0);
    QCOMPARE(field->toPlainText(), QStringLiteral("<?php echo 'index';\n"));
    view->Hide();
  }

  // A long file goes into the field a part per turn: the message returns with part of it shown,
  // the event loop turns meanwhile, and in the end the field holds the whole file. Line ends split
  // between parts stay one line end.
  void aLongFileIsFilledInOverSeveralTurns() {
    view->Show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QByteArray contents;
    for (int line = 0; contents.size() < 3 * 1024 * 1024; ++line)
      contents += "    $line" + QByteArray::number(line) + " = strtoupper('some text of the line');\r\n";
    receive("/srv/www/long.php", contents);
    QVERIFY(view->IsFilling());
    QVERIFY(field->document()->characterCount() < contents.size());
    QVERIFY(field->document()->characterCount() > 0);

    bool turned = false;
    QTimer::singleShot(0, this, [&turned] { turned = true; });
    waitUntilFilled();
    QVERIFY(turned);
    QCOMPARE(field->toPlainText(), QString::fromLatin1(contents).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QCOMPARE(field->document()->blockCount(), contents.count('\n') + 1);
    view->Hide();
  }

  // A part ends after the "\r" of a "\r\n": still one line end.
  void aLineEndSplitBetweenPartsStaysOne() {
    receive("/srv/www/crlf.php", QByteArray("x\r\n").repeated(20000));
    waitUntilFilled();
    QCOMPARE(field->document()->blockCount(), 20001);
    QCOMPARE(field->toPlainText(), QStringLiteral("x\n").repeated(20000));
  }

  // Choosing another file while a long one fills stops the filling; the field shows only the file
  // chosen.
  void choosingAnotherFileStopsTheFilling() {
    receive("/srv/www/big.php", QByteArray(2 * 1024 * 1024, 'x').replace(4000, 1, "\n"));
    QVERIFY(view->IsFilling());
    popup->setCurrentIndex(0);
    QVERIFY(!view->IsFilling());
    QCOMPARE(field->toPlainText(), QStringLiteral("<?php echo 'index';\n"));
    QCoreApplication::processEvents();
    QCOMPARE(field->toPlainText(), QStringLiteral("<?php echo 'index';\n"));
  }

  // A line of many thousand characters shows broken into lines of at most 10,000 characters, so
  // that the field never lays out a megabyte at once; nothing is lost, no character is split.
  void veryLongLinesShowBrokenUp() {
    QString line = QString(9999, u'a') + QString::fromUcs4(U"\U0001F600") + QString(60000, u'b');
    const QString contents = QStringLiteral("<?php\n") + line + QStringLiteral("\n?>\n");
    receive("/srv/www/minified.php", contents.toUtf8());
    waitUntilFilled();
    const QString shown = field->toPlainText();
    QCOMPARE(QString(shown).remove(u'\n'), QString(contents).remove(u'\n'));
    QVERIFY(field->document()->blockCount() >= 9);
    for (QTextBlock block = field->document()->begin(); block.isValid(); block = block.next()) {
      QVERIFY(block.length() - 1 <= 10000);
      QVERIFY(!block.text().isEmpty() ? !block.text().back().isHighSurrogate() : true);
    }
    // The file itself is kept as received.
    QCOMPARE(view->Files().back().myFileContents, contents);
  }

  // Last: while the application quits, closing the window closes it for good.
  void quittingClosesTheWindow() {
    view->Show();
    QCOMPARE(WindowTesting::runUntilQuit(this, [] { App()->Quit(); }), 0);
    QVERIFY(view->Close());
    QVERIFY(!view->isVisible());
  }
};

VETRANO_TEST_MAIN(TestSourceView)
#include "tst_sourceview.moc"
