#pragma once

#include "framework/Picture.h"

#include <QString>
#include <vector>

class Graphics;
class Listbox;

// One print of the Debug Console's rows, from the top (the newest) down, page by page, each
// page with its footer. It lets pending events run between rows, so messages keep arriving and
// the list can be cleared while it prints; it prints the rows as they stood when it was made,
// each exactly once.
class ConsolePrintJob {
 public:
  // What is printed of a row: the text of column 1, its cell tag (the row kind) and the row
  // picture.
  struct Row {
    QString text;
    qint64 kind = 0;
    PicturePtr picture;
  };

  // Takes the rows of list as they stand now.
  explicit ConsolePrintJob(Listbox& list);

  // Opens the print dialog and prints every row; false when the user cancelled and nothing was
  // printed.
  bool Run();
  // Prints every row on g, which stands at the first page.
  void Print(Graphics& g);

  // The footer of page n.
  static QString Footer(int n);

  // More characters of one row than a page of g can show.
  static qsizetype RowLength(const Graphics& g);

 private:
  std::vector<Row> myRows;
};
