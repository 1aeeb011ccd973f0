/*
 * Makes StaticText a plain-text label, and installs a factory once per process, on the first
 * construction. When no accessible name has been set, the factory's object names the label by its
 * text as ShownText::ForAssistiveTechnology gives it.
 */
#include "framework/StaticText.h"

#include "framework/ShownText.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// As Qt's own label: static text named by its text, unless the owner gave it a name.
class AccessibleStaticText : public QAccessibleWidget {
 public:
  explicit AccessibleStaticText(StaticText* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
      return ShownText::ForAssistiveTechnology(static_cast<const StaticText*>(widget())->text());
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* accessibleStaticTextFactory(const QString& className, QObject* object) {
  // Other objects get nullptr, which leaves them to other factories.
  if (className == QLatin1String("StaticText") && object && object->isWidgetType())
    return new AccessibleStaticText(static_cast<StaticText*>(object));
  return nullptr;
}

}  // namespace

StaticText::StaticText(const QString& text, QWidget* parent) : QLabel(text, parent) {
  // A function-local static runs its initializer once, even when labels are made on several
  // threads.
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(accessibleStaticTextFactory);
    return true;
  }();
  Q_UNUSED(factoryInstalled);
  // Plain text shows any markup in the text as it is, instead of interpreting it.
  setTextFormat(Qt::PlainText);
}
