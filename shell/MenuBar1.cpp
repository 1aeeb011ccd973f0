/*
 * Builds the application's menu bar from a constant table in which each row gives an item's class,
 * name, text and shortcut and says where the item hangs. Rows are handled in order, and each item
 * is found again by name through the bar, so a menu's row must come before its items and a
 * submenu's row before its children. MenuBar1() keeps one bar alive through a QPointer and builds
 * a new one after the old bar is deleted. EditSeparator2 searches the current application's menu
 * bar, not necessarily this instance.
 */
#include "shell/MenuBar1.h"

#include "framework/AppleMenuItem.h"
#include "framework/Application.h"
#include "framework/PrefsMenuItem.h"
#include "framework/QuitMenuItem.h"

#include <QPointer>

namespace {

// Plain yields a bare MenuItem; each of the other values picks the framework subclass of the same
// name.
enum class ItemClass { Plain, Quit, Apple, Prefs };

// One menu or item of the tree. A null shortcut is not set at all (separators, the More Tools
// submenu); an empty one is set to none.
struct Entry {
  const char* menu;     // the menu the item goes in; null for a menu of the bar itself
  const char* submenu;  // the item of that menu that holds it, or null
  // Chooses the MenuItem subclass through newItem.
  ItemClass itemClass;
  // The name by which Child and FindItem locate the item.
  const char* name;
  const char* text;
  const char* shortcut;
};

// An empty but non-null shortcut, which is still set, unlike a null one.
constexpr const char* kNone = "";

// Order matters: "HelpMenu" must come before every row that names it, and "HelpOtherTools" before
// both More Tools entries.
constexpr Entry kTree[] = {
    {nullptr, nullptr, ItemClass::Plain, "FileMenu", "&File", kNone},
    {"FileMenu", nullptr, ItemClass::Plain, "FilePrinterSetup", "Page Setup...", kNone},
    {"FileMenu", nullptr, ItemClass::Plain, "FilePrint", "Print...", kNone},
    {"FileMenu", nullptr, ItemClass::Plain, "UntitledSeparator", "-", nullptr},
    {"FileMenu", nullptr, ItemClass::Quit, "FileQuit", "&Quit", "Cmd+Q"},
    {nullptr, nullptr, ItemClass::Plain, "WindowMenu", "Window", kNone},
    {"WindowMenu", nullptr, ItemClass::Plain, "WindowBrowser", "Web Browser", "Cmd+1"},
    {"WindowMenu", nullptr, ItemClass::Plain, "WindowSourceBrowser", "Source View", "Cmd+2"},
    {"WindowMenu", nullptr, ItemClass::Plain, "WindowDataInspector", "Data Inspector", "Cmd+3"},
    {nullptr, nullptr, ItemClass::Plain, "EditMenu", "&Edit", kNone},
    {"EditMenu", nullptr, ItemClass::Plain, "EditUndo", "&Undo", "Cmd+Z"},
    {"EditMenu", nullptr, ItemClass::Plain, "UntitledMenu1", "-", nullptr},
    {"EditMenu", nullptr, ItemClass::Plain, "EditCut", "Cu&t", "Cmd+X"},
    {"EditMenu", nullptr, ItemClass::Plain, "EditCopy", "&Copy", "Cmd+C"},
    {"EditMenu", nullptr, ItemClass::Plain, "EditPaste", "&Paste", "Cmd+V"},
    {"EditMenu", nullptr, ItemClass::Plain, "EditClear", "&Delete", kNone},
    {"EditMenu", nullptr, ItemClass::Plain, "UntitledMenu0", "-", nullptr},
    {"EditMenu", nullptr, ItemClass::Plain, "EditSelectAll", "Select &All", "Cmd+A"},
    {"EditMenu", nullptr, ItemClass::Plain, "EditSeparator2", "-", nullptr},
    {"EditMenu", nullptr, ItemClass::Prefs, "FilePreferences", "Preferences...", kNone},
    {nullptr, nullptr, ItemClass::Plain, "HelpMenu", "Help", kNone},
    {"HelpMenu", nullptr, ItemClass::Apple, "FileAboutVetrano", "About Vetrano", kNone},
    {"HelpMenu", nullptr, ItemClass::Apple, "WindowFindUpdate", "Find Update...", kNone},
    {"HelpMenu", nullptr, ItemClass::Plain, "HelpManual", "Manual...", kNone},
    {"HelpMenu", nullptr, ItemClass::Plain, "HelpVetranoweb", "Vetrano's Web...", kNone},
    {"HelpMenu", nullptr, ItemClass::Plain, "HelpOtherTools", "More Tools", nullptr},
    {"HelpMenu", "HelpOtherTools", ItemClass::Plain, "MoreToolsFerrovaneFRV", "Kessring", kNone},
    {"HelpMenu", "HelpOtherTools", ItemClass::Plain, "MoreToolsTessaly", "Tessaly", kNone},
    {"HelpMenu", nullptr, ItemClass::Plain, "UntitledSeparator1", "-", nullptr},
    {"HelpMenu", nullptr, ItemClass::Plain, "HelpSendFeedback", "Send Feedback...", kNone},
    {"HelpMenu", nullptr, ItemClass::Plain, "HelpSendBugReport", "Send Bug Report...", kNone},
    {"HelpMenu", nullptr, ItemClass::Plain, "UntitledSeparator0", "-", nullptr},
    {"HelpMenu", nullptr, ItemClass::Plain, "Helpmorvanesweb", "morvane's Web...", kNone},
};

// Quit, Apple and Prefs get their own subclass; everything else gets a plain MenuItem.
MenuItem* newItem(ItemClass itemClass) {
  switch (itemClass) {
    case ItemClass::Quit:
      return new QuitMenuItem;
    case ItemClass::Apple:
      return new AppleMenuItem;
    case ItemClass::Prefs:
      return new PrefsMenuItem;
    case ItemClass::Plain:
      break;
  }
  return new MenuItem;
}

}  // namespace

MenuBar1::MenuBar1() {
  setObjectName(QStringLiteral("MenuBar1"));
  for (const Entry& entry : kTree) {
    MenuItem* item = newItem(entry.itemClass);
    // Names and shortcuts are read as Latin-1, while texts are decoded as UTF-8.
    item->SetName(QLatin1String(entry.name));
    item->SetAutoEnable(true);
    item->SetText(QString::fromUtf8(entry.text));
    // A null shortcut skips the setter entirely; kNone calls it with an empty string.
    if (entry.shortcut)
      item->SetKeyboardShortcut(QLatin1String(entry.shortcut));
    // Every item is attached through the bar by name; no item is held on to.
    if (!entry.menu)
      Append(item);
    else if (!entry.submenu)
      Child(QLatin1String(entry.menu))->Append(item);
    else
      Child(QLatin1String(entry.menu))->Child(QLatin1String(entry.submenu))->Append(item);
  }
}

// The QPointer turns null once the bar is destroyed, so the next call builds a fresh bar.
class MenuBar1* MenuBar1() {
  static QPointer<class MenuBar1> theMenuBar;
  if (!theMenuBar)
    theMenuBar = new class MenuBar1;
  return theMenuBar.data();
}

// Each missing step (no application, no bar, no such item) gives nullptr.
MenuItem* EditSeparator2() {
  const Application* app = Application::Current();
  class MenuBar* bar = app ? app->MenuBar() : nullptr;
  return bar ? bar->FindItem(QStringLiteral("EditSeparator2")) : nullptr;
}
