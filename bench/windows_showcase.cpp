// The Data Inspector and the Source View with a few received variables and files, for looking at
// them. Under Xvfb:
//   build-bench/bench/windows_showcase 4 & sleep 2; import -window root /tmp/windows.png
// The first argument is how many seconds they stay open (default 5).
#include "BenchSupport.h"

#include "core/DataInspectorWindow.h"
#include "core/MVDebugSourceBrowser.h"
#include "core/MVPHPDebugManager.h"
#include "shell/App.h"

#include <QTimer>

namespace {

void receive(const QByteArray& document) { App()->thePHPDebugManager->processIncoming(document); }

QByteArray state(const QList<std::pair<QByteArray, QByteArray>>& variables) {
  QByteArray xml = "<debug><type>state</type><data><state>";
  for (const auto& [name, value] : variables)
    xml += "<var><info>" + name.toBase64() + "</info><value>" + value.toBase64() + "</value></var>";
  return xml + "</state></data></debug>";
}

QByteArray source(const QByteArray& name, const QByteArray& contents) {
  return "<debug><type>source</type><data><name>" + name.toBase64() + "</name><source>" + contents.toBase64() +
         "</source></data></debug>";
}

}  // namespace

int main(int argc, char** argv) {
  BenchSupport::usePrivateConfigFolder();
  class App app(argc, argv);
  App()->Init();
  const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5;

  receive(state({{"$user", "'alice'"}, {"$qty", "3"}, {"$total", "59.85"}}));
  receive(state({{"$items", "array (\n  'A-100' => 2,\n  'B-220' => 1,\n)"}, {"$user", "'alice'"}, {"$empty", ""}}));
  receive(source("/srv/www/shop/cart.php", "<?php\nrequire_once('includes/ZORorirovi.inc.php');\n\n"
                                           "$cart = new Cart($_SESSION['user']);\n"
                                           "$cart->add($_GET['sku'], (int) $_GET['qty']);\n"
                                           "ZORorirovi()->state(get_defined_vars());\n"));
  receive(source("/srv/www/shop/lib/Cart.php", "<?php\nclass Cart\n{\n    private array $items = [];\n}\n"));

  class DataInspectorWindow* inspector = DataInspectorWindow();
  inspector->move(40, 40);
  inspector->Show();
  class MVDebugSourceBrowser* view = MVDebugSourceBrowser();
  view->move(40, 420);
  view->Show();
  // Ends without the close path, whose feedback form would wait for a user.
  QTimer::singleShot(seconds * 1000, &app, [] { QCoreApplication::exit(0); });
  return app.exec();
}
