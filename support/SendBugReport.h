#pragma once

#include "support/ReportForm.h"

// The "Bug Reporter" form: a problem report for the maker's web server, optionally with the
// system profile. The Help menu shows it; the crash path writes the controls ErrorCode and
// ErrorMessage (read-only for the user) and shows it modally.
class SendBugReport : public ReportForm {
  Q_OBJECT

 public:
  SendBugReport();

 private:
  void PushButton1_Action();
  void CloseButton2_Action();
};

class SendBugReport* SendBugReport();
