#pragma once

#include <QMetaType>
#include <QString>

// One source file received from the web application, as received; never changed afterwards.
struct MVFilePointer {
  QString myFileName;
  QString myFileContents;
};

Q_DECLARE_METATYPE(const MVFilePointer*)
