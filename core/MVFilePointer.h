#pragma once

#include <QString>

// One source file received from the web application.
struct MVFilePointer {
  QString myFileName;
  QString myFileContents;
};
