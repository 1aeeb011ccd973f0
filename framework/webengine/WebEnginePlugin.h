/*
 * Declares the plugin object that Qt's plugin loader finds by the HTMLEnginePlugin interface id;
 * its CreateView builds each viewer.
 */
#pragma once

#include "framework/HTMLEngine.h"

#include <QObject>

// The web engine plugin's entry point.
class WebEnginePlugin : public QObject, public HTMLEnginePlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID HTMLEnginePlugin_iid)
  Q_INTERFACES(HTMLEnginePlugin)

 public:
  HTMLEngineView* CreateView(HTMLEngineEvents* events, QWidget* parent) override;
};
