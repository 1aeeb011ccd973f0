#pragma once

#include <QAction>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QMenu;

// A menu or a menu item of the application's one menu tree. Each item is one QAction, shared by
// every view of the tree (a QMenuBar or the platform's own menu bar); an item that holds items
// also has the QMenu that every view pops up. Choosing an item runs the handler bound to the
// item's name of the window whose menu bar it was chosen from, or of the front window for a
// shortcut; else the application's, else the item's standard action.
class MenuItem : public QObject {
  Q_OBJECT

 public:
  MenuItem();
  ~MenuItem() override;

  QString Name() const { return objectName(); }
  void SetName(const QString& name);
  // The caption: "&" marks the access key; a single "-" makes the item a separator.
  QString Text() const { return myText; }
  void SetText(const QString& text);
  // "Cmd+" and a key ("Cmd+Q"), or empty for none. Cmd is Qt's Ctrl: Command on macOS.
  QString KeyboardShortcut() const { return myShortcut; }
  void SetKeyboardShortcut(const QString& shortcut);
  // True keeps the item enabled whether or not anything handles it.
  bool AutoEnable() const { return myAutoEnable; }
  void SetAutoEnable(bool autoEnable);

  // Adds an item at the end of this one, which becomes a menu if it was not. The item is owned
  // by this one from then on.
  void Append(MenuItem* item);
  int Count() const { return static_cast<int>(myItems.size()); }
  MenuItem* Item(int index) const { return myItems.value(index); }
  // The item of this menu with the given name, or nullptr.
  MenuItem* Child(const QString& name) const;
  // The item with the given name anywhere below this one, or nullptr.
  MenuItem* FindItem(const QString& name) const;
  // Removes the item from its menu and from every view of the tree, and destroys it.
  void Close();

  // What choosing the item does: the handler for it of the window whose bar it was chosen from
  // or of the front window, else the application's, else the item's standard action. Menu
  // commands and their shortcuts end here.
  void Choose();

  QAction* Action() const { return myAction; }
  // The menu that the item's items are shown in, or nullptr while it has none.
  QMenu* Menu() const { return myMenu.get(); }

 protected:
  explicit MenuItem(QAction::MenuRole role);

  // Runs when nothing handles the item. Items with the framework's standard edit names act on
  // the text field the user is editing (MenuBar::EditTarget); any other item does nothing.
  virtual void StandardAction();
  // Shows an item just appended to this one: in the item's menu, made on the first.
  virtual void ItemAppended(MenuItem* item);

 private:
  QAction* myAction;
  std::unique_ptr<QMenu> myMenu;
  QList<MenuItem*> myItems;
  MenuItem* myParent = nullptr;
  QString myText;
  QString myShortcut;
  bool myAutoEnable = true;
};
