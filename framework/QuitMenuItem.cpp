/*
 * Quits with code 0, or does nothing when there is no current application.
 */
#include "framework/QuitMenuItem.h"

#include "framework/Application.h"

void QuitMenuItem::StandardAction() {
  if (Application* app = Application::Current())
    app->Quit(0);
}
