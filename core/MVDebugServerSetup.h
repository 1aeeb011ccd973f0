#pragma once

#include "framework/Window.h"

class QButtonGroup;
class QLineEdit;
class QRadioButton;

// The Settings window of the debugger's connection: the active mode with its listen port, or the
// passive mode with its polling URL and secret. It loads the four values when it opens and stores
// those of the chosen mode on "Save"; closing it, in any way, destroys it.
class MVDebugServerSetup : public Window {
  Q_OBJECT

 public:
  MVDebugServerSetup();

  // The control set ModeButton: index 0 the active mode, 1 the passive mode.
  QRadioButton* ModeButton(int index) const;

  void ModeButton_Action(int index);
  void DoSaveButton_Action();
  void PushButton2_Action();

 protected:
  void Open() override;

 private:
  void enableFieldsFor(int mode);

  QButtonGroup* myModeButtons;
  QLineEdit* myActiveListenPort;
  QLineEdit* myPassiveURLField;
  QLineEdit* myPassiveSecretField;
};

class MVDebugServerSetup* MVDebugServerSetup();
