/*
 * Starts the application, then returns the exit code its run loop gives.
 */
#include "shell/App.h"

int main(int argc, char** argv) {
  class App app(argc, argv);
  app.StartUp();
  return app.Run();
}
