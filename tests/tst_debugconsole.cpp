/*
 * Tests the debug console window and its list widget with Qt Test. Slots run in declaration order
 * against the one console that initTestCase fetches. Tests drive it through its handlers, through
 * mouse and key events, through the accessibility interfaces, and through real sockets: a TCP peer
 * for the active listener and a loopback HTTP server for polling. Because the window is shared,
 * most tests clear the messages first, and every test that turns the listen switch on turns it off
 * again. The last tests build their own Listbox objects to check the model's pending rows,
 * indents, tags and pictures in isolation.
 */
#include "LoopbackServer.h"
#include "TestSupport.h"

#include "core/MVDebugServerSetup.h"
#include "core/MVDebugServerSocket.h"
#include "core/MVDebugSourceBrowser.h"
#include "core/MVPHPDebugManager.h"
#include "core/MainDebugWindow.h"
#include "framework/Canvas.h"
#include "framework/Listbox.h"
#include "framework/ListboxDelegate.h"
#include "framework/RuntimeException.h"
#include "framework/ShownText.h"
#include "framework/Timer.h"
#include "prefs/MVPreferences.h"
#include "shell/Pictures.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTcpSocket>
#include <limits>
#include <memory>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Backgrounds and text colour that the painting tests compare against pixels: kStripe and kPlain
// are the two alternating row backgrounds, and kKind1 is the text colour expected for kind-1 rows.
const QColor kStripe(0xE1, 0xEB, 0xFF);
const QColor kPlain(0xFF, 0xFF, 0xFF);
const QColor kKind1(0x99, 0x00, 0x33);

// The rows from the top, as "kind:text" with a trailing "*" when the row has a picture.
QStringList rowsOf(Listbox* list) {
  // ListCount is called on every pass, and modelContract shows that a read hands pending rows to
  // the model first. The text comes from column 1, and the kind comes from the same cell's tag.
  QStringList rows;
  for (int row = 0; row < list->ListCount(); ++row)
    rows << QStringLiteral("%1:%2%3")
                .arg(list->CellTag(row, 1).StringValue(), list->Cell(row, 1),
                     list->RowPicture(row) ? QStringLiteral("*") : QString());
  return rows;
}

// Both bounds are inclusive, because QRect's right() and bottom() name the last pixel inside it.
// The function returns at the first match, and returns false for an empty rect.
bool imageHasColour(const QImage& image, const QRect& area, const QColor& colour) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixelColor(x, y).rgb() == colour.rgb())
        return true;
  return false;
}

}  // namespace

// Every slot shares the console, the list and the help label fetched once in initTestCase. A test
// that leaves rows, the switch or the info line changed affects the tests after it.
class DebugConsoleTest : public QObject {
  Q_OBJECT

 private:
  // The keyword "class" is needed because a function named MainDebugWindow (called in
  // initTestCase) hides the type name in this scope.
  class MainDebugWindow* console = nullptr;
  Listbox* list = nullptr;
  QLabel* helpText = nullptr;

  // The switch is looked up by object name on each call, not cached, so every test sees whichever
  // widget carries that name now.
  Canvas* listenSwitch() const { return console->Control<Canvas>(QStringLiteral("toogleListenButton")); }

 private Q_SLOTS:
  // Runs once before the first test. It builds the application, fetches the single console and the
  // two widgets that most tests read, and fails the whole run early if either widget is missing.
  void initTestCase() {
    App()->Init();
    console = MainDebugWindow();
    list = console->Control<Listbox>(QStringLiteral("MainListBox"));
    helpText = console->Control<QLabel>(QStringLiteral("HelpText"));
    QVERIFY(list);
    QVERIFY(helpText);
    // Watches the console's own rows through every test below, clears included.
    new QAbstractItemModelTester(list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest, this);
  }

  // Runs before each test function. It restores debug mode "p", under which clicking the switch
  // starts the poll timer (see switchFlipsAndReadsPort). switchStartsListener changes the mode, so
  // this reset keeps later tests independent of it.
  void init() { App()->thePreferences->SetProperty(kPrefDebugMode, QStringLiteral("p")); }

  // Must stay first among the tests: it checks the untouched start state (no rows, help text
  // shown, "Welcome!", switch off, timer off), which later tests change.
  void windowAtStart() {
    QCOMPARE(console->windowTitle(), QStringLiteral("Debug Console"));
    QVERIFY(console->isVisible());
    QCOMPARE(console->minimumSize(), QSize(150, 300));
    const Qt::WindowFlags flags = console->windowFlags();
    QVERIFY(!(flags & Qt::WindowCloseButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);

    QCOMPARE(list->ListCount(), 0);
    QVERIFY(helpText->isVisibleTo(console));
    QCOMPARE(helpText->text(),
             QStringLiteral("\n\n\n\n\n\n\nNo message from PHP web-app received.\n\n"
                            "To instrument your PHP web-app for debugging, add something like this:\n\n"
                            "require_once( 'includes/ZORorirovi.inc.php');"));
    auto* info = console->Control<QLabel>(QStringLiteral("MainInfoField"));
    QCOMPARE(info->text(), QStringLiteral("Welcome!"));
    QCOMPARE(info->toolTip(), QStringLiteral("File name\n\nName of last received source file"));
    // The switch starts with the off picture; the exact pointer is compared, not just an equal
    // image.
    QCOMPARE(listenSwitch()->Backdrop(), console->myOffButton);
    QCOMPARE(listenSwitch()->size(), QSize(48, 48));
    // The controls stand below the menu bar at the top of the window.
    const int menuBarHeight = console->findChild<QMenuBar*>()->height();
    QVERIFY(menuBarHeight > 0);
    // The switch sits 5 pixels in from the left and 5 below the menu bar. For example, with a
    // 22-pixel menu bar it is at (5, 27).
    QCOMPARE(listenSwitch()->pos(), QPoint(5, 5 + menuBarHeight));
    QCOMPARE(listenSwitch()->accessibleName(), QStringLiteral("Activity switch"));
    QVERIFY(listenSwitch()->toolTip().startsWith(QStringLiteral("Activity switch\n\nClick to enable")));
    QCOMPARE(listenSwitch()->accessibleDescription(), listenSwitch()->toolTip());
    QCOMPARE(console->Control<QPushButton>(QStringLiteral("BevelButton1"))->text(), QStringLiteral("Settings"));
    // The list starts 60 pixels below the menu bar and reaches the window's last pixel row, so it
    // takes the rest of the window's height.
    QCOMPARE(list->geometry().top(), 60 + menuBarHeight);
    QCOMPARE(list->geometry().bottom(), console->height() - 1);
    QCOMPARE(list->columnWidth(0), 30);

    auto* timer = console->Control<Timer>(QStringLiteral("Timer1"));
    QVERIFY(timer);
    // The poll timer is set to 1000 ms but stays off until the switch turns it on.
    QCOMPARE(timer->Period(), 1000);
    QCOMPARE(timer->Mode(), Timer::ModeOff);

    // The switch pictures: 48 x 48, see-through around the round button, opaque at its centre.
    for (const PicturePtr& picture : {console->myOnButton, console->myOffButton}) {
      QVERIFY(picture);
      QCOMPARE(picture->Image().size(), QSize(48, 48));
      QCOMPARE(picture->Transparent, 1);
      QCOMPARE(qAlpha(picture->Image().pixel(0, 0)), 0);
      QCOMPARE(qAlpha(picture->Image().pixel(24, 24)), 255);
    }
    QVERIFY(console->myOnButton->Image() != console->myOffButton->Image());
  }

  // Each ShowString puts its row at the top, so the last message shown is row 0. The kind passed
  // as the first argument becomes the cell tag that rowsOf prints before the colon.
  void rowsNewestFirstWithStripes() {
    console->MainCMM_Action(QStringLiteral("Clear Messages"));
    console->ShowString(2, QStringLiteral("A"));
    console->ShowString(2, QStringLiteral("B"));
    console->ShowString(1, QStringLiteral("C"));
    QCOMPARE(rowsOf(list), (QStringList{QStringLiteral("1:C"), QStringLiteral("2:B"), QStringLiteral("2:A")}));
    QVERIFY(!helpText->isVisibleTo(console));
    // Column 0 carries only the row picture, never text.
    QCOMPARE(list->Cell(0, 0), QString());

    // Asks the console's paint handler which background it would use for a row's text cell,
    // without painting anything.
    const auto background = [this](int row) {
      return console->MainListBox_CellBackgroundPaint(list->model()->index(row, 1));
    };
    QCOMPARE(background(0), kPlain);
    QCOMPARE(background(1), kStripe);
    QCOMPARE(background(2), kPlain);

    // After D is added, C moves from row 0 to row 1 and its background changes from plain to
    // stripe. The colour follows the row's position, not the message.
    console->ShowString(2, QStringLiteral("D"));
    QCOMPARE(list->Cell(1, 1), QStringLiteral("C"));
    QCOMPARE(background(1), kStripe);
    QCOMPARE(background(0), kPlain);
  }

  // The picture is kept only when the text holds a character other than white space. Empty, blanks
  // only, and tab with line ends all get none, while a single "." gets one.
  void pictureOnlyWithText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasPicture");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("blanks") << QStringLiteral("    ") << false;
    QTest::newRow("tab and line end") << QStringLiteral("\t\r\n ") << false;
    QTest::newRow("text") << QStringLiteral("  hello") << true;
    QTest::newRow("one character") << QStringLiteral(".") << true;
  }
  void pictureOnlyWithText() {
    QFETCH(QString, text);
    QFETCH(bool, hasPicture);
    // The list is not cleared between data rows; each new row goes to the top, so row 0 is always
    // the one just added.
    console->ShowString(2, about_16(), text);
    QCOMPARE(list->Cell(0, 1), text);
    QCOMPARE(list->CellTag(0, 1), Variant(2));
    // The first check requires the very picture passed in when there is one. The second requires
    // no picture at all when the text is blank.
    QCOMPARE(list->RowPicture(0) == about_16(), hasPicture);
    QCOMPARE(bool(list->RowPicture(0)), hasPicture);
  }

  void kindColoursAsPainted() {
    console->MainCMM_Action(QStringLiteral("Clear Messages"));
    // Twelve full-block characters fill most of the cell with the text colour, so the pixel checks
    // below find ink rather than gaps between glyphs.
    const QString blocks(12, QChar(0x2588));
    console->ShowString(2, exp_16(), blocks);  // row 2 (white)
    console->ShowString(1, blocks);            // row 1 (stripe), kind 1
    console->ShowString(2, blocks);            // row 0 (white), kind 2
    // The read hands pending rows to the model. Clearing the selection and the current index keeps
    // a highlight from covering the row backgrounds. processEvents then lets the view lay out
    // before it is grabbed.
    list->ListCount();
    list->clearSelection();
    list->setCurrentIndex(QModelIndex());
    QCoreApplication::processEvents();

    // grab() renders the viewport into a pixmap, so the test inspects exactly what would be
    // painted on screen.
    const QImage image = list->viewport()->grab().toImage();
    const auto cellRect = [this](int row, int column) {
      return list->visualRect(list->model()->index(row, column));
    };
    const QRect kind1 = cellRect(1, 1);
    const QRect kind2 = cellRect(0, 1);
    QVERIFY(imageHasColour(image, kind1, kKind1));
    QVERIFY(!imageHasColour(image, kind2, kKind1));
    QVERIFY(imageHasColour(image, kind2, Qt::black));
    // Stripes, right of the text: white, stripe, white.
    const int x = kind1.right() - 4;
    QCOMPARE(image.pixelColor(x, cellRect(0, 1).center().y()).rgb(), kPlain.rgb());
    QCOMPARE(image.pixelColor(x, cellRect(1, 1).center().y()).rgb(), kStripe.rgb());
    QCOMPARE(image.pixelColor(x, cellRect(2, 1).center().y()).rgb(), kPlain.rgb());
    // The icon column shows the row picture and no text.
    const QRect iconCell = cellRect(2, 0);
    // Row 2 got exp_16, so its icon cell should contain at least 40 pixels that are not plain
    // white. Column 0 has no text that could supply them.
    QImage iconArea = image.copy(iconCell);
    int coloured = 0;
    for (int y = 0; y < iconArea.height(); ++y)
      for (int px = 0; px < iconArea.width(); ++px)
        if (iconArea.pixelColor(px, y).rgb() != kPlain.rgb())
          ++coloured;
    QVERIFY2(coloured > 40, "the row picture is drawn in column 0");
  }

  // The port is read from the start of the text: "8882abc" gives 8882, "8883.7" gives 8883, and
  // text with no leading digits gives 0. A number too large for an int gives the int maximum.
  void switchFlipsAndReadsPort_data() {
    QTest::addColumn<QString>("portText");
    QTest::addColumn<int>("port");
    QTest::newRow("decimal") << QStringLiteral("8881") << 8881;
    QTest::newRow("no number") << QStringLiteral("abc") << 0;
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("leading number") << QStringLiteral("8882abc") << 8882;
    QTest::newRow("fraction") << QStringLiteral("8883.7") << 8883;
    QTest::newRow("beyond an Integer") << QStringLiteral("99999999999") << std::numeric_limits<int>::max();
  }
  void switchFlipsAndReadsPort() {
    QFETCH(QString, portText);
    QFETCH(int, port);
    App()->thePreferences->SetProperty(kPrefActiveListenPort, portText);
    auto* timer = console->Control<Timer>(QStringLiteral("Timer1"));
    QCOMPARE(listenSwitch()->Backdrop(), console->myOffButton);

    // Clicks the centre of the 48 x 48 switch. Turning it on reads the port preference into the
    // manager.
    QTest::mouseClick(listenSwitch(), Qt::LeftButton, {}, QPoint(24, 24));
    QCOMPARE(listenSwitch()->Backdrop(), console->myOnButton);
    QCOMPARE(App()->thePHPDebugManager->myPort, port);
    QCOMPARE(timer->Mode(), Timer::ModeMultiple);  // passive mode: the poll timer runs

    // The preference is changed before the second click, so getting 1234 back shows that turning
    // off reads the port again too.
    App()->thePreferences->SetProperty(kPrefActiveListenPort, QStringLiteral("1234"));
    QTest::mouseClick(listenSwitch(), Qt::LeftButton, {}, QPoint(24, 24));
    QCOMPARE(listenSwitch()->Backdrop(), console->myOffButton);
    QCOMPARE(App()->thePHPDebugManager->myPort, 1234);  // read again at every click
    QCOMPARE(timer->Mode(), Timer::ModeOff);
  }

  // The accessible interface offers exactly one action, press. Two presses return the switch to
  // off, which later tests rely on.
  void switchIsAnAccessibleButton() {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(listenSwitch());
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Button);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Activity switch"));
    QVERIFY(accessible->text(QAccessible::Description).contains(QStringLiteral("Click to enable or disable")));
    QAccessibleActionInterface* actions = accessible->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(listenSwitch()->Backdrop(), console->myOnButton);
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(listenSwitch()->Backdrop(), console->myOffButton);
  }

  // The switch starts the real listener in active mode; a port nobody can take shows it off again.
  void switchStartsListener() {
    // Mode "a" makes the switch open a server socket instead of starting the poll timer. freePort
    // supplies a port that can be bound, so the socket can open.
    App()->thePreferences->SetProperty(kPrefDebugMode, QStringLiteral("a"));
    const quint16 port = TestSupport::freePort();
    App()->thePreferences->SetProperty(kPrefActiveListenPort, QString::number(port));
    auto* info = console->Control<QLabel>(QStringLiteral("MainInfoField"));

    // Calls the handler directly instead of clicking and checks that it returns false. The info
    // line then shows "Debugger enabled" and ends with ":port".
    QVERIFY(console->toogleListenButton_MouseDown() == false);
    QVERIFY(App()->thePHPDebugManager->myServerSocket);
    QVERIFY(info->text().startsWith(QStringLiteral("Debugger enabled")));
    QVERIFY(info->text().endsWith(QStringLiteral(":%1").arg(port)));

    // A plain TCP peer posts one debug document. The console's server runs on this thread's event
    // loop, so the QTRY_ macros must spin the loop while waiting for the reply "ok" and the new
    // row.
    QTcpSocket peer;
    QByteArray answer;
    // The lambda captures peer and answer by reference. Both outlive the connection, which goes
    // away when peer is destroyed at the end of the test.
    connect(&peer, &QTcpSocket::readyRead, this, [&] { answer += peer.readAll(); });
    peer.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(peer.waitForConnected(5000));
    peer.write("<debug><type>message</type><data>over the wire</data></debug>");
    QTRY_COMPARE(answer, QByteArray("ok"));
    QTRY_VERIFY(list->ListCount() > 0 && list->Cell(0, 1).contains(QStringLiteral("over the wire")));

    // Turning the switch off drops the server socket and reports "Debugger disabled", leaving the
    // switch off for the next test.
    console->toogleListenButton_MouseDown();
    QVERIFY(!App()->thePHPDebugManager->myServerSocket);
    QCOMPARE(info->text(), QStringLiteral("Debugger disabled"));
    QCOMPARE(listenSwitch()->Backdrop(), console->myOffButton);
  }

  // Space, Return and Enter count as a press on the focused switch; any other key, here A, does
  // nothing.
  void switchByKeyboard_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("presses");
    QTest::newRow("Space") << int(Qt::Key_Space) << true;
    QTest::newRow("Return") << int(Qt::Key_Return) << true;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << true;
    QTest::newRow("a letter") << int(Qt::Key_A) << false;
  }
  // Without a mouse the debugger is switched on and off from the switch, reached with Tab from
  // the list; a click does not move the focus to it.
  void switchByKeyboard() {
    QFETCH(int, key);
    QFETCH(bool, presses);
    // The window is shown, activated and waited for, because key events only reach widgets of the
    // active window.
    console->Show();
    console->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(console));
    Canvas* button = listenSwitch();
    list->setFocus();
    // A mouse click turns the switch on but leaves the focus on the list. Tab from the list is
    // what moves the focus to the switch.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), list);
    QCOMPARE(button->Backdrop(), console->myOnButton);
    QTest::keyClick(list, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button);

    QTest::keyClick(button, Qt::Key(key));
    QCOMPARE(button->Backdrop(), presses ? console->myOffButton : console->myOnButton);
    QCOMPARE(console->Control<Timer>(QStringLiteral("Timer1"))->Mode(),
             presses ? Timer::ModeOff : Timer::ModeMultiple);
    // A key that did not press leaves the switch on, so it is turned off here. The next line then
    // checks that every data row ends with the timer off.
    if (!presses)
      console->toogleListenButton_MouseDown();
    QCOMPARE(console->Control<Timer>(QStringLiteral("Timer1"))->Mode(), Timer::ModeOff);
  }

  // Fifty rows alternate between kinds 1 and 2, all with the about_16 picture.
  void clearMessages() {
    console->MainCMM_Action(QStringLiteral("Clear Messages"));
    for (int i = 0; i < 50; ++i)
      console->ShowString(1 + i % 2, about_16(), QStringLiteral("row %1").arg(i));
    QCOMPARE(list->ListCount(), 50);
    // The handler acts only on the exact menu text "Clear Messages"; a near miss leaves the rows
    // alone.
    console->MainCMM_Action(QStringLiteral("Clear Message"));  // not the menu's text: nothing happens
    QCOMPARE(list->ListCount(), 50);
    console->MainCMM_Action(QStringLiteral("Clear Messages"));
    QCOMPARE(list->ListCount(), 0);
    // Both the list's own count and the model's row count must be 0, so the view has been told
    // too. The help text stays hidden after a clear.
    QCOMPARE(list->model()->rowCount(), 0);
    QVERIFY(!helpText->isVisibleTo(console));
    console->ShowString(2, QStringLiteral("after"));
    QCOMPARE(rowsOf(list), QStringList{QStringLiteral("2:after")});
  }

  // Both the secondary button and Ctrl with the primary button count as a context click.
  void contextualClickOpensMenu_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("secondary button") << Qt::RightButton << Qt::KeyboardModifiers();
    QTest::newRow("ctrl+click") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ControlModifier);
  }
  void contextualClickOpensMenu() {
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    console->MainCMM_Action(QStringLiteral("Clear Messages"));
    console->ShowString(2, QStringLiteral("one"));
    console->ShowString(2, QStringLiteral("two"));
    QCOMPARE(list->ListCount(), 2);
    list->clearSelection();
    // The context menu is found by object name and holds exactly one action, "Clear Messages".
    auto* menu = console->findChild<QMenu*>(QStringLiteral("MainCMM"));
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("Clear Messages"));

    const QPoint onRow = list->visualRect(list->model()->index(1, 1)).center();
    // Only a press is sent. The menu must open on the press, and the selection stays empty because
    // the list ignores a press that opens the menu.
    QTest::mousePress(list->viewport(), button, modifiers, onRow);
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(!list->selectionModel()->hasSelection());  // the list left the press alone
    // Triggering the menu's action clears the list. The menu is hidden by hand because triggering
    // the action does not close the open popup.
    menu->actions().first()->trigger();
    menu->hide();
    QCOMPARE(list->ListCount(), 0);
  }

  // The Menu key and Shift+F10 are the two keyboard ways to open the context menu.
  void contextualKeysOpenMenu_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Menu key") << int(Qt::Key_Menu) << Qt::KeyboardModifiers();
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier);
  }
  // From the keyboard the menu opens at the current row, and its one row clears the list.
  void contextualKeysOpenMenu() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    console->MainCMM_Action(QStringLiteral("Clear Messages"));
    console->ShowString(2, QStringLiteral("one"));
    console->ShowString(2, QStringLiteral("two"));
    console->ShowString(2, QStringLiteral("three"));
    QCOMPARE(list->ListCount(), 3);
    // Row 1 is made current, so the keyboard menu should open at that row and not at the mouse
    // pointer.
    list->setCurrentIndex(list->model()->index(1, 1));
    auto* menu = console->findChild<QMenu*>(QStringLiteral("MainCMM"));
    // The guard hides the menu even when a check below fails and returns early, so the popup never
    // stays open for later tests.
    const auto hideMenu = qScopeGuard([menu] { menu->hide(); });

    QTest::keyClick(list, Qt::Key(key), modifiers);
    QTRY_VERIFY(menu->isVisible());
    // The row's area joins columns 0 and 1 and is mapped to screen coordinates. The menu's
    // top-left corner must fall inside it.
    const QRect row = list->visualRect(list->model()->index(1, 0)).united(list->visualRect(list->model()->index(1, 1)));
    const QRect rowOnScreen(list->viewport()->mapToGlobal(row.topLeft()), row.size());
    QVERIFY2(rowOnScreen.contains(menu->pos()), qPrintable(QStringLiteral("menu at %1,%2").arg(menu->x()).arg(menu->y())));
    // Opening the menu by itself removes nothing; only triggering its action clears the three
    // rows.
    QCOMPARE(list->ListCount(), 3);
    menu->actions().first()->trigger();
    QCOMPARE(list->ListCount(), 0);
  }

  void plainClickSelects() {
    console->MainCMM_Action(QStringLiteral("Clear Messages"));
    console->ShowString(2, QStringLiteral("one"));
    console->ShowString(2, QStringLiteral("two"));
    auto* menu = console->findChild<QMenu*>(QStringLiteral("MainCMM"));
    QCOMPARE(list->ListCount(), 2);
    // A plain left click on row 1 selects that row and opens no menu.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 1)).center());
    QVERIFY(!menu->isVisible());
    QCOMPARE(list->selectionModel()->selectedRows().value(0).row(), 1);
  }

  // Close is refused: it returns false, the window stays visible, and MainDebugWindow() still
  // returns the same instance.
  void closeIsRefused() {
    console->Show();
    QVERIFY(!console->Close());
    QVERIFY(console->isVisible());
    QCOMPARE(MainDebugWindow(), console);
  }

  void infoFieldAndSettingsButtonOpenWindows() {
    // Each window is hidden before its click, so being visible afterwards shows that the click
    // opened it. Each is hidden again so it does not cover the console later.
    MVDebugSourceBrowser()->Hide();
    QTest::mouseClick(console->Control<QLabel>(QStringLiteral("MainInfoField")), Qt::LeftButton);
    QVERIFY(MVDebugSourceBrowser()->isVisible());
    MVDebugSourceBrowser()->Hide();

    QTest::mouseClick(console->Control<QPushButton>(QStringLiteral("BevelButton1")), Qt::LeftButton);
    QVERIFY(MVDebugServerSetup()->isVisible());
    QCOMPARE(MVDebugServerSetup()->windowTitle(), QStringLiteral("Settings"));
    MVDebugServerSetup()->Hide();
  }

  // Each data row gives an incoming document, the text the row must store, and the text assistive
  // technology must receive. The XML reference "&#0;" decodes to a NUL character. The stored text
  // keeps the NUL, while the heard text has U+2400 in its place.
  void assistiveTechnologyHearsPastNul_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("heard");
    const QString nul(QChar(0));
    // Message and trace texts are stored with two leading blanks. A trace call reads as function,
    // arguments in parentheses, then file and line in brackets.
    QTest::newRow("message") << QByteArray("<debug><type>message</type><data>nul[&#0;]after</data></debug>")
                             << "  nul[" + nul + "]after" << QStringLiteral("  nul[\u2400]after");
    QTest::newRow("trace") << QByteArray("<debug><type>trace</type><data><trace><call><file>a.php</file><class></class>"
                                         "<function>f</function><line>1</line><args><arg>a&#0;b</arg></args></call>"
                                         "</trace></data></debug>")
                           << "  f( a" + nul + "b ) [a.php : 1]" << QStringLiteral("  f( a\u2400b ) [a.php : 1]");
    QTest::newRow("no NUL") << QByteArray("<debug><type>message</type><data>plain</data></debug>")
                            << QStringLiteral("  plain") << QStringLiteral("  plain");
  }
  // The accessibility bus ends a text at a NUL: a screen reader hears a stand-in for it and the
  // rest of the row, while the row keeps and shows its text as it came.
  void assistiveTechnologyHearsPastNul() {
    QFETCH(QByteArray, document);
    QFETCH(QString, stored);
    QFETCH(QString, heard);
    console->MainCMM_Action(QStringLiteral("Clear Messages"));
    // The document goes through the manager's own parser, so the row is built by the same path as
    // network input.
    App()->thePHPDebugManager->processIncoming(document);
    // A trace document may add more than one row, so the test searches for the row holding the
    // expected text. On failure it prints every row joined by "|".
    int row = 0;
    while (row < list->ListCount() && list->Cell(row, 1) != stored)
      ++row;
    QVERIFY2(row < list->ListCount(), qPrintable(rowsOf(list).join(QLatin1Char('|'))));
    QCOMPARE(list->model()->index(row, 1).data().toString(), stored);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list);
    QVERIFY(table && table->tableInterface());
    // The cell is reached through the table interface, the way a screen reader would find it. Both
    // its name and its value must carry the replaced text.
    QAccessibleInterface* cell = table->tableInterface()->cellAt(row, 1);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), heard);
    QCOMPARE(cell->text(QAccessible::Value), heard);
  }

  // The info line names a received source file, which may hold a NUL; so may what the manager
  // writes there. The line shows it as it is and is heard whole.
  void infoLineIsHeardPastNul() {
    // The label is exposed as static text; its accessible name follows the label text, and its
    // description follows the tooltip.
    auto* info = console->Control<QLabel>(QStringLiteral("MainInfoField"));
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(info);
    QVERIFY(heard);
    QCOMPARE(heard->role(), QAccessible::StaticText);
    QCOMPARE(heard->text(QAccessible::Name), info->text());
    QCOMPARE(heard->text(QAccessible::Description), info->toolTip());

    const QString nul(QChar(0));
    // The file name is built with an explicit length of 14, because a const char* constructor
    // would stop at the embedded NUL. It is base64-encoded as the source document expects.
    App()->thePHPDebugManager->processIncoming(
        "<debug><type>source</type><data><name>" + QByteArray("/srv/a\0nul.php", 14).toBase64() + "</name><source>" +
        QByteArray("<?php").toBase64() + "</source></data></debug>");
    QCOMPARE(info->text(), "'/srv/a" + nul + "nul.php' received");
    QCOMPARE(heard->text(QAccessible::Name), QStringLiteral("'/srv/a\u2400nul.php' received"));

    // Text set through ShowMessage gets the same treatment: the label shows the NUL, and the
    // accessible name carries U+2400.
    console->ShowMessage("Polling URL:  'http://a/" + nul + "'");
    QCOMPARE(info->text(), "Polling URL:  'http://a/" + nul + "'");
    QCOMPARE(heard->text(QAccessible::Name), QStringLiteral("Polling URL:  'http://a/\u2400'"));
    // Restores the start text so later tests see a known info line.
    console->ShowMessage(QStringLiteral("Welcome!"));
  }

  // Each tick of the poll timer is one GET of the passive URL, seen by a real HTTP listener. The
  // switch runs the timer in passive mode and stops it again.
  void timerPollsTheWebApp() {
    // The loopback server answers every request with the same HTTP reply and records each request.
    // requests is a const reference, so it sees requests that arrive later.
    LoopbackServer web(LoopbackServer::Answer, "HTTP/1.0 200 OK\r\n\r\nfine");
    const QList<QByteArray>& requests = web.requests;
    App()->thePreferences->SetProperty(kPrefDebugPassiveURL, web.url(QStringLiteral("/ZORorirovi.inc.php")));

    // The poll waits for its answer, so the request has arrived when the tick returns.
    console->Timer1_Action();
    // Timer1_Action is called directly, without the timer running, and exactly one GET for the
    // passive URL's path has already been recorded when it returns.
    QCOMPARE(requests.size(), 1);
    QVERIFY(requests[0].startsWith("GET /ZORorirovi.inc.php"));

    // Ticks a tenth of the real period apart, which the timer's set-up asserts.
    Timer* timer = console->Control<Timer>(QStringLiteral("Timer1"));
    // Ticks every 100 ms keep the wait short. The guard restores 1000 ms even when a check fails,
    // because windowAtStart expects that period.
    timer->SetPeriod(100);
    const auto restorePeriod = qScopeGuard([timer] { timer->SetPeriod(1000); });
    // In mode "p", set by init, this turns the timer on. The test then waits up to 30 s for at
    // least three requests and turns the timer off again.
    console->toogleListenButton_MouseDown();
    QTRY_VERIFY_WITH_TIMEOUT(requests.size() >= 3, 30000);
    console->toogleListenButton_MouseDown();
    QCOMPARE(timer->Mode(), Timer::ModeOff);
    const qsizetype seen = requests.size();
    for (const QByteArray& request : std::as_const(requests))
      QVERIFY(request.startsWith("GET /ZORorirovi.inc.php"));
    // Half a second of further waiting must add no request, which shows that the switch really
    // stopped the timer.
    QTest::qWait(500);
    QCOMPARE(requests.size(), seen);
  }

  // A short two-line note is shown unchanged. A URL of 1,048,576 characters is shown exactly as
  // ShownText::ForLabel makes it, so the label never holds the whole megabyte.
  void infoLineShowsABoundedText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const QString note = QStringLiteral("Debugger enabled\nConfigure ZORorirovi to post to 127.0.0.1:8881");
    QTest::newRow("the listener's note") << note << note;
    const QString url = QStringLiteral("Debugger enabled\nPolling URL:  'http://a/") + QString(1 << 20, u'x') + u'\'';
    QTest::newRow("a megabyte of URL") << url << ShownText::ForLabel(url);
  }
  void infoLineShowsABoundedText() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    console->ShowMessage(text);
    QCOMPARE(console->Control<QLabel>(QStringLiteral("MainInfoField"))->text(), shown);
    console->ShowMessage(QStringLiteral("Welcome!"));
  }

  // Rows of a megabyte, on one line or on many, cost their painting no more than what shows.
  void bigRowsPaintWhatShows_data() {
    QTest::addColumn<QString>("text");
    // The second data row repeats 59 "y" characters plus a newline until the text reaches 1 << 20
    // characters. That gives 17,477 lines of 60, or 1,048,620 characters.
    QTest::newRow("one line") << QString(1 << 20, u'x');
    QString lines;
    while (lines.size() < (1 << 20))
      lines += QString(59, u'y') + u'\n';
    QTest::newRow("lines of 60") << lines;
  }
  void bigRowsPaintWhatShows() {
    QFETCH(QString, text);
    console->MainCMM_Action(QStringLiteral("Clear Messages"));
    console->ShowString(2, text);
    console->Show();
    QVERIFY(QTest::qWaitForWindowExposed(console));
    QCOMPARE(list->ListCount(), 1);
    // CharactersLaidOut is a running total, so the count for one grab is the difference before and
    // after it.
    const qint64 before = list->Delegate()->CharactersLaidOut();
    (void)list->viewport()->grab();
    const qint64 laidOut = list->Delegate()->CharactersLaidOut() - before;
    // At most a character per pixel of the cell, on each line that shows, and a few more.
    const qint64 bound = qint64(list->viewport()->height() / list->LineStep() + 2) * (list->viewport()->width() + 16);
    QVERIFY2(laidOut > 0 && laidOut <= bound, qPrintable(QStringLiteral("%1 of %2").arg(laidOut).arg(bound)));
    console->MainCMM_Action(QStringLiteral("Clear Messages"));
  }

  // Messages of several lines (a print_r of an array, the listener's own two-line notes) are
  // one row each, as tall as their lines, their text exactly as sent.
  void multiLineMessagesAreOneTallRow_data() {
    // Line breaks are "\n", "\r\n" taken as one break, and a lone "\r". A trailing break starts
    // one more, empty line: the print_r text has 6 lines, and "\n\n" has 3.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::newRow("one line") << QStringLiteral("  user id = 4711") << 1;
    QTest::newRow("print_r") << QStringLiteral("  Array\n(\n    [0] => apple\n    [1] => pear\n)\n") << 6;
    QTest::newRow("two-line note") << QStringLiteral("  Vetrano: message dropped\r\nit is too large") << 2;
    QTest::newRow("carriage returns") << QStringLiteral("  SELECT *\rFROM cart\rWHERE id = 3") << 3;
    QTest::newRow("blank lines") << QStringLiteral("\n\n") << 3;
  }
  void multiLineMessagesAreOneTallRow() {
    QFETCH(QString, text);
    QFETCH(int, lines);
    console->MainCMM_Action(QStringLiteral("Clear Messages"));
    // The text under test is wrapped between an older and a newer row, so it sits at row 1. The
    // last check requires row 2 to start exactly one row height below row 1.
    console->ShowString(2, QStringLiteral("older"));
    console->ShowString(2, about_16(), text);
    console->ShowString(1, QStringLiteral("newer"));
    QCOMPARE(list->ListCount(), 3);
    QCOMPARE(list->Cell(1, 1), text);
    QCOMPARE(list->model()->index(1, 1).data(ListboxModel::LineCountRole).toInt(), lines);
    // A row's height is the base height plus one line step per extra line. For example, 6 lines
    // give BaseRowHeight + 5 x LineStep, while a one-line row keeps the base height.
    QCOMPARE(list->rowHeight(1), list->BaseRowHeight() + (lines - 1) * list->LineStep());
    QCOMPARE(list->rowHeight(0), list->BaseRowHeight());
    QCOMPARE(list->visualRect(list->model()->index(2, 1)).top() - list->visualRect(list->model()->index(1, 1)).top(),
             list->rowHeight(1));
    // As with single-line rows, the picture is kept only when the text, trimmed, is not empty;
    // "\n\n" gets none.
    QCOMPARE(list->RowPicture(1) == about_16(), !QStringView(text).trimmed().isEmpty());
  }

  // A trace row keeps its indent as a count: the cell reads as the blanks and the text, and a
  // row of blanks only carries no icon.
  void indentKeptAsCount_data() {
    // The indent is passed as a count apart from the text. Cell and DisplayRole both return that
    // many blanks followed by the text. Blank or white-space text gets no picture, whatever the
    // indent.
    QTest::addColumn<qsizetype>("blanks");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasPicture");
    QTest::newRow("no indent") << qsizetype(0) << QStringLiteral("index.php( ) [index.php : 3]") << true;
    QTest::newRow("one call deep") << qsizetype(2) << QStringLiteral("Cart::add( 3 ) [cart.php : 42]") << true;
    QTest::newRow("deep") << qsizetype(4000) << QStringLiteral("f( ) [a.php : 1]") << true;
    QTest::newRow("text with its own blanks") << qsizetype(4) << QStringLiteral("  f( )") << true;
    QTest::newRow("blanks only") << qsizetype(6) << QString() << false;
    QTest::newRow("blanks and white space") << qsizetype(6) << QStringLiteral(" \t ") << false;
    QTest::newRow("several lines") << qsizetype(2) << QStringLiteral("f( Array\n(\n) )") << true;
  }
  void indentKeptAsCount() {
    QFETCH(qsizetype, blanks);
    QFETCH(QString, text);
    QFETCH(bool, hasPicture);
    // No clear between data rows; row 0 is always the newest, and column 0 stays empty.
    console->ShowString(2, picts_16(), blanks, text);
    QCOMPARE(list->Cell(0, 1), QString(blanks, u' ') + text);
    QCOMPARE(list->model()->index(0, 1).data(Qt::DisplayRole).toString(), QString(blanks, u' ') + text);
    QCOMPARE(list->CellTag(0, 1), Variant(2));
    QCOMPARE(list->RowPicture(0) == picts_16(), hasPicture);
    QCOMPARE(list->Cell(0, 0), QString());
  }

  // A trace of n calls indents its rows by 2n, 2n - 2, ... blanks: n squared characters, were
  // they kept. Kept as counts, the rows cost the same as rows without indent.
  void indentHoldsNoMemoryPerBlank() {
#ifdef __GLIBC__
    // uordblks counts bytes in use in the main heap, and hblkhd counts bytes in memory-mapped
    // blocks. Together they give the heap in use.
    const auto heapInUse = [] {
      const struct mallinfo2 info = mallinfo2();
      return qint64(info.uordblks + info.hblkhd);
    };
    console->MainCMM_Action(QStringLiteral("Clear Messages"));
    // Rows retired by the clear are released by the event loop, so the test waits until none are
    // left. Their release would otherwise shrink the heap during the measurement.
    while (list->Model()->RetiredCount() > 0)
      QCoreApplication::processEvents();
    const int calls = 3000;
    QStringList texts;
    // The texts are built before the first heap reading, so their own memory is not counted as
    // growth.
    for (int i = 0; i < calls; ++i)
      texts << QStringLiteral("Shop::step%1( 'x' ) [shop.php : %1]").arg(i);
    const qint64 before = heapInUse();
    console->ShowString(2, QString());
    for (int i = 0; i < calls; ++i)
      console->ShowString(2, i == calls - 1 ? picts_16() : PicturePtr(), qsizetype(2) * (calls - i), texts[i]);
    QCOMPARE(list->ListCount(), calls + 1);
    const qint64 grown = heapInUse() - before;
    // The blanks alone would take calls * (calls + 1) * 2 bytes, 18 MB.
    QVERIFY2(grown < 2 * 1024 * 1024, qPrintable(QStringLiteral("%1 bytes").arg(grown)));
    QCOMPARE(list->Cell(0, 1), QString(2, u' ') + texts[calls - 1]);
    QCOMPARE(list->Cell(calls - 1, 1), QString(2 * calls, u' ') + texts[0]);
    QCOMPARE(list->Cell(calls, 1), QString());
#else
    QSKIP("counting the heap needs glibc");
#endif
  }

  // The test bed answers the print dialog with "cancel": the handler asks once and leaves the
  // list as it was.
  void filePrintAsksForThePrinter() {
    // FilePrint returns false. The recorded count of print dialogs rises by exactly one, and the
    // row count is unchanged.
    const int dialogs = TestSupport::recorded().printDialogs;
    const int rows = list->ListCount();
    QCOMPARE(console->FilePrint(), false);
    QCOMPARE(TestSupport::recorded().printDialogs, dialogs + 1);
    QCOMPARE(list->ListCount(), rows);
  }

  void withoutManagerTheSwitchFailsLoudly() {
    MVPHPDebugManager* manager = console->myManager;
    // With the manager taken away, a timer tick raises NilObjectException. The manager is then put
    // back for the tests that follow.
    console->SetManager(nullptr);
    QVERIFY_THROWS_EXCEPTION(NilObjectException, console->Timer1_Action());
    console->SetManager(manager);
  }

  // A store whose creation failed leaves App without one: whatever needs it raises the
  // framework's NilObjectException (and so reaches the crash path), never a null dereference.
  void withoutStoreEveryReaderFailsLoudly() {
    // The preferences store is moved out of App so that each reader finds none. The guard moves it
    // back even if a check fails, because every later test reads preferences.
    std::unique_ptr<MVPreferences> store = std::move(App()->thePreferences);
    const auto restore = qScopeGuard([&] { App()->thePreferences = std::move(store); });
    QVERIFY_THROWS_EXCEPTION(NilObjectException, console->toogleListenButton_MouseDown());
    QVERIFY_THROWS_EXCEPTION(NilObjectException, console->myManager->ToggleServer());
    QVERIFY_THROWS_EXCEPTION(NilObjectException, console->myManager->PollWebApp());
  }

  void picturesAreSharedAndCached() {
    // Repeated calls return the same shared picture. help_16 is marked transparent and about_16 is
    // not. All 16-pixel icons are 16 x 16, and the switch pictures are square and at least 48
    // wide.
    QCOMPARE(exp_16(), exp_16());
    QCOMPARE(help_16(), help_16());
    QCOMPARE(help_16()->Transparent, 1);
    QCOMPARE(about_16()->Transparent, 0);
    for (const PicturePtr& icon : {exp_16(), help_16(), about_16(), picts_16()})
      QCOMPARE(icon->Image().size(), QSize(16, 16));
    for (const PicturePtr& big : {offButton(), onButton(), maskButton()})
      QVERIFY(big->Width() >= 48 && big->Width() == big->Height());
  }

  // The model keeps to the item-model contract through pending rows, flushes, edits and clears.
  void modelContract() {
    // A private three-column list with its own model tester, apart from the console. The counter
    // adds up the rows the view is told about.
    Listbox box(3);
    QAbstractItemModelTester tester(box.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    int inserted = 0;
    connect(box.model(), &QAbstractItemModel::rowsInserted, this,
            [&](const QModelIndex&, int first, int last) { inserted += last - first + 1; });

    box.InsertRow(0, QStringLiteral("top 1"));
    box.AddRow(QStringLiteral("bottom 1"));
    box.InsertRow(0, QStringLiteral("top 2"));
    box.SetCell(0, 1, QStringLiteral("pending edit"));
    box.SetCell(0, 2, QStringLiteral("third column"));
    // Insertions, appends and edits wait in a pending list until the event loop turns.
    // PendingCount 3 counts the three rows; the two edits were applied to a pending row.
    QCOMPARE(box.model()->rowCount(), 0);  // still in this turn: the view has not seen them
    QCOMPARE(box.Model()->PendingCount(), 3);
    QTRY_COMPARE(box.model()->rowCount(), 3);  // one turn later
    QCOMPARE(inserted, 3);
    // Row order after the flush is "top 2", "top 1", "bottom 1", with the cell edits already in
    // place.
    QCOMPARE(box.Cell(0, 0), QStringLiteral("top 2"));
    QCOMPARE(box.Cell(0, 2), QStringLiteral("third column"));
    QCOMPARE(box.Cell(2, 0), QStringLiteral("bottom 1"));

    box.InsertRow(0, QStringLiteral("top 3"));
    // A row inserted after the flush is still pending until ListCount reads it, and that read
    // hands it to the model at once.
    QCOMPARE(box.ListCount(), 4);  // a read hands pending rows over first
    QCOMPARE(box.model()->rowCount(), 4);
    // Rows are now top 3, top 2, middle, top 1, bottom 1. Tags keep their types (text, int, a
    // 64-bit 2^40), and a cell never given a tag returns an invalid value.
    box.InsertRow(2, QStringLiteral("middle"));
    box.SetCellTag(2, 1, QStringLiteral("a text tag"));
    box.SetCellTag(2, 0, 7);
    box.SetCellTag(2, 2, Variant(qint64(1) << 40));
    QCOMPARE(box.CellTag(2, 1), Variant(QStringLiteral("a text tag")));
    QCOMPARE(box.CellTag(2, 0), Variant(7));
    QCOMPARE(box.CellTag(2, 2), Variant(qint64(1) << 40));
    QCOMPARE(box.model()->index(2, 0).data(ListboxModel::CellTagRole).toInt(), 7);
    QVERIFY(!box.model()->index(1, 0).data(ListboxModel::CellTagRole).isValid());
    box.SetRowPicture(2, picts_16());
    QCOMPARE(box.model()->index(2, 0).data(ListboxModel::RowPictureRole).value<PicturePtr>(), picts_16());
    // The row picture appears both as a PicturePtr role and as a pixmap for DecorationRole. Column
    // 0's accessible text is the cell text.
    QVERIFY(!box.model()->index(2, 0).data(Qt::DecorationRole).value<QPixmap>().isNull());
    QCOMPARE(box.model()->index(2, 0).data(Qt::AccessibleTextRole).toString(), QStringLiteral("middle"));
    // Removing row 0 drops "top 3". LastIndex then follows the row last added or inserted: 4 after
    // AddRow, 0 after InsertRow at the top.
    box.RemoveRow(0);
    QCOMPARE(box.Cell(0, 0), QStringLiteral("top 2"));
    box.AddRow(QStringLiteral("last"));
    QCOMPARE(box.LastIndex(), 4);
    box.InsertRow(0, QStringLiteral("first"));
    QCOMPARE(box.LastIndex(), 0);
    // Row 9 is past the end, and column 3 is past the three columns 0 to 2; a negative insert
    // position is refused too. All three raise OutOfBoundsException.
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, box.Cell(9, 0));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, box.Cell(0, 3));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, box.InsertRow(-1, QString()));

    // Tall rows and counted blanks, pending and shown, through the same interface.
    box.InsertRow(0, QStringLiteral("a\nb"));
    // Row 0 is still pending here. The counted indent of 3 is applied to it, and its line count
    // comes from the text alone: "x\ny\nz" gives 3.
    box.SetCell(0, 1, 3, QStringLiteral("x\ny\nz"));
    QCOMPARE(box.Cell(0, 1), QStringLiteral("   x\ny\nz"));
    QCOMPARE(box.model()->index(0, 1).data(ListboxModel::LineCountRole).toInt(), 3);
    QCOMPARE(box.model()->index(0, 1).data(Qt::DisplayRole).toString(), QStringLiteral("   x\ny\nz"));
    // Row 1 has already been flushed to the model. Indents are kept per cell, so setting column 0
    // leaves column 1's indent alone, and a plain SetCell replaces an indented cell.
    box.SetCell(1, 1, 2, QStringLiteral("shown row"));
    QCOMPARE(box.Cell(1, 1), QStringLiteral("  shown row"));
    box.SetCell(1, 0, 5, QStringLiteral("second indented cell"));
    QCOMPARE(box.Cell(1, 0), QStringLiteral("     second indented cell"));
    QCOMPARE(box.Cell(1, 1), QStringLiteral("  shown row"));
    box.SetCell(1, 1, QStringLiteral("plain again"));
    QCOMPARE(box.Cell(1, 1), QStringLiteral("plain again"));
    QCOMPARE(box.Cell(1, 0), QStringLiteral("     second indented cell"));

    // Clearing with rows pending and rows shown, then again when empty.
    box.InsertRow(0, QStringLiteral("pending at clear"));
    // Clearing drops the pending row and the shown rows together. A second clear on an empty list
    // must also keep to the model contract, and a row added afterwards has no picture.
    box.DeleteAllRows();
    QCOMPARE(box.model()->rowCount(), 0);
    QCOMPARE(box.ListCount(), 0);
    box.DeleteAllRows();
    box.AddRow(QStringLiteral("again"));
    QCOMPARE(box.ListCount(), 1);
    QCOMPARE(box.RowPicture(0), PicturePtr());
  }

  // A kind of message the view never sees: pending rows cleared before the turn ends.
  void pendingRowsClearedBeforeTheViewSawThem() {
    // A row inserted and cleared in the same turn never reaches the view, so no model reset is
    // emitted. The short wait lets the scheduled flush run, and it must add nothing.
    Listbox box(2);
    QAbstractItemModelTester tester(box.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    bool reset = false;
    connect(box.model(), &QAbstractItemModel::modelReset, this, [&] { reset = true; });
    box.InsertRow(0, QStringLiteral("a"));
    box.DeleteAllRows();
    QVERIFY(!reset);
    QTest::qWait(10);
    QCOMPARE(box.model()->rowCount(), 0);
  }

  void whiteIsSeeThroughForTransparentPictures() {
    Listbox box(2);
    // A 4 x 4 white image with one dark pixel at (1, 1). With Transparent set to 1, the white
    // pixels become fully transparent and the dark one stays opaque.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(1, 1, qRgb(10, 20, 30));
    auto picture = std::make_shared<Picture>(image);
    picture->Transparent = 1;
    box.AddRow(QString());
    box.SetRowPicture(0, picture);
    // The read flushes the pending row so that the model index below refers to a real row.
    box.ListCount();
    const QImage shown = box.model()->index(0, 0).data(Qt::DecorationRole).value<QPixmap>().toImage();
    QCOMPARE(qAlpha(shown.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(shown.pixel(1, 1)), 255);
  }
};

// The class declares Q_OBJECT inside this .cpp file, so its moc output is included directly after
// this line.
VETRANO_TEST_MAIN(DebugConsoleTest)
#include "tst_debugconsole.moc"
