#pragma once

#include <QString>
#include <functional>

// The services of the desktop that the application reaches: message boxes, the beep, opening
// URLs, the system log and the preferences folder. Each goes through a hook, so that tests can
// record the calls instead of blocking on a modal dialog or leaving the machine.
namespace Platform {

struct Hooks {
  std::function<void(const QString& text)> msgBox;
  std::function<void()> beep;
  // True when the address was handed to the program that opens it.
  std::function<bool(const QString& url)> showURL;
  std::function<void(int level, const QString& text)> log;
};

// The hooks in force; empty members fall back to the real desktop service.
Hooks& hooks();

// Shows text in a message box and waits for the user; a text longer than a box can show
// quickly is cut (see ShownText), for the hook as for the box.
void MsgBox(const QString& text);
void Beep();
// Hands the address to the user's web browser (or mail program, for a mailto address). When
// none takes it, a message box says so and shows the address, selectable, to copy by hand.
void ShowURL(const QString& url);
// Writes one line to the system log (syslog). Level 1 is the most severe the application uses.
void SystemLog(int level, const QString& text);

// The platform's line end, as used in texts shown to the user.
QString EndOfLine();

// The folder that holds the user's preference files; empty when there is none.
QString PreferencesFolder();

}  // namespace Platform
