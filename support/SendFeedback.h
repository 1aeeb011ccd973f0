#pragma once

#include "support/ReportForm.h"

// The "Send Report" form: the user's feedback, posted to the maker's web server. The Help menu
// shows it, and the application shows it modally at every close.
class SendFeedback : public ReportForm {
  Q_OBJECT

 public:
  SendFeedback();

 private:
  void PushButton1_Action();
  void CloseButton1_Action();
};

class SendFeedback* SendFeedback();
