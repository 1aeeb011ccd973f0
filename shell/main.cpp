#include "shell/App.h"

int main(int argc, char** argv) {
  class App app(argc, argv);
  return app.Run();
}
