#include "framework/MenuItem.h"

#include "framework/Application.h"
#include "framework/MenuBar.h"
#include "framework/Window.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

const QString kSeparatorText = QStringLiteral("-");

// Deletes the selection of a text field, as the Delete command does; nothing without one.
void deleteSelection(QWidget* focus) {
  if (auto* line = qobject_cast<QLineEdit*>(focus)) {
    if (line->hasSelectedText())
      line->del();
    return;
  }
  auto removeSelected = [](auto* edit) {
    QTextCursor cursor = edit->textCursor();
    cursor.removeSelectedText();
    edit->setTextCursor(cursor);
  };
  if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
    removeSelected(plain);
  else if (auto* rich = qobject_cast<QTextEdit*>(focus))
    removeSelected(rich);
}

// The framework's standard edit commands by item name, acting on the edit target (see
// MenuBar::EditTarget) through Qt's own slots of that name (text fields, text views, and lists
// for Select All).
void standardEditCommand(const QString& itemName) {
  static const QHash<QString, const char*> kSlots{
      {QStringLiteral("EditUndo"), "undo()"},   {QStringLiteral("EditCut"), "cut()"},
      {QStringLiteral("EditCopy"), "copy()"},   {QStringLiteral("EditPaste"), "paste()"},
      {QStringLiteral("EditClear"), nullptr},   {QStringLiteral("EditSelectAll"), "selectAll()"},
  };
  const auto command = kSlots.constFind(itemName);
  QWidget* focus = MenuBar::EditTarget();
  if (command == kSlots.constEnd() || !focus)
    return;
  // A field the user cannot change only gives its text away.
  const bool changes = itemName != QLatin1String("EditCopy") && itemName != QLatin1String("EditSelectAll");
  if (changes && focus->property("readOnly").toBool())
    return;
  if (!command.value()) {
    deleteSelection(focus);
    return;
  }
  const QMetaObject* meta = focus->metaObject();
  const int index = meta->indexOfMethod(QMetaObject::normalizedSignature(command.value()).constData());
  if (index >= 0)
    meta->method(index).invoke(focus);
}

// The window whose handlers come first: the one whose own menu bar the item was chosen from,
// else the active one. When none of the application's windows is active, as after a parentless
// dialog (the print dialog) closed, the front one of the framework's list.
Window* frontWindow() {
  if (auto* barWindow = qobject_cast<Window*>(MenuBar::BarWindow()))
    return barWindow;
  if (auto* active = qobject_cast<Window*>(QApplication::activeWindow()))
    return active;
  for (int i = 0; i < Window::WindowCount(); ++i) {
    Window* window = Window::WindowAt(i);
    if (window && window->isVisible())
      return window;
  }
  return nullptr;
}

}  // namespace

MenuItem::MenuItem() : MenuItem(QAction::NoRole) {}

MenuItem::MenuItem(QAction::MenuRole role) : myAction(new QAction(this)) {
  myAction->setMenuRole(role);
  // The commands work from whichever of the application's windows is in front.
  myAction->setShortcutContext(Qt::ApplicationShortcut);
  connect(myAction, &QAction::triggered, this, [this] { Application::Guarded([this] { Choose(); }); });
}

MenuItem::~MenuItem() {
  // The views lose the item before its menu goes.
  delete myAction;
}

void MenuItem::SetName(const QString& name) {
  setObjectName(name);
  myAction->setObjectName(name);
}

void MenuItem::SetText(const QString& text) {
  myText = text;
  const bool separator = text == kSeparatorText;
  myAction->setSeparator(separator);
  // A separator with a text would show as a section heading.
  myAction->setText(separator ? QString() : text);
  const QAction::MenuRole role = myAction->menuRole();
  if (role == QAction::ApplicationSpecificRole || role == QAction::AboutRole)
    myAction->setMenuRole(text.startsWith(QLatin1String("About")) ? QAction::AboutRole
                                                                   : QAction::ApplicationSpecificRole);
}

void MenuItem::SetKeyboardShortcut(const QString& shortcut) {
  myShortcut = shortcut;
  QString portable = shortcut;
  portable.replace(QLatin1String("Cmd+"), QLatin1String("Ctrl+"), Qt::CaseInsensitive);
  myAction->setShortcut(QKeySequence::fromString(portable, QKeySequence::PortableText));
}

void MenuItem::SetAutoEnable(bool autoEnable) {
  myAutoEnable = autoEnable;
  myAction->setEnabled(autoEnable);
}

void MenuItem::Append(MenuItem* item) {
  item->setParent(this);
  item->myParent = this;
  myItems.append(item);
  ItemAppended(item);
}

void MenuItem::ItemAppended(MenuItem* item) {
  if (!myMenu) {
    myMenu = std::make_unique<QMenu>();
    myMenu->setObjectName(Name());
    myAction->setMenu(myMenu.get());
  }
  myMenu->addAction(item->myAction);
}

MenuItem* MenuItem::Child(const QString& name) const {
  for (MenuItem* item : myItems)
    if (item->Name() == name)
      return item;
  return nullptr;
}

MenuItem* MenuItem::FindItem(const QString& name) const {
  for (MenuItem* item : myItems) {
    if (item->Name() == name)
      return item;
    if (MenuItem* found = item->FindItem(name))
      return found;
  }
  return nullptr;
}

void MenuItem::Close() {
  if (myParent)
    myParent->myItems.removeOne(this);
  myParent = nullptr;
  // Gone from every view at once; the object itself may be in the middle of its own signal.
  const QList<QObject*> views = myAction->associatedObjects();
  for (QObject* view : views)
    if (auto* widget = qobject_cast<QWidget*>(view))
      widget->removeAction(myAction);
  deleteLater();
}

void MenuItem::Choose() {
  const QString name = Name();
  if (Window* window = frontWindow()) {
    if (const std::function<bool()> handler = window->MenuHandler(name)) {
      handler();
      return;
    }
  }
  if (Application* app = Application::Current()) {
    if (const std::function<bool()> handler = app->MenuHandler(name)) {
      handler();
      return;
    }
  }
  StandardAction();
}

void MenuItem::StandardAction() { standardEditCommand(Name()); }
