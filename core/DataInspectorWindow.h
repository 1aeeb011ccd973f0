#pragma once

#include "framework/Window.h"

class Listbox;

// The Data Inspector: variables of "state" messages, one name/value row each.
class DataInspectorWindow : public Window {
  Q_OBJECT

 public:
  DataInspectorWindow();

  void AddVariable(const QString& name, const QString& value);

 private:
  Listbox* myList;
};

class DataInspectorWindow* DataInspectorWindow();
