// The menu bar and its commands, in an application started up as the executable is: the tree
// as built, the one tree that every view shows, the handlers bound by item name, the shortcuts
// from any window, and the standard Edit commands.
#include "TestSupport.h"

#include "core/DataInspectorWindow.h"
#include "core/MVDebugBrowser.h"
#include "core/MVDebugSourceBrowser.h"
#include "core/MVPHPDebugManager.h"
#include "core/MainDebugWindow.h"
#include "framework/Graphics.h"
#include "framework/MenuItem.h"
#include "framework/Platform.h"
#include "framework/Printing.h"
#include "shell/MenuBar1.h"
#include "shell/SplashScreen.h"
#include "support/MakerSite.h"
#include "support/SendBugReport.h"
#include "support/SendFeedback.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QVBoxLayout>

using TestSupport::recorded;

namespace {

// The captions of a Qt menu as the user sees them, separators as "-".
QStringList captions(const QMenu* menu) {
  QStringList texts;
  for (const QAction* action : menu->actions())
    texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
  return texts;
}

QStringList titles(const QMenuBar* view) {
  QStringList texts;
  for (const QAction* action : view->actions())
    texts << action->text();
  return texts;
}

const QStringList kEditMenuAfterOpen{"&Undo", "-", "Cu&t", "&Copy", "&Paste", "&Delete",
                                     "-",     "Select &All", "Preferences..."};

void choose(const QString& itemName) {
  MenuItem* item = MenuBar1()->FindItem(itemName);
  QVERIFY2(item, qPrintable(itemName));
  item->Action()->trigger();
}

template <class W>
QList<W*> windowsOf() {
  QList<W*> found;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<W*>(widget); window && !window->IsClosing())
      found << window;
  return found;
}

QList<Window*> windowsOfClass(const QString& className) {
  QList<Window*> found;
  for (Window* window : windowsOf<Window>())
    if (QLatin1String(window->metaObject()->className()) == className)
      found << window;
  return found;
}

bool bringToFront(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
  return QTest::qWaitForWindowActive(window);
}

// A window with its own handler for an item that the application handles too.
class ManualWindow : public Window {
  Q_OBJECT

 public:
  int manualChosen = 0;
  bool HelpManual() {
    ++manualChosen;
    return false;
  }
};

// A window with the text fields that the Edit commands act on.
class FieldsWindow : public Window {
  Q_OBJECT

 public:
  FieldsWindow() {
    auto* layout = new QVBoxLayout(this);
    line = new QLineEdit(this);
    plain = new QPlainTextEdit(this);
    layout->addWidget(line);
    layout->addWidget(plain);
  }
  QLineEdit* line;
  QPlainTextEdit* plain;

  // The user types "a bcd e" in the line and selects "bcd"; the clipboard holds "XY".
  void editLine() {
    QApplication::clipboard()->setText(QStringLiteral("XY"));
    line->setFocus();
    QTest::keyClicks(line, QStringLiteral("a bcd e"));
    line->setSelection(2, 3);
  }
};

// A window that lays its controls out inside contentsRect: a band at the top and a footer
// anchored to the bottom edge.
class BarWindow : public Window {
  Q_OBJECT

 public:
  BarWindow() : band(new QWidget(this)), footer(new QWidget(this)) { layoutControls(); }
  QWidget* band;
  QWidget* footer;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    layoutControls();
    Window::resizeEvent(event);
  }

 private:
  void layoutControls() {
    SetMenuBar(MenuBar1());
    const QRect area = contentsRect();
    band->setGeometry(area.left(), area.top(), area.width(), 30);
    footer->setGeometry(area.left(), area.bottom() - 19, area.width(), 20);
  }
};

}  // namespace

class MenuBarTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    Window::AddMenuHandler(QStringLiteral("HelpManual"), &ManualWindow::HelpManual);
  }

  void init() { recorded().clear(); }

  // Start-up registered the application with the one menu bar, made the splash window before
  // the loop ran, and Open showed the Debug Console behind it.
  void startUp() {
    QCOMPARE(App()->MenuBar(), MenuBar1());
    QVERIFY(App()->thePHPDebugManager);
    QVERIFY(MainDebugWindow()->isVisible());
    const QList<class SplashScreen*> splashes = windowsOf<class SplashScreen>();
    QCOMPARE(splashes.size(), 1);
    const QPointer<class SplashScreen> splash = splashes.first();
    QVERIFY(splash->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(splash.data()));
  }

  // The splash takes every key, the menus' shortcuts too: the key closes it and does nothing
  // else.
  void splashTakesShortcutKeys() {
    DataInspectorWindow()->Hide();
    choose(QStringLiteral("FileAboutVetrano"));
    QPointer<class SplashScreen> splash = SplashScreen();
    QVERIFY(QTest::qWaitForWindowActive(splash));
    QTest::keyClick(splash, Qt::Key_3, Qt::ControlModifier);
    QVERIFY(splash.isNull() || splash->IsClosing());
    QVERIFY(!DataInspectorWindow()->isVisible());
  }

  void tree_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("itemClass");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QKeySequence>("keys");

    struct Row {
      const char* menu;
      const char* name;
      const char* itemClass;
      QAction::MenuRole role;
      const char* caption;
      const char* shortcut;
      QKeySequence keys;
    };
    const QAction::MenuRole plain = QAction::NoRole;
    const QKeySequence none;
    const Row rows[] = {
        {"", "FileMenu", "MenuItem", plain, "&File", "", none},
        {"", "WindowMenu", "MenuItem", plain, "Window", "", none},
        {"", "EditMenu", "MenuItem", plain, "&Edit", "", none},
        {"", "HelpMenu", "MenuItem", plain, "Help", "", none},
        {"FileMenu", "FilePrinterSetup", "MenuItem", plain, "Page Setup...", "", none},
        {"FileMenu", "FilePrint", "MenuItem", plain, "Print...", "", none},
        {"FileMenu", "UntitledSeparator", "MenuItem", plain, "-", "", none},
        {"FileMenu", "FileQuit", "QuitMenuItem", QAction::QuitRole, "&Quit", "Cmd+Q", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"WindowMenu", "WindowBrowser", "MenuItem", plain, "Web Browser", "Cmd+1", QKeySequence(Qt::CTRL | Qt::Key_1)},
        {"WindowMenu", "WindowSourceBrowser", "MenuItem", plain, "Source View", "Cmd+2", QKeySequence(Qt::CTRL | Qt::Key_2)},
        {"WindowMenu", "WindowDataInspector", "MenuItem", plain, "Data Inspector", "Cmd+3", QKeySequence(Qt::CTRL | Qt::Key_3)},
        {"EditMenu", "EditUndo", "MenuItem", plain, "&Undo", "Cmd+Z", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"EditMenu", "UntitledMenu1", "MenuItem", plain, "-", "", none},
        {"EditMenu", "EditCut", "MenuItem", plain, "Cu&t", "Cmd+X", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"EditMenu", "EditCopy", "MenuItem", plain, "&Copy", "Cmd+C", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"EditMenu", "EditPaste", "MenuItem", plain, "&Paste", "Cmd+V", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"EditMenu", "EditClear", "MenuItem", plain, "&Delete", "", none},
        {"EditMenu", "UntitledMenu0", "MenuItem", plain, "-", "", none},
        {"EditMenu", "EditSelectAll", "MenuItem", plain, "Select &All", "Cmd+A", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"EditMenu", "EditSeparator2", "MenuItem", plain, "-", "", none},
        {"EditMenu", "FilePreferences", "PrefsMenuItem", QAction::PreferencesRole, "Preferences...", "", none},
        {"HelpMenu", "FileAboutVetrano", "AppleMenuItem", QAction::AboutRole, "About Vetrano", "", none},
        {"HelpMenu", "WindowFindUpdate", "AppleMenuItem", QAction::ApplicationSpecificRole, "Find Update...", "", none},
        {"HelpMenu", "HelpManual", "MenuItem", plain, "Manual...", "", none},
        {"HelpMenu", "HelpVetranoweb", "MenuItem", plain, "Vetrano's Web...", "", none},
        {"HelpMenu", "HelpOtherTools", "MenuItem", plain, "More Tools", "", none},
        {"HelpMenu", "UntitledSeparator1", "MenuItem", plain, "-", "", none},
        {"HelpMenu", "HelpSendFeedback", "MenuItem", plain, "Send Feedback...", "", none},
        {"HelpMenu", "HelpSendBugReport", "MenuItem", plain, "Send Bug Report...", "", none},
        {"HelpMenu", "UntitledSeparator0", "MenuItem", plain, "-", "", none},
        {"HelpMenu", "Helpmorvanesweb", "MenuItem", plain, "morvane's Web...", "", none},
        {"HelpMenu/HelpOtherTools", "MoreToolsFerrovaneFRV", "MenuItem", plain, "Kessring", "", none},
        {"HelpMenu/HelpOtherTools", "MoreToolsTessaly", "MenuItem", plain, "Tessaly", "", none},
    };
    QHash<QString, int> positions;
    for (const Row& row : rows) {
      const QString menu = QLatin1String(row.menu);
      QTest::newRow(row.name) << menu << positions[menu]++ << row.name << row.itemClass << int(row.role)
                              << row.caption << row.shortcut << row.keys;
    }
  }

  // The tree as the menu bar's constructor builds it: each item in its place, with its class,
  // the platform role that class gives it, caption, shortcut, and enabled.
  void tree() {
    QFETCH(QString, menu);
    QFETCH(int, position);
    QFETCH(QString, name);
    QFETCH(QString, itemClass);
    QFETCH(int, role);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QFETCH(QKeySequence, keys);

    class MenuBar1 built;
    const MenuItem* parent = &built;
    for (const QString& step : menu.split(QLatin1Char('/'), Qt::SkipEmptyParts))
      parent = parent->Child(step);
    QVERIFY(parent);
    const MenuItem* item = parent->Item(position);
    QVERIFY(item);
    QCOMPARE(item->Name(), name);
    QCOMPARE(QLatin1String(item->metaObject()->className()), itemClass);
    QCOMPARE(int(item->Action()->menuRole()), role);
    QCOMPARE(item->Text(), caption);
    // A separator shows no text: with one, a menu draws it as a section heading.
    const bool separator = caption == QLatin1String("-");
    QCOMPARE(item->Action()->isSeparator(), separator);
    QCOMPARE(item->Action()->text(), separator ? QString() : caption);
    QCOMPARE(item->KeyboardShortcut(), shortcut);
    QCOMPARE(item->Action()->shortcut(), keys);
    QVERIFY(item->AutoEnable());
    QVERIFY(item->Action()->isEnabled());
    // The menus and the submenu are the ones that hold items.
    QCOMPARE(item->Menu() != nullptr, item->Count() > 0);
  }

  void treeHasNothingElse() {
    class MenuBar1 built;
    QStringList counts;
    for (int i = 0; i < built.Count(); ++i)
      counts << QStringLiteral("%1:%2").arg(built.Item(i)->Name()).arg(built.Item(i)->Count());
    QCOMPARE(counts, QStringList({"FileMenu:4", "WindowMenu:3", "EditMenu:10", "HelpMenu:10"}));
    QCOMPARE(built.FindItem(QStringLiteral("HelpOtherTools"))->Count(), 2);
  }

  // One tree for the process, the application's menu bar; after Open it lacks the separator
  // between Select All and Preferences, in the Debug Console's view as in any other.
  void oneTreeForEveryView() {
    QCOMPARE(MenuBar1(), MenuBar1());
    QCOMPARE(App()->MenuBar(), MenuBar1());
    QVERIFY(!EditSeparator2());
    QVERIFY(!MenuBar1()->FindItem(QStringLiteral("EditSeparator2")));
    QCOMPARE(MenuBar1()->Child(QStringLiteral("EditMenu"))->Count(), 9);

    QWidget other;
    const QList<QMenuBar*> views{MainDebugWindow()->findChild<QMenuBar*>(), MenuBar1()->NewView(&other)};
    for (const QMenuBar* view : views) {
      QVERIFY(view);
      QCOMPARE(titles(view), QStringList({"&File", "Window", "&Edit", "Help"}));
      QCOMPARE(captions(view->actions().at(2)->menu()), kEditMenuAfterOpen);
    }
    QVERIFY(views.first()->isVisible());

    // A change to the tree shows in both views at once.
    MenuItem* extra = new MenuItem;
    extra->SetName(QStringLiteral("Extra"));
    extra->SetText(QStringLiteral("Extra"));
    MenuBar1()->Append(extra);
    for (const QMenuBar* view : views)
      QCOMPARE(titles(view).last(), QStringLiteral("Extra"));
    extra->Close();
    for (const QMenuBar* view : views)
      QCOMPARE(titles(view).size(), 4);
    QVERIFY(!MenuBar1()->Child(QStringLiteral("Extra")));
  }

  // The bar runs across the top of a window that shows it, and its controls stand below it
  // through every resize, a footer too when the window grows by just the bar's height.
  void controlsStandBelowTheBar() {
    BarWindow window;
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QMenuBar* bar = window.findChild<QMenuBar*>();
    QVERIFY(bar);
    if (bar->isNativeMenuBar())
      QSKIP("the platform shows the menu bar outside the window");
    const int barHeight = bar->height();
    QVERIFY(barHeight > 0);
    for (const QSize size : {QSize(300, 200), QSize(300, 200 + barHeight), QSize(260, 150)}) {
      window.resize(size);
      QCOMPARE(window.size(), size);
      QCOMPARE(bar->geometry(), QRect(0, 0, size.width(), barHeight));
      QCOMPARE(window.band->geometry(), QRect(0, barHeight, size.width(), 30));
      QCOMPARE(window.footer->geometry(), QRect(0, size.height() - 20, size.width(), 20));
    }
  }

  void windowHandlers_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("windowClass");
    QTest::newRow("Data Inspector") << "WindowDataInspector" << "DataInspectorWindow";
    QTest::newRow("Source View") << "WindowSourceBrowser" << "MVDebugSourceBrowser";
    QTest::newRow("About") << "FileAboutVetrano" << "SplashScreen";
    QTest::newRow("Send Feedback") << "HelpSendFeedback" << "SendFeedback";
    QTest::newRow("Send Bug Report") << "HelpSendBugReport" << "SendBugReport";
    QTest::newRow("Preferences") << "FilePreferences" << "PrefsWindow";
    QTest::newRow("Find Update") << "WindowFindUpdate" << "CheckVersionWindow";
  }

  // Each brings its window to the front, modeless, making it when there is none.
  void windowHandlers() {
    QFETCH(QString, item);
    QFETCH(QString, windowClass);
    // Closed: the forms and the splash are gone, the session windows hidden.
    for (Window* window : windowsOfClass(windowClass))
      window->Close();
    for (const Window* window : windowsOfClass(windowClass))
      QVERIFY(!window->isVisible());
    QVERIFY(bringToFront(MainDebugWindow()));

    choose(item);
    const QList<Window*> shown = windowsOfClass(windowClass);
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first()->isVisible());
    QCOMPARE(shown.first()->windowModality(), Qt::NonModal);
    QTRY_COMPARE(QApplication::activeWindow(), shown.first());
    QVERIFY(recorded().urls.isEmpty());
    shown.first()->Close();
  }

  void pageHandlers_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("url");
    QTest::newRow("morvane's Web") << "Helpmorvanesweb" << "http://www.morvane.example/";
    QTest::newRow("Vetrano's Web") << "HelpVetranoweb" << "http://www.morvane.example/vetrano/";
    QTest::newRow("Kessring") << "MoreToolsFerrovaneFRV" << "http://www.morvane.example/kessring/";
    QTest::newRow("Tessaly") << "MoreToolsTessaly" << "http://www.morvane.example/tessaly/";
    QTest::newRow("Manual") << "HelpManual" << "http://www.morvane.example/downloads/VetranoPresentation.pdf";
  }

  // Each hands its page to the browser; where no browser takes it, the user is told the address.
  void pageHandlers() {
    QFETCH(QString, item);
    QFETCH(QString, url);
    const int windows = QApplication::topLevelWidgets().size();
    choose(item);
    QCOMPARE(recorded().urls, QStringList{url});
    QCOMPARE(QApplication::topLevelWidgets().size(), windows);
    QVERIFY(recorded().messageBoxes.isEmpty());

    Platform::hooks().showURL = [](const QString&) { return false; };
    const auto restoreHooks = qScopeGuard([] { TestSupport::installRecordingHooks(); });
    choose(item);
    QCOMPARE(recorded().messageBoxes.size(), 1);
    QVERIFY(recorded().messageBoxes.first().endsWith(Platform::EndOfLine() + url));
  }

  // The fourteen handlers are bound by name; one name has no item, so nothing reaches it.
  void handlersBoundByName() {
    const QStringList names{"WindowDataInspector", "WindowDebugger",    "FilePreferences",       "FileAboutVetrano",
                            "WindowSourceBrowser", "WindowBrowser",     "HelpSendFeedback",      "Helpmorvanesweb",
                            "HelpSendBugReport",   "HelpVetranoweb",    "MoreToolsFerrovaneFRV", "MoreToolsTessaly",
                            "WindowFindUpdate",    "HelpManual"};
    for (const QString& name : names)
      QVERIFY2(App()->MenuHandler(name), qPrintable(name));
    QVERIFY(!MenuBar1()->FindItem(QStringLiteral("WindowDebugger")));
    for (const char* unhandled : {"FilePrinterSetup", "FilePrint", "FileQuit", "EditCopy"})
      QVERIFY2(!App()->MenuHandler(QLatin1String(unhandled)), unhandled);
  }

  void bugReportFromTheMenuKeepsItsFields() {
    SendBugReport()->Control<QLineEdit>(QStringLiteral("ErrorCode"))->setText(QStringLiteral("kept"));
    SendBugReport()->Hide();
    choose(QStringLiteral("HelpSendBugReport"));
    QVERIFY(SendBugReport()->isVisible());
    QCOMPARE(SendBugReport()->Control<QLineEdit>(QStringLiteral("ErrorCode"))->text(), QStringLiteral("kept"));
    QCOMPARE(SendBugReport()->Control<QLineEdit>(QStringLiteral("ErrorMessage"))->text(), QString());
    SendBugReport()->Close();
  }

  void pageSetupDoesNothing() {
    QVERIFY(bringToFront(MainDebugWindow()));
    const QWidgetList before = QApplication::topLevelWidgets();
    MenuItem* item = MenuBar1()->FindItem(QStringLiteral("FilePrinterSetup"));
    QVERIFY(item->Action()->isEnabled());
    item->Action()->trigger();
    QCOMPARE(QApplication::topLevelWidgets(), before);
    QCOMPARE(QApplication::activeWindow(), MainDebugWindow());
    QVERIFY(recorded().urls.isEmpty() && recorded().messageBoxes.isEmpty() && recorded().beeps == 0);
  }

  // Print is the Debug Console's own: it reaches the console's handler from the console's menu
  // bar, or while the console is the front window.
  void printIsTheConsolesOwn() {
    QVERIFY(MainDebugWindow()->MenuHandler(QStringLiteral("FilePrint")));
    QVERIFY(!DataInspectorWindow()->MenuHandler(QStringLiteral("FilePrint")));
    QVERIFY(!App()->MenuHandler(QStringLiteral("FilePrint")));
  }

  // The print dialog is a window of its own, without a parent: once it closes, none of the
  // application's windows is active until the user clicks one. Print still reaches the console,
  // the front window.
  void printAgainAfterACancelledDialog() {
    QVERIFY(bringToFront(MainDebugWindow()));
    int dialogs = 0;
    Printing::PrinterDialogHook() = [&dialogs]() -> std::unique_ptr<Graphics> {
      ++dialogs;
      QDialog dialog;
      dialog.show();
      dialog.activateWindow();
      if (QTest::qWaitForWindowActive(&dialog))
        dialog.reject();
      return nullptr;
    };
    const auto restoreHook = qScopeGuard([] { TestSupport::installRecordingHooks(); });

    choose(QStringLiteral("FilePrint"));
    QCOMPARE(dialogs, 1);
    QTRY_COMPARE(QApplication::activeWindow(), nullptr);
    choose(QStringLiteral("FilePrint"));
    QCOMPARE(dialogs, 2);

    // Not chosen from the console's bar, with another of the application's windows in front,
    // Print is not the console's to take.
    QVERIFY(bringToFront(DataInspectorWindow()));
    choose(QStringLiteral("FilePrint"));
    QCOMPARE(dialogs, 2);
    DataInspectorWindow()->Hide();
  }

  void chosenFromAWindowsOwnBar_data() {
    QTest::addColumn<QString>("barOf");
    QTest::addColumn<QString>("active");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("printDialogs");
    QTest::addColumn<int>("manualWindowChosen");
    QTest::addColumn<QStringList>("urls");
    const QStringList none;
    const QStringList manual{MakerSite::Manual()};
    QTest::newRow("Print from the console's bar, Data Inspector active")
        << "console" << "inspector" << "FilePrint" << 1 << 0 << none;
    QTest::newRow("Print from the console's bar, console active") << "console" << "console" << "FilePrint" << 1 << 0 << none;
    QTest::newRow("Manual from a window's own bar, console active") << "window" << "console" << "HelpManual" << 0 << 1 << none;
    QTest::newRow("Manual from the console's bar, that window active") << "console" << "window" << "HelpManual" << 0 << 0 << manual;
  }

  // An item chosen with the mouse from a window's own menu bar acts for that window, whichever
  // of the application's windows is active.
  void chosenFromAWindowsOwnBar() {
    QFETCH(QString, barOf);
    QFETCH(QString, active);
    QFETCH(QString, item);
    QFETCH(int, printDialogs);
    QFETCH(int, manualWindowChosen);
    QFETCH(QStringList, urls);
    if (!consoleBarInItsWindow())
      QSKIP("the platform's own menu bar leaves the active window as it is");
    // Wide enough that every menu's title shows in each bar.
    const QSize consoleSize = MainDebugWindow()->size();
    const auto restoreSize = qScopeGuard([consoleSize] { MainDebugWindow()->resize(consoleSize); });
    MainDebugWindow()->resize(qMax(consoleSize.width(), 500), consoleSize.height());
    ManualWindow window;
    window.resize(500, 200);
    window.SetMenuBar(MenuBar1());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto windowNamed = [&window](const QString& name) -> QWidget* {
      return name == QLatin1String("console")     ? static_cast<QWidget*>(MainDebugWindow())
             : name == QLatin1String("inspector") ? static_cast<QWidget*>(DataInspectorWindow())
                                                  : static_cast<QWidget*>(&window);
    };
    QVERIFY(bringToFront(windowNamed(active)));
    const int dialogs = recorded().printDialogs;

    chooseWithTheMouse(windowNamed(barOf)->findChild<QMenuBar*>(), item);
    QCOMPARE(recorded().printDialogs - dialogs, printDialogs);
    QCOMPARE(window.manualChosen, manualWindowChosen);
    QCOMPARE(recorded().urls, urls);
    DataInspectorWindow()->Hide();
  }

  // The front window's handler for an item wins over the application's.
  void frontWindowHandlerWins() {
    ManualWindow window;
    QVERIFY(bringToFront(&window));
    choose(QStringLiteral("HelpManual"));
    QCOMPARE(window.manualChosen, 1);
    QVERIFY(recorded().urls.isEmpty());

    QVERIFY(bringToFront(MainDebugWindow()));
    choose(QStringLiteral("HelpManual"));
    QCOMPARE(window.manualChosen, 1);
    QCOMPARE(recorded().urls, QStringList{MakerSite::Manual()});
  }

  void shortcutsFromAnyWindow_data() {
    QTest::addColumn<QString>("front");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Ctrl+2 from the Data Inspector") << "DataInspectorWindow" << int(Qt::Key_2) << "MVDebugSourceBrowser";
    QTest::newRow("Ctrl+3 from the Source View") << "MVDebugSourceBrowser" << int(Qt::Key_3) << "DataInspectorWindow";
    QTest::newRow("Ctrl+2 from the feedback form") << "SendFeedback" << int(Qt::Key_2) << "MVDebugSourceBrowser";
    QTest::newRow("Ctrl+3 from the Debug Console") << "MainDebugWindow" << int(Qt::Key_3) << "DataInspectorWindow";
  }

  // The Window menu's shortcuts bring their window forward whichever window is in front.
  void shortcutsFromAnyWindow() {
    QFETCH(QString, front);
    QFETCH(int, key);
    QFETCH(QString, shown);
    DataInspectorWindow()->Hide();
    MVDebugSourceBrowser()->Hide();
    QWidget* frontWindow = front == QLatin1String("DataInspectorWindow")    ? static_cast<QWidget*>(DataInspectorWindow())
                           : front == QLatin1String("MVDebugSourceBrowser") ? static_cast<QWidget*>(MVDebugSourceBrowser())
                           : front == QLatin1String("SendFeedback")         ? static_cast<QWidget*>(SendFeedback())
                                                                            : static_cast<QWidget*>(MainDebugWindow());
    QVERIFY(bringToFront(frontWindow));
    QTest::keyClick(frontWindow, Qt::Key(key), Qt::ControlModifier);
    QWidget* expected = shown == QLatin1String("DataInspectorWindow") ? static_cast<QWidget*>(DataInspectorWindow())
                                                                       : static_cast<QWidget*>(MVDebugSourceBrowser());
    QVERIFY(expected->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), expected);
    if (front == QLatin1String("SendFeedback"))
      SendFeedback()->Close();
  }

  // Ctrl+1 brings the Debug Browser, made on first use. Its web engine is let go with the
  // window, which only a quit would otherwise close.
  void browserShortcut() {
    QVERIFY(bringToFront(MainDebugWindow()));
    QTest::keyClick(MainDebugWindow(), Qt::Key_1, Qt::ControlModifier);
    QPointer<Window> browser = MVDebugBrowser();
    QVERIFY(browser->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), browser.data());
    QCOMPARE(windowsOfClass(QStringLiteral("MVDebugBrowser")).size(), 1);
    delete browser.data();
  }

  void editCommands_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<QString>("selectedAfter");
    QTest::addColumn<QString>("clipboardAfter");
    // The field holds "a bcd e" with "bcd" selected; the clipboard holds "XY".
    QTest::newRow("copy") << "line" << "EditCopy" << false << "a bcd e" << "a bcd e" << "bcd" << "bcd";
    QTest::newRow("cut") << "line" << "EditCut" << false << "a bcd e" << "a  e" << "" << "bcd";
    QTest::newRow("paste") << "line" << "EditPaste" << false << "a bcd e" << "a XY e" << "" << "XY";
    QTest::newRow("delete") << "line" << "EditClear" << false << "a bcd e" << "a  e" << "" << "XY";
    QTest::newRow("select all") << "line" << "EditSelectAll" << false << "a bcd e" << "a bcd e" << "a bcd e" << "XY";
    QTest::newRow("undo") << "line" << "EditUndo" << false << "a bcd e" << "" << "" << "XY";
    QTest::newRow("cut, read-only") << "line" << "EditCut" << true << "a bcd e" << "a bcd e" << "bcd" << "XY";
    QTest::newRow("delete, read-only") << "line" << "EditClear" << true << "a bcd e" << "a bcd e" << "bcd" << "XY";
    QTest::newRow("text area cut") << "plain" << "EditCut" << false << "a bcd e" << "a  e" << "" << "bcd";
    QTest::newRow("text area delete") << "plain" << "EditClear" << false << "a bcd e" << "a  e" << "" << "XY";
    QTest::newRow("text area select all") << "plain" << "EditSelectAll" << false << "a bcd e" << "a bcd e" << "a bcd e" << "XY";
  }

  // The Edit commands act on the focused text field of the front window.
  void editCommands() {
    QFETCH(QString, field);
    QFETCH(QString, item);
    QFETCH(bool, readOnly);
    QFETCH(QString, text);
    QFETCH(QString, textAfter);
    QFETCH(QString, selectedAfter);
    QFETCH(QString, clipboardAfter);
    FieldsWindow window;
    QVERIFY(bringToFront(&window));
    QApplication::clipboard()->setText(QStringLiteral("XY"));
    std::function<QString()> currentText;
    std::function<QString()> selected;
    if (field == QLatin1String("line")) {
      QLineEdit* line = window.line;
      line->setFocus();
      // Typed, so that Undo has something to take back.
      QTest::keyClicks(line, text);
      line->setReadOnly(readOnly);
      line->setSelection(2, 3);
      currentText = [line] { return line->text(); };
      selected = [line] { return line->selectedText(); };
    } else {
      QPlainTextEdit* plain = window.plain;
      plain->setFocus();
      plain->setPlainText(text);
      QTextCursor cursor = plain->textCursor();
      cursor.setPosition(2);
      cursor.setPosition(5, QTextCursor::KeepAnchor);
      plain->setTextCursor(cursor);
      currentText = [plain] { return plain->toPlainText(); };
      selected = [plain] { return plain->textCursor().selectedText(); };
    }
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == &window);
    choose(item);
    QCOMPARE(currentText(), textAfter);
    QCOMPARE(selected(), selectedAfter);
    QCOMPARE(QApplication::clipboard()->text(), clipboardAfter);
  }

  void editMenuActsWhereTheUserCameFrom_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("activatedFirst");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<QString>("selectedAfter");
    QTest::addColumn<QString>("clipboardAfter");
    // The field holds "a bcd e" with "bcd" selected; the clipboard holds "XY". The press on the
    // console's menu bar activates the console, before or after the press reaches it.
    for (const bool activatedFirst : {true, false}) {
      const QString order = activatedFirst ? QStringLiteral("console active first") : QStringLiteral("press first");
      const auto name = [&](const char* command) { return (command + QStringLiteral(", ") + order).toUtf8(); };
      QTest::newRow(name("copy").constData()) << "EditCopy" << activatedFirst << "a bcd e" << "bcd" << "bcd";
      QTest::newRow(name("cut").constData()) << "EditCut" << activatedFirst << "a  e" << "" << "bcd";
      QTest::newRow(name("paste").constData()) << "EditPaste" << activatedFirst << "a XY e" << "" << "XY";
      QTest::newRow(name("delete").constData()) << "EditClear" << activatedFirst << "a  e" << "" << "XY";
      QTest::newRow(name("select all").constData()) << "EditSelectAll" << activatedFirst << "a bcd e" << "a bcd e" << "XY";
    }
  }

  // Outside macOS the menus are in the Debug Console: chosen with the mouse, an Edit command acts
  // on the field the user was editing in another window, not on the console's focused control.
  void editMenuActsWhereTheUserCameFrom() {
    QFETCH(QString, item);
    QFETCH(bool, activatedFirst);
    QFETCH(QString, textAfter);
    QFETCH(QString, selectedAfter);
    QFETCH(QString, clipboardAfter);
    QMenuBar* bar = consoleBarInItsWindow();
    if (!bar)
      QSKIP("the platform's own menu bar leaves the active window as it is");
    FieldsWindow window;
    QVERIFY(bringToFront(&window));
    window.editLine();
    if (activatedFirst)
      QVERIFY(bringToFront(MainDebugWindow()));

    chooseWithTheMouse(bar, item);
    QCOMPARE(window.line->text(), textAfter);
    QCOMPARE(window.line->selectedText(), selectedAfter);
    QCOMPARE(QApplication::clipboard()->text(), clipboardAfter);
  }

  // Once the user works in the console, its menus act there; and once the menus close, the
  // shortcuts act on the focused control again.
  void editMenuFollowsWorkInTheConsole() {
    QMenuBar* bar = consoleBarInItsWindow();
    if (!bar)
      QSKIP("the platform's own menu bar leaves the active window as it is");
    FieldsWindow window;
    QVERIFY(bringToFront(&window));
    window.editLine();

    QVERIFY(bringToFront(MainDebugWindow()));
    auto* list = MainDebugWindow()->Control<QAbstractItemView>(QStringLiteral("MainListBox"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(40, 5));
    chooseWithTheMouse(bar, QStringLiteral("EditPaste"));
    QCOMPARE(window.line->text(), QStringLiteral("a bcd e"));

    QVERIFY(bringToFront(&window));
    QTest::keyClick(window.line, Qt::Key_End);
    window.line->setSelection(2, 3);
    QVERIFY(bringToFront(MainDebugWindow()));
    openEditMenu(bar);
    QTest::keyClick(editMenu(), Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QTest::qWait(0);
    choose(QStringLiteral("EditCut"));
    QCOMPARE(window.line->text(), QStringLiteral("a bcd e"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("XY"));
  }

 private:
  static QMenu* editMenu() { return MenuBar1()->Child(QStringLiteral("EditMenu"))->Menu(); }

  // The Debug Console's menu bar where it is drawn in the console; nullptr where the platform
  // shows its own.
  static QMenuBar* consoleBarInItsWindow() {
    QMenuBar* bar = MainDebugWindow()->findChild<QMenuBar*>();
    return bar && !bar->isNativeMenuBar() ? bar : nullptr;
  }

  // A press on a menu's title in the bar, as a user opens it.
  static void openMenu(QMenuBar* bar, QMenu* menu) {
    QTest::mousePress(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    QTRY_VERIFY(menu->isVisible());
  }
  static void openEditMenu(QMenuBar* bar) { openMenu(bar, editMenu()); }

  // Opens the item's menu and clicks the item, as a user does.
  static void chooseWithTheMouse(QMenuBar* bar, const QString& itemName) {
    const MenuItem* item = MenuBar1()->FindItem(itemName);
    QVERIFY(item);
    QMenu* menu = nullptr;
    for (int i = 0; i < MenuBar1()->Count() && !menu; ++i)
      if (MenuBar1()->Item(i)->Child(itemName))
        menu = MenuBar1()->Item(i)->Menu();
    QVERIFY(menu);
    openMenu(bar, menu);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item->Action()).center());
    QTRY_VERIFY(!menu->isVisible());
  }
};

VETRANO_STARTED_TEST_MAIN(MenuBarTest)
#include "tst_menubar.moc"
