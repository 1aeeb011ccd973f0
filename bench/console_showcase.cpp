// The Debug Console with a few rows of every kind, for looking at it. Under Xvfb:
//   build/bench/console_showcase 4 & sleep 2; import -window root /tmp/console.png
// The first argument is how many seconds it stays open (default 5). It switches the listener
// on (on a free loopback port), so the switch shows its on picture. With "empty" as the
// second argument it shows the console as it starts instead.
#include "BenchSupport.h"
#include "ChannelBench.h"

#include "core/MainDebugWindow.h"
#include "prefs/MVPreferences.h"
#include "shell/App.h"
#include "shell/Pictures.h"

#include <QTimer>

int main(int argc, char** argv) {
  BenchSupport::usePrivateConfigFolder();
  class App app(argc, argv);
  App()->Init();
  const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5;

  App()->thePreferences->SetProperty(kPrefActiveListenPort, QString::number(ChannelBench::freeLoopbackPort()));

  class MainDebugWindow* console = MainDebugWindow();
  console->move(40, 40);
  // Ends without the close path, whose feedback form would wait for a user.
  QTimer::singleShot(seconds * 1000, &app, [] { QCoreApplication::exit(0); });
  if (argc > 2 && QByteArray(argv[2]) == "empty")
    return app.exec();
  console->toogleListenButton_MouseDown();

  // What a short session leaves behind, oldest first: messages, a notice from PHP, a trace
  // (indented by counts), a print_r of an array, a multi-line SQL statement, a message of an
  // unknown type, a two-line note and kind-1 continuation lines.
  console->ShowString(2, about_16(), QStringLiteral("  Session started for /shop/cart.php"));
  console->ShowString(2, about_16(), QStringLiteral("  user id = 4711"));
  console->ShowString(2, exp_16(), QStringLiteral("  PHP[8] Undefined index: qty in cart.php on line 42"));
  console->ShowString(1, QStringLiteral("    ... total recomputed from 3 items"));
  console->ShowString(2, QString());
  console->ShowString(2, PicturePtr(), 6, QStringLiteral("index.php( 'checkout' ) [index.php : 12]"));
  console->ShowString(2, PicturePtr(), 4, QStringLiteral("Shop::dispatch( 'checkout', Array ) [Shop.php : 88]"));
  console->ShowString(2, picts_16(), 2, QStringLiteral("Cart::add( 3, 'x' ) [cart.php : 42]"));
  console->ShowString(2, about_16(),
                      QStringLiteral("  Array\n(\n    [id] => 17\n    [name] => Teapot\n    [qty] => 3\n)\n"));
  console->ShowString(2, about_16(),
                      QStringLiteral("  SELECT p.id, p.name\r\n  FROM product p\r\n  WHERE p.id IN (17, 18)"));
  console->ShowString(2, help_16(), QStringLiteral("'ping': <debug><type>ping</type></debug>"));
  console->ShowString(2, QStringLiteral("Vetrano: message dropped, it is larger than 64 MiB\r(70000000 bytes received)"));
  console->ShowString(1, QStringLiteral("    ... cache miss for product 17"));
  console->ShowString(2, about_16(), QStringLiteral("  Order 2024-0193 stored"));

  return app.exec();
}
