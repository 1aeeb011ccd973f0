/*
 * Creates each HTML viewer as a Qt WebEngine view that reports to the given events.
 */
#include "framework/webengine/WebEnginePlugin.h"

#include "framework/webengine/WebEngineHTMLView.h"

HTMLEngineView* WebEnginePlugin::CreateView(HTMLEngineEvents* events, QWidget* parent) {
  return new WebEngineHTMLView(events, parent);
}
