#pragma once

#include "framework/Application.h"

// Puts the application's version record back as it was when a test that changes it ends.
struct SavedVersionRecord {
  Application* app = Application::Current();
  int major = app->MajorVersion, minor = app->MinorVersion, bug = app->BugVersion;
  int stage = app->StageCode, nonRelease = app->NonReleaseVersion;
  ~SavedVersionRecord() {
    app->MajorVersion = major;
    app->MinorVersion = minor;
    app->BugVersion = bug;
    app->StageCode = stage;
    app->NonReleaseVersion = nonRelease;
  }
};
