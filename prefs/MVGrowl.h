#pragma once

#include <QString>

// The bridge to the Growl notification tool: tells whether growlnotify is installed.
class MVGrowl {
 public:
  static inline const QString kToolPath = QStringLiteral("/usr/local/bin/growlnotify");
  static constexpr int kWaitLimitMs = 5000;

  // True when the tool, asked for its version, answers with a text holding "Copyright". A
  // tool that does not answer within the wait limit counts as absent.
  bool IsGrowlAvailable();

  // Points the bridge at another tool and wait limit (tests); an empty path restores both.
  static void SetTool(const QString& path, int waitLimitMs);
};
