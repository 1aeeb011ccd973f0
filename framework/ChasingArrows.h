#pragma once

#include <QTimer>
#include <QWidget>

// The framework's busy indicator: a small ring of arrows that turns while the control is
// visible. Owners show it for the length of an operation and hide it after.
class ChasingArrows : public QWidget {
  Q_OBJECT

 public:
  explicit ChasingArrows(QWidget* parent = nullptr);

  QSize sizeHint() const override { return {16, 16}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QTimer myTurn;
  int myStep = 0;
};
