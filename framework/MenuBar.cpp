#include "framework/MenuBar.h"

#include <QMenuBar>

QMenuBar* MenuBar::NewView(QWidget* parent) {
  auto* view = new QMenuBar(parent);
  view->setObjectName(Name());
  for (int i = 0; i < Count(); ++i)
    view->addAction(Item(i)->Action());
  myViews.append(view);
  return view;
}

QList<QMenuBar*> MenuBar::Views() const {
  QList<QMenuBar*> views;
  for (const QPointer<QMenuBar>& view : myViews)
    if (view)
      views.append(view.data());
  return views;
}

void MenuBar::ItemAppended(MenuItem* item) {
  for (QMenuBar* view : Views())
    view->addAction(item->Action());
}
