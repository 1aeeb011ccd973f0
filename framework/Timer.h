#pragma once

#include <QObject>
#include <QTimer>

// The framework's timer control: Mode 0 off, 1 a single shot, 2 repeating; Period in ms.
class Timer : public QObject {
  Q_OBJECT

 public:
  static constexpr int ModeOff = 0;
  static constexpr int ModeSingle = 1;
  static constexpr int ModeMultiple = 2;

  explicit Timer(QObject* parent = nullptr);

  int Mode() const { return myMode; }
  void SetMode(int mode);
  int Period() const { return myTimer.interval(); }
  void SetPeriod(int milliseconds);
  // Starts the countdown afresh.
  void Reset();

 Q_SIGNALS:
  void Action();

 private:
  void restart();

  QTimer myTimer;
  int myMode = ModeOff;
};
